#include "engine/resources/FileSystem.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/resources/DataFile.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ZipArchive.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/TextConvert.h"

namespace fs = std::filesystem;

namespace KAV {

namespace {

std::unique_ptr<KCFileSystem> gFileSystem;
// The loader's worker reads resources while the main thread may reach the record too:
// nobody may see it before Init has finished. Re-entrant for the resource-error slot,
// which Init fires.
std::recursive_mutex gFileSystemLock;
std::string gStartFolder;  // "" = the current directory

struct StartPaths {
    std::string base;
    std::string resources;
};

// Where the program's files are, from its start folder. Started from the program's own
// folder, the Resources are looked for there and in the install prefix's shared data;
// found nowhere, the plain place is kept, and Init makes nothing.
StartPaths LocateStartPaths(const std::string& start, bool programFolder) {
    if (programFolder) {
        const std::string found = KCFileSystem::ProgramResourcesFolder(start);
        if (!found.empty()) {
            const std::string base = fs::path(found.substr(0, found.size() - 1)).parent_path().string() + "/";
            return {base, found};
        }
    }
    return {start + "/", start + "/Resources/"};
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

}  // namespace

KCFileSystem* KCFileSystem::Get() {
    std::lock_guard<std::recursive_mutex> lock(gFileSystemLock);
    if (!gFileSystem) {
        gFileSystem.reset(new KCFileSystem());
        gFileSystem->Init();
    }
    return gFileSystem.get();
}

void KCFileSystem::Shutdown() {
    std::lock_guard<std::recursive_mutex> lock(gFileSystemLock);
    gFileSystem.reset();
}

void KCFileSystem::SetStartFolder(const std::string& folder) {
    std::lock_guard<std::recursive_mutex> lock(gFileSystemLock);
    gStartFolder = folder;
}

void KCFileSystem::Init() {
    const bool programFolder = !gStartFolder.empty();
    const StartPaths paths = LocateStartPaths(programFolder ? gStartFolder : GetCurrentDir(), programFolder);
    basePath = ReplaceBackslashes(paths.base);
    resourcesPath = ReplaceBackslashes(paths.resources);
    std::error_code ec;
    if (!fs::exists(resourcesPath, ec)) {
        // Start-up goes on without it, but the reason every read fails then is said once.
        // An installed program never makes one: it would land wherever it was started.
        if (!programFolder && !CreateDirectories(resourcesPath)) {
            std::fprintf(stderr, "the resources folder %s cannot be made\n", resourcesPath.c_str());
        }
        FireResourceError();
    }
    // Archives and files are reached relative to here as well as by full path.
    if (chdir(resourcesPath.c_str()) != 0) {
        // Left where it was; every read then fails with its own code.
    }
    currentDir = resourcesPath;
}

std::string KCFileSystem::ProgramResourcesFolder(const std::string& programFolder) {
    std::error_code ec;
    for (const std::string& place : {programFolder + "/Resources", programFolder + "/../share/nonogram/Resources"}) {
        if (fs::is_directory(place, ec)) {
            const fs::path normal = fs::path(place).lexically_normal();
            return ReplaceBackslashes(normal.string()) + "/";
        }
    }
    return std::string();
}

std::string KCFileSystem::GetCurrentDir() {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (ec) return std::string();
    return ReplaceBackslashes(here.string());
}

bool KCFileSystem::CreateDirectories(const std::string& path) {
    std::error_code ec;
    if (path.empty() || fs::is_directory(path, ec)) return true;
    std::string prefix;
    for (const std::string& piece : SplitString(ReplaceBackslashes(path), '/', true)) {
        prefix += piece;
        if (!fs::exists(prefix, ec)) fs::create_directory(prefix, ec);
    }
    return fs::is_directory(ReplaceBackslashes(path), ec);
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
    KCZipArchive zip;
    if (zip.Open(archive)) zip.List(list);
}

int KCFileSystem::SniffArchive(const std::string& path) {
    std::FILE* f = KCDataFile::OpenRegularFile(path, "r");
    if (f == nullptr) return -1;
    char line[4] = {0, 0, 0, 0};
    if (std::fgets(line, sizeof(line), f) == nullptr) line[0] = 0;
    std::fclose(f);
    const int value = int(static_cast<unsigned char>(line[0])) | int(static_cast<unsigned char>(line[1])) << 8 |
                      int(static_cast<unsigned char>(line[2])) << 16 | int(static_cast<unsigned char>(line[3])) << 24;
    return value == kZipSignature ? kZipSignature : 0;
}

bool KCFileSystem::StaysInside(const std::string& relative) {
    if (!relative.empty() && relative.front() == '/') return false;
    for (size_t start = 0; start <= relative.size();) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (end - start == 2 && relative.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

int KCFileSystem::ReadResource(KCResource& resource) {
    if (!StaysInside(resource.group)) return -1;
    const std::string path = resourcesPath + resource.group;
    // An archive read before answers at once (its handle checks that it is still there).
    bool kept = false;
    {
        std::lock_guard<std::mutex> lock(archivesLock_);
        kept = archives_.count(path) != 0;
    }
    if (kept) {
        const int rc = ReadFromZip(resource, path);
        if (rc != -1) return rc;  // else it is gone or no archive now: look afresh
    }
    // Most resources are files in a folder: opening the file first spares looking at
    // the group for every read. Whatever does not open that way takes the full path
    // below, with its own answers (a zip group cannot hold a file below its name).
    if (!resource.name.empty() && StaysInside(resource.name)) {
        KCDataFile data;
        if (data.Open((path.empty() || path.back() == '/') ? path + resource.name : path + "/" + resource.name)) {
            return ReadOpenFile(resource, data);
        }
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return -1;
    if (fs::is_directory(status)) return ReadFromFolder(resource, path);
    return ReadFromZip(resource, path);
}

int KCFileSystem::ReadFromFolder(KCResource& resource, const std::string& folder) {
    if (!StaysInside(resource.name)) return -108;
    const std::string file = (folder.empty() || folder.back() == '/') ? folder + resource.name
                                                                      : folder + "/" + resource.name;
    KCDataFile data;
    if (!data.Open(file)) return -108;
    return ReadOpenFile(resource, data);
}

int KCFileSystem::ReadOpenFile(KCResource& resource, KCDataFile& data) {
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(data.size) + 1]);
    if (!data.ReadAll(buffer.get())) return -109;
    buffer[data.size] = 0;
    resource.FreeRawData();
    resource.size = data.size + 1;
    resource.payload = buffer.release();
    resource.kind = RK_RAW;
    return 1;
}

KCFileSystem::~KCFileSystem() = default;

void KCFileSystem::CloseArchive(const std::string& path) {
    std::lock_guard<std::mutex> lock(archivesLock_);
    archives_.erase(path);
}

int KCFileSystem::ReadFromZip(KCResource& resource, const std::string& archive) {
    if (resource.name.empty()) return 1;
    std::lock_guard<std::mutex> lock(archivesLock_);
    std::unique_ptr<KCZipArchive>& kept = archives_[archive];
    // A file replaced or rewritten since it was opened is another archive.
    if (kept && !kept->StillCurrent()) kept.reset();
    if (!kept) {
        auto opened = std::make_unique<KCZipArchive>();
        if (!opened->Open(archive) || !opened->HasEntries()) {
            archives_.erase(archive);
            return -1;
        }
        kept = std::move(opened);
    }
    KCZipArchive& zip = *kept;
    if (!zip.Locate(resource.name)) return -108;
    std::unique_ptr<uint8_t[]> buffer;
    uint32_t size = 0;
    const int rc = zip.ReadCurrent(resource.password, buffer, size);
    if (rc != 1) return rc;
    resource.FreeRawData();
    resource.size = size;
    resource.payload = buffer.release();
    resource.kind = RK_RAW;
    return 1;
}

void KCFileSystem::FireResourceError() { FireDelegate(OnResourceError); }

}  // namespace KAV
