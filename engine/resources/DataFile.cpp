#include "engine/resources/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>

#include <lzo/lzo1x.h>

namespace KAV {

namespace {

bool LzoReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = lzo_init() == LZO_E_OK; });
    return ready;
}

}  // namespace

KCDataFile::~KCDataFile() { Close(); }

std::FILE* KCDataFile::OpenRegularFile(const std::string& path, const char* mode, uint64_t* length) {
    // Directories open fine on Linux and a pipe would wait for a writer: look first.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, mode);
    if (f == nullptr) {
        close(fd);
        return nullptr;
    }
    if (length != nullptr) *length = uint64_t(st.st_size);
    return f;
}

uint64_t KCDataFile::MaxExpandedSize(uint64_t streamBytes) {
    // LZO1X lengthens a match by 255 for every extra zero byte, so no stream grows by
    // much more than that factor; the constant covers the smallest streams.
    return streamBytes * 256 + 1024;
}

bool KCDataFile::Open(const std::string& path) {
    if (file_ != nullptr) return false;
    uint64_t length = 0;
    std::FILE* f = OpenRegularFile(path, "rb", &length);
    if (f == nullptr) return false;
    if (length > kMaxSize) {
        std::fclose(f);
        return false;
    }
    // The whole file is read in one call, straight into the caller's buffer: a stream
    // buffer would only add a read of its own (and a seek back) for the header.
    std::setvbuf(f, nullptr, _IONBF, 0);
    file_ = f;
    fileLength_ = length;
    compressed = false;
    size = 0;

    // The header is peeked at without moving the read position.
    unsigned char header[kHeaderSize];
    const ssize_t got = pread(fileno(file_), header, sizeof(header), 0);
    if (got < ssize_t(sizeof(kMagic)) || std::memcmp(header, kMagic, sizeof(kMagic)) != 0) {
        size = uint32_t(fileLength_);
        return true;
    }

    const unsigned char* field = header + sizeof(kMagic);
    if (got != ssize_t(kHeaderSize) || !LzoReady() || std::fseek(file_, kHeaderSize, SEEK_SET) != 0) {
        Close();
        return false;
    }
    const uint32_t claimed = uint32_t(field[0]) | uint32_t(field[1]) << 8 | uint32_t(field[2]) << 16 |
                             uint32_t(field[3]) << 24;
    // The caller allocates this many bytes before reading: refuse what the stream
    // cannot produce.
    if (claimed > kMaxSize || claimed > MaxExpandedSize(fileLength_ - kHeaderSize)) {
        Close();
        return false;
    }
    size = claimed;
    compressed = true;
    return true;
}

bool KCDataFile::ReadAll(void* buffer) {
    if (file_ == nullptr) return false;
    if (!compressed) return std::fread(buffer, 1, size, file_) == size;

    const uint64_t streamLength = fileLength_ - kHeaderSize;
    std::unique_ptr<unsigned char[]> stream(new unsigned char[streamLength > 0 ? streamLength : 1]);
    if (std::fread(stream.get(), 1, streamLength, file_) != streamLength) return false;
    lzo_uint produced = size;
    const int rc = lzo1x_decompress_safe(stream.get(), lzo_uint(streamLength), static_cast<unsigned char*>(buffer),
                                         &produced, nullptr);
    return rc == LZO_E_OK && produced == size;
}

void KCDataFile::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    fileLength_ = 0;
}

uint32_t KCDataFile::FileSize() const {
    if (file_ == nullptr) return 0;
    struct stat st {};
    if (fstat(fileno(file_), &st) != 0) return 0;
    return uint32_t(st.st_size);
}

}  // namespace KAV
