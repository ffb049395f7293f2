#pragma once
// One zip archive opened for reading through minizip: its entry names, and one entry
// read whole, decrypting PKWARE traditional encryption with the archive password.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KAV {

class KCZipArchive {
public:
    KCZipArchive() = default;
    ~KCZipArchive();
    KCZipArchive(const KCZipArchive&) = delete;
    KCZipArchive& operator=(const KCZipArchive&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return zip_ != nullptr; }
    // True while the path still names the file that was opened, unchanged (same file,
    // size and modification time).
    bool StillCurrent() const;

    // Appends every entry name in archive order (folders included).
    void List(std::vector<std::string>& names);
    // Makes the first entry of exactly that name current: false when the archive has
    // none. Entry positions are remembered per archive (path, size and time), so reading
    // a whole group does not search the directory once per entry.
    bool Locate(const std::string& name);
    // True when the archive holds at least one entry.
    bool HasEntries();

    // Reads the current entry whole into a new buffer of size + 1 bytes (the last one
    // spare). 1; -108 it cannot be opened (unknown method); -109 it cannot be read
    // completely: short, damaged, failed checksum, wrong or missing password, or a size
    // field larger than the archive can hold. Unencrypted entries ignore the password.
    int ReadCurrent(const std::string& password, std::unique_ptr<uint8_t[]>& buffer, uint32_t& size);

    // The open archive as minizip's reader sees it.
    struct Source {
        int fd = -1;
        uint64_t size = 0;
    };

    // Largest entry the engine reads from an archive.
    static constexpr uint64_t kMaxEntrySize = 256u * 1024u * 1024u;

private:
    int ReadPlain(uint64_t size, std::unique_ptr<uint8_t[]>& buffer);
    int ReadEncrypted(const std::string& password, std::unique_ptr<uint8_t[]>& buffer);

    bool ScanFor(const std::string& name);

    void* zip_ = nullptr;  // unzFile
    Source source_;
    std::string path_;
    uint64_t archiveLength_ = 0;
    int64_t modified_ = 0;
    uint64_t device_ = 0, inode_ = 0;
};

}  // namespace KAV
