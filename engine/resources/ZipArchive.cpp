#include "engine/resources/ZipArchive.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include <zlib.h>
#include <minizip/unzip.h>
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wregister"
#include <minizip/crypt.h>
#pragma GCC diagnostic pop

namespace KAV {

namespace {

constexpr unsigned kEncryptionHeader = 12;

unzFile Zip(void* handle) { return static_cast<unzFile>(handle); }

bool CurrentInfo(unzFile zip, unz_file_info64& info, std::string* name) {
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (name == nullptr) return true;
    // Names are at most 65535 bytes (a 16-bit field); one byte more for the terminator.
    std::string buffer(size_t(info.size_filename) + 1, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, buffer.data(), uLong(buffer.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    name->assign(buffer.c_str());
    return true;
}

// Reads the open entry into `out` until it ends or `capacity` bytes are in; the count.
// `failed` tells a read error from the entry's end.
uint64_t ReadOpenEntry(unzFile zip, uint8_t* out, uint64_t capacity, bool& failed) {
    uint64_t got = 0;
    failed = false;
    while (got < capacity) {
        const int n = unzReadCurrentFile(zip, out + got, unsigned(capacity - got));
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += uint64_t(n);
    }
    return got;
}

// crypt.h wants the CRC table in unsigned longs.
const unsigned long* CryptTable() {
    static const auto table = [] {
        std::unique_ptr<unsigned long[]> t(new unsigned long[256]);
        const z_crc_t* source = get_crc_table();
        for (int i = 0; i < 256; ++i) t[i] = source[i];
        return t;
    }();
    return table.get();
}

// Inflates a raw deflate stream into exactly `size` bytes.
bool Inflate(const uint8_t* input, uint64_t length, uint8_t* output, uint64_t size) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = uInt(length);
    stream.next_out = output;
    stream.avail_out = uInt(size + 1);
    const int rc = inflate(&stream, Z_FINISH);
    const uint64_t produced = stream.total_out;
    inflateEnd(&stream);
    return rc == Z_STREAM_END && produced == size;
}

// minizip reads headers a few bytes at a time, seeking in between; over stdio every
// such read is a system call. Small reads are served from a window read ahead with
// pread; large ones go straight into minizip's buffer. No mapping: an archive cut
// short while it is read gives short reads (a failed entry), never a fault.
struct FileStream {
    // A page: a read of one entry's header costs no more than its page. Reads of a window
    // or more go straight in, so a read is never cut at the window's end.
    static constexpr uint64_t kWindow = 4 * 1024;
    static constexpr uint64_t kDirect = kWindow;

    int fd;
    uint64_t size;
    uint64_t position = 0;
    uint64_t windowStart = 0;
    uint64_t windowLength = 0;
    std::unique_ptr<uint8_t[]> window{new uint8_t[kWindow]};
};

// Reads up to `length` bytes at `offset`; fewer at the end of the file or on an error.
uint64_t ReadAt(int fd, uint8_t* out, uint64_t length, uint64_t offset) {
    uint64_t got = 0;
    while (got < length) {
        const ssize_t n = pread(fd, out + got, size_t(length - got), off_t(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += uint64_t(n);
    }
    return got;
}

voidpf ZCALLBACK StreamOpen(voidpf opaque, const void*, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    const auto* source = static_cast<const KCZipArchive::Source*>(opaque);
    auto* stream = new FileStream;
    stream->fd = source->fd;
    stream->size = source->size;
    return stream;
}

uLong ZCALLBACK StreamRead(voidpf, voidpf handle, void* buffer, uLong size) {
    auto* s = static_cast<FileStream*>(handle);
    if (s->position >= s->size || size == 0) return 0;
    const uint64_t wanted = std::min<uint64_t>(size, s->size - s->position);
    auto* out = static_cast<uint8_t*>(buffer);
    const bool inside = s->position >= s->windowStart && s->position + wanted <= s->windowStart + s->windowLength;
    if (!inside && wanted >= FileStream::kDirect) {
        const uint64_t got = ReadAt(s->fd, out, wanted, s->position);
        s->position += got;
        return uLong(got);
    }
    if (!inside) {
        // minizip looks for the directory's end backwards from the end of the file and
        // reads headers forwards: the window follows the direction of the reads.
        const bool backwards = s->windowLength > 0 && s->position < s->windowStart;
        const uint64_t end = s->position + wanted;
        s->windowStart = backwards ? (end > FileStream::kWindow ? end - FileStream::kWindow : 0) : s->position;
        s->windowLength =
            ReadAt(s->fd, s->window.get(), std::min(FileStream::kWindow, s->size - s->windowStart), s->windowStart);
    }
    const uint64_t offset = s->position - s->windowStart;
    const uint64_t got = offset < s->windowLength ? std::min(wanted, s->windowLength - offset) : 0;
    std::memcpy(out, s->window.get() + offset, size_t(got));
    s->position += got;
    return uLong(got);
}

uLong ZCALLBACK StreamWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK StreamTell(voidpf, voidpf handle) { return static_cast<FileStream*>(handle)->position; }

long ZCALLBACK StreamSeek(voidpf, voidpf handle, ZPOS64_T offset, int origin) {
    auto* s = static_cast<FileStream*>(handle);
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = s->size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    if (offset > UINT64_MAX - base) return -1;
    s->position = base + offset;  // past the end, like fseek: reads then give nothing
    return 0;
}

int ZCALLBACK StreamClose(voidpf, voidpf handle) {
    delete static_cast<FileStream*>(handle);
    return 0;
}

int ZCALLBACK StreamError(voidpf, voidpf) { return 0; }

struct EntryIndex {
    uint64_t length = 0;
    int64_t modified = 0;
    std::unordered_map<std::string, unz64_file_pos> positions;
};

std::mutex gIndexLock;
std::unordered_map<std::string, EntryIndex> gIndexes;

}  // namespace

KCZipArchive::~KCZipArchive() { Close(); }

bool KCZipArchive::Open(const std::string& path) {
    Close();
    // Non-blocking only so a pipe is refused below instead of waited on.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        return false;
    }
    archiveLength_ = uint64_t(st.st_size);
    modified_ = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    device_ = uint64_t(st.st_dev);
    inode_ = uint64_t(st.st_ino);
    source_ = Source{fd, archiveLength_};

    zlib_filefunc64_def functions{};
    functions.zopen64_file = StreamOpen;
    functions.zread_file = StreamRead;
    functions.zwrite_file = StreamWrite;
    functions.ztell64_file = StreamTell;
    functions.zseek64_file = StreamSeek;
    functions.zclose_file = StreamClose;
    functions.zerror_file = StreamError;
    functions.opaque = &source_;
    zip_ = unzOpen2_64(path.c_str(), &functions);
    if (zip_ == nullptr) {
        Close();
        return false;
    }
    path_ = path;
    return true;
}

bool KCZipArchive::StillCurrent() const {
    if (zip_ == nullptr) return false;
    struct stat st {};
    return ::stat(path_.c_str(), &st) == 0 && uint64_t(st.st_dev) == device_ && uint64_t(st.st_ino) == inode_ &&
           uint64_t(st.st_size) == archiveLength_ &&
           int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == modified_;
}

void KCZipArchive::Close() {
    if (zip_ != nullptr) unzClose(Zip(zip_));
    zip_ = nullptr;
    if (source_.fd >= 0) close(source_.fd);
    source_ = Source{};
    path_.clear();
    archiveLength_ = 0;
    modified_ = 0;
    device_ = inode_ = 0;
}

void KCZipArchive::List(std::vector<std::string>& names) {
    if (zip_ == nullptr) return;
    for (int rc = unzGoToFirstFile(Zip(zip_)); rc == UNZ_OK; rc = unzGoToNextFile(Zip(zip_))) {
        unz_file_info64 info{};
        std::string name;
        if (!CurrentInfo(Zip(zip_), info, &name)) break;
        names.push_back(std::move(name));
    }
}

bool KCZipArchive::HasEntries() { return zip_ != nullptr && unzGoToFirstFile(Zip(zip_)) == UNZ_OK; }

bool KCZipArchive::Locate(const std::string& name) {
    if (zip_ == nullptr) return false;
    unz64_file_pos position{};
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(gIndexLock);
        EntryIndex& index = gIndexes[path_];
        if (index.length != archiveLength_ || index.modified != modified_ || index.positions.empty()) {
            index = EntryIndex{archiveLength_, modified_, {}};
            for (int rc = unzGoToFirstFile(Zip(zip_)); rc == UNZ_OK; rc = unzGoToNextFile(Zip(zip_))) {
                unz_file_info64 info{};
                std::string entry;
                unz64_file_pos at{};
                if (!CurrentInfo(Zip(zip_), info, &entry) || unzGetFilePos64(Zip(zip_), &at) != UNZ_OK) break;
                index.positions.emplace(std::move(entry), at);  // the first of equal names wins
            }
        }
        const auto it = index.positions.find(name);
        if (it == index.positions.end()) return false;
        position = it->second;
        known = true;
    }
    // The archive may have changed within the time stamp's resolution: check the name.
    unz_file_info64 info{};
    std::string entry;
    if (known && unzGoToFilePos64(Zip(zip_), &position) == UNZ_OK && CurrentInfo(Zip(zip_), info, &entry) &&
        entry == name)
        return true;
    return ScanFor(name);
}

bool KCZipArchive::ScanFor(const std::string& name) {
    for (int rc = unzGoToFirstFile(Zip(zip_)); rc == UNZ_OK; rc = unzGoToNextFile(Zip(zip_))) {
        unz_file_info64 info{};
        std::string entry;
        if (!CurrentInfo(Zip(zip_), info, &entry)) return false;
        if (entry == name) return true;
    }
    return false;
}

int KCZipArchive::ReadCurrent(const std::string& password, std::unique_ptr<uint8_t[]>& buffer, uint32_t& size) {
    unz_file_info64 info{};
    if (zip_ == nullptr || !CurrentInfo(Zip(zip_), info, nullptr)) return -108;
    // The header's sizes are only claims: bound them before allocating. Stored entries
    // do not expand; deflate expands at most about 1032 to 1.
    const bool encrypted = (info.flag & 1) != 0;
    const uint64_t limit = info.compression_method == 0 ? info.compressed_size : info.compressed_size * 1032 + 1024;
    if (info.uncompressed_size > kMaxEntrySize || info.uncompressed_size > limit ||
        info.compressed_size > archiveLength_)
        return -109;
    const int rc = encrypted ? ReadEncrypted(password, buffer) : ReadPlain(info.uncompressed_size, buffer);
    if (rc == 1) size = uint32_t(info.uncompressed_size);
    return rc;
}

int KCZipArchive::ReadPlain(uint64_t size, std::unique_ptr<uint8_t[]>& buffer) {
    if (unzOpenCurrentFile(Zip(zip_)) != UNZ_OK) return -108;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size + 1]);
    bool failed = false;
    const uint64_t got = ReadOpenEntry(Zip(zip_), bytes.get(), size + 1, failed);
    // A damaged entry shows as a checksum failure here.
    const int closed = unzCloseCurrentFile(Zip(zip_));
    if (failed || got != size || closed != UNZ_OK) return -109;
    buffer = std::move(bytes);
    return 1;
}

