// Any bytes as a zip archive group: list it, then read every entry with and without
// the archive password. Must never crash, overrun or allocate without bound.
#include <memory>
#include <vector>

#include "TempInput.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz::WriteInput(data, size);
    KAV::KCFileSystem::SniffArchive(path);

    std::vector<std::string> names;
    KAV::KCFileSystem::ListZip(path, names);
    if (names.size() > 64) names.resize(64);

    KAV::KCZipArchive zip;
    if (!zip.Open(path)) return 0;
    zip.HasEntries();
    for (const std::string& name : names) {
        if (!zip.Locate(name)) continue;
        for (const char* password : {"", "secret"}) {
            std::unique_ptr<uint8_t[]> buffer;
            uint32_t entrySize = 0;
            const int rc = zip.ReadCurrent(password, buffer, entrySize);
            if (rc == 1 && (!buffer || entrySize > KAV::KCZipArchive::kMaxEntrySize)) std::abort();
            if (rc != 1 && rc != -108 && rc != -109) std::abort();
        }
    }
    return 0;
}
