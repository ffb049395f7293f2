#pragma once
// One data file opened for reading: a plain file, or the engine's compressed form
// ("kavlzo", 4-byte little-endian uncompressed size, one LZO1X stream to the end).
#include <cstdint>
#include <cstdio>
#include <string>

namespace KAV {

class KCDataFile {
public:
    static constexpr char kMagic[6] = {'k', 'a', 'v', 'l', 'z', 'o'};
    static constexpr uint32_t kHeaderSize = 10;
    // No data file of ours is anywhere near this; a size field above it is damage.
    static constexpr uint32_t kMaxSize = 256u * 1024u * 1024u;

    KCDataFile() = default;
    ~KCDataFile();
    KCDataFile(const KCDataFile&) = delete;
    KCDataFile& operator=(const KCDataFile&) = delete;

    // True when open. False when already open, when the path is not a readable regular
    // file, or when a compressed header is short or claims a size its stream cannot hold.
    bool Open(const std::string& path);
    // Fills a buffer of at least `size` bytes; true when exactly `size` bytes came out.
    bool ReadAll(void* buffer);
    void Close();
    // The file's length on disk; the read position is kept.
    uint32_t FileSize() const;
    bool IsOpen() const { return file_ != nullptr; }

    // Opens a regular file for reading (stdio mode "rb" or "r"); null for anything else.
    // A pipe or device is refused without waiting on it.
    static std::FILE* OpenRegularFile(const std::string& path, const char* mode, uint64_t* length = nullptr);

    // Largest uncompressed size a stream of that many bytes can honestly produce.
    static uint64_t MaxExpandedSize(uint64_t streamBytes);

    uint32_t size = 0;  // uncompressed size of a compressed file, else the file's length
    bool compressed = false;

private:
    std::FILE* file_ = nullptr;
    uint64_t fileLength_ = 0;
};

}  // namespace KAV
