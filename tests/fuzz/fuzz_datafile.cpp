// Any bytes as a data file: plain or "kavlzo" compressed. Must never crash, overrun or
// allocate beyond the bound the header check sets.
#include <cstring>
#include <memory>

#include "TempInput.h"
#include "engine/resources/DataFile.h"
#include "engine/resources/FileSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = fuzz::WriteInput(data, size);
    KAV::KCFileSystem::SniffArchive(path);

    KAV::KCDataFile file;
    if (!file.Open(path)) return 0;
    if (!file.compressed && file.size != size) std::abort();
    if (file.compressed && file.size > KAV::KCDataFile::MaxExpandedSize(size - KAV::KCDataFile::kHeaderSize))
        std::abort();
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(file.size) + 1]);
    const bool ok = file.ReadAll(buffer.get());
    if (ok && !file.compressed && std::memcmp(buffer.get(), data, size) != 0) std::abort();
    return 0;
}
