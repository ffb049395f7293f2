#include "engine/resources/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <minizip/unzip.h>

#include "engine/resources/DataFile.h"
#include "engine/resources/Resource.h"

namespace fs = std::filesystem;

namespace KAV {

namespace {

std::unique_ptr<KCFileSystem> gFileSystem;

std::string Slashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Letters without regard to case first, then plain byte order, so the order is total.
bool NameLess(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Fold(static_cast<unsigned char>(a[i]));
        const unsigned char y = Fold(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Deflate expands at most about 1032 to 1; stored entries not at all.
uint64_t MaxZipEntrySize(uint64_t archiveLength) { return archiveLength * 1032 + 1024; }

bool CurrentEntryName(unzFile zip, std::string& name, unz_file_info64* info) {
    unz_file_info64 local{};
    if (info == nullptr) info = &local;
    char buffer[65536];
    if (unzGetCurrentFileInfo64(zip, info, buffer, sizeof(buffer), nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    name.assign(buffer, std::min<size_t>(info->size_filename, sizeof(buffer) - 1));
    name.resize(std::strlen(name.c_str()));
    return true;
}

}  // namespace

KCFileSystem* KCFileSystem::Get() {
    if (!gFileSystem) {
        gFileSystem.reset(new KCFileSystem());
        gFileSystem->Init();
    }
    return gFileSystem.get();
}

void KCFileSystem::Shutdown() { gFileSystem.reset(); }

void KCFileSystem::Init() {
    const std::string start = GetCurrentDir();
    basePath = Slashes(start + "/");
    resourcesPath = Slashes(start + "/Resources/");
    std::error_code ec;
    if (!fs::exists(resourcesPath, ec)) {
        CreateDirectories(resourcesPath);
        FireResourceError();
    }
    // Archives and files are reached relative to here as well as by full path.
    if (chdir(resourcesPath.c_str()) != 0) {
        // Left where it was; every read then fails with its own code.
    }
    currentDir = resourcesPath;
}

std::string KCFileSystem::GetCurrentDir() {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (ec) return std::string();
    return Slashes(here.string());
}

bool KCFileSystem::CreateDirectories(const std::string& path) {
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec)) return true;
    const std::string text = Slashes(path);
    std::string prefix;
    size_t start = 0;
    while (start < text.size()) {
        const size_t slash = text.find('/', start);
        const size_t end = slash == std::string::npos ? text.size() : slash + 1;
        prefix.append(text, start, end - start);
        start = end;
        if (!fs::exists(prefix, ec)) fs::create_directory(prefix, ec);
    }
    return true;
}

void KCFileSystem::ListFolder(const std::string& folder, std::vector<std::string>& list, int mode,
                              const std::string& extension) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
    if (ec) return;
    const std::string tail = "." + extension;
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code kindError;
        const bool wanted = mode == 1 ? it->is_directory(kindError) : it->is_regular_file(kindError);
        if (kindError || !wanted) continue;
        std::string name = it->path().filename().string();
        if (name == "." || name == "..") continue;
        if (extension != "*" && !EndsWith(name, tail)) continue;
        names.push_back(std::move(name));
    }
    // The data was laid out for a platform that lists alphabetically (pack numbers,
    // group precedence); this one lists in no order.
    std::sort(names.begin(), names.end(), NameLess);
    list.insert(list.end(), names.begin(), names.end());
}

std::vector<std::string> KCFileSystem::ListFiles(const std::string& folder) {
    std::vector<std::string> list;
    ListFolder(folder, list, 0, "*");
    return list;
}

void KCFileSystem::ListZip(const std::string& archive, std::vector<std::string>& list) {
    unzFile zip = unzOpen64(archive.c_str());
    if (zip == nullptr) return;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        std::string name;
        if (!CurrentEntryName(zip, name, nullptr)) break;
        list.push_back(std::move(name));
    }
    unzClose(zip);
}

int KCFileSystem::SniffArchive(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return -1;
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return -1;
    }
    char line[4] = {0, 0, 0, 0};
    if (std::fgets(line, sizeof(line), f) == nullptr) line[0] = 0;
    std::fclose(f);
    const int value = int(static_cast<unsigned char>(line[0])) | int(static_cast<unsigned char>(line[1])) << 8 |
                      int(static_cast<unsigned char>(line[2])) << 16 | int(static_cast<unsigned char>(line[3])) << 24;
    return value == kZipSignature ? kZipSignature : 0;
}

int KCFileSystem::ReadResource(KCResource& resource) {
    const std::string path = resourcesPath + resource.group;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return -1;
    if (fs::is_directory(status)) return ReadFromFolder(resource, path);
    return ReadFromZip(resource, path);
}

int KCFileSystem::ReadFromFolder(KCResource& resource, const std::string& folder) {
    const std::string file = (folder.empty() || folder.back() == '/') ? folder + resource.name
                                                                      : folder + "/" + resource.name;
    KCDataFile data;
    if (!data.Open(file)) return -108;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(data.size) + 1]);
    if (!data.ReadAll(buffer.get())) return -109;
    buffer[data.size] = 0;
    resource.FreeRawData();
    resource.size = data.size + 1;
    resource.payload = buffer.release();
    resource.kind = RK_RAW;
    return 1;
}

int KCFileSystem::ReadFromZip(KCResource& resource, const std::string& archive) {
    if (resource.name.empty()) return 1;
    std::error_code ec;
    const uint64_t archiveLength = fs::file_size(archive, ec);
    if (ec) return -1;
    unzFile zip = unzOpen64(archive.c_str());
    if (zip == nullptr) return -1;
    struct Closer {
        unzFile zip;
        ~Closer() { unzClose(zip); }
    } closer{zip};

    int rc = unzGoToFirstFile(zip);
    if (rc != UNZ_OK) return -1;
    unz_file_info64 info{};
    bool found = false;
    for (; rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        std::string name;
        if (!CurrentEntryName(zip, name, &info)) break;
        if (name == resource.name) {
            found = true;
            break;
        }
    }
    if (!found) return -108;

    // The header's size is only a claim: bound it before allocating.
    if (info.uncompressed_size > KCDataFile::kMaxSize || info.uncompressed_size > MaxZipEntrySize(archiveLength))
        return -109;
    const bool encrypted = (info.flag & 1) != 0;
    // minizip decrypts whatever it is given a password for, so only encrypted entries get it.
    int opened = UNZ_ERRNO;
    if (encrypted && !resource.password.empty()) opened = unzOpenCurrentFilePassword(zip, resource.password.c_str());
    if (opened != UNZ_OK) opened = unzOpenCurrentFile(zip);
    if (opened != UNZ_OK) return -108;

    const uint32_t size = uint32_t(info.uncompressed_size);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(size) + 1]);
    uint64_t got = 0;
    bool failed = false;
    while (got < uint64_t(size) + 1) {
        const int n = unzReadCurrentFile(zip, buffer.get() + got, unsigned(uint64_t(size) + 1 - got));
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += uint64_t(n);
    }
    // A damaged entry or a wrong password shows as a checksum failure here.
    const int closed = unzCloseCurrentFile(zip);
    if (failed || got != size || closed != UNZ_OK) return -109;

    resource.FreeRawData();
    resource.size = size;
    resource.payload = buffer.release();
    resource.kind = RK_RAW;
    return 1;
}

void KCFileSystem::FireResourceError() {
    // Seam: fires slot 1 (OnResourceError) of the engine's delegate table once it exists.
}

}  // namespace KAV