// This minizip is built without decryption, so encrypted entries are read raw,
// decrypted with its crypt.h and inflated with zlib; the CRC decides.
int KCZipArchive::ReadEncrypted(const std::string& password, std::unique_ptr<uint8_t[]>& buffer) {
    unz_file_info64 info{};
    if (!CurrentInfo(Zip(zip_), info, nullptr)) return -108;
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return -108;
    if (password.empty()) return -109;
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(Zip(zip_), &method, &level, 1) != UNZ_OK) return -108;

    const uint64_t length = info.compressed_size;
    std::unique_ptr<uint8_t[]> raw(new uint8_t[length + 1]);
    bool failed = false;
    const uint64_t got = ReadOpenEntry(Zip(zip_), raw.get(), length + 1, failed);
    unzCloseCurrentFile(Zip(zip_));
    if (failed || got != length || length < kEncryptionHeader) return -109;

    unsigned long keys[3];
    const unsigned long* table = CryptTable();
    init_keys(password.c_str(), keys, table);
    for (uint64_t i = 0; i < length; ++i) {
        int c = raw[i];
        zdecode(keys, table, c);
        raw[i] = uint8_t(c);
    }

    const uint64_t size = info.uncompressed_size;
    const uint8_t* data = raw.get() + kEncryptionHeader;
    const uint64_t dataLength = length - kEncryptionHeader;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size + 1]);
    if (info.compression_method == 0) {
        if (dataLength != size) return -109;
        std::memcpy(bytes.get(), data, size);
    } else if (!Inflate(data, dataLength, bytes.get(), size)) {
        return -109;
    }
    if (crc32(0L, bytes.get(), uInt(size)) != info.crc) return -109;
    buffer = std::move(bytes);
    return 1;
}

}  // namespace KAV
