// Reading a set of resources through the file layer from a folder, a zip archive and
// compressed data files, each next to the bare library calls on the same bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <lzo/lzo1x.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include "bench/RunReporter.h"
#include "engine/resources/DataFile.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"

namespace {

// MakeResources writes the same 32 texts three ways under a temporary folder, makes that the
// working directory and loads the three groups into the global repository. Each benchmark then
// reads all 32 once per iteration, either through the file layer or with plain library calls,
// taking the paths from gRoot and gNames. main therefore prepares the files before running
// anything, pairs the two timings of each kind by benchmark name, and removes the folder at the
// end.
constexpr int kFiles = 32;
constexpr size_t kFileSize = 48 * 1024;

std::string gRoot;
std::vector<std::string> gNames;

// Adds sprite lines until the size is reached, then cuts to exactly 49152 bytes, so the text
// normally ends mid-line and has no closing tag. The index shifts the names, so files differ: in
// file 2, i = 30 gives s2030 with x 1110 % 1024 = 86 and y 2730 % 768 = 426.
std::string Content(int index) {
    std::string text = "<sprites>\n";
    for (int i = 0; text.size() < kFileSize; ++i)
        text += "  <sprite name=\"s" + std::to_string(index * 1000 + i) + "\" x=\"" + std::to_string((i * 37) % 1024) +
                "\" y=\"" + std::to_string((i * 91) % 768) + "\"/>\n";
    text.resize(kFileSize);
    return text;
}

void WriteFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}

void MakeResources() {
    // A writable array, because mkdtemp replaces the X's in place with the name of the folder it
    // creates.
    char pattern[] = "/tmp/kavro-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    gRoot = pattern;
    const std::string res = gRoot + "/Resources/";
    std::filesystem::create_directories(res + "folder");
    std::filesystem::create_directories(res + "packed");
    if (lzo_init() != LZO_E_OK) std::abort();
    // Scratch memory for the compressor, reused for each file.
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    zipFile zip = zipOpen64((res + "pack.zip").c_str(), APPEND_STATUS_CREATE);
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "sprites" + std::to_string(i) + ".xml";
        const std::string text = Content(i);
        gNames.push_back(name);
        WriteFile(res + "folder/" + name, text.data(), text.size());

        // Room for the 10-byte header plus LZO's worst case, where data that does not compress
        // grows slightly: 10 + 49152 + 3072 + 67 = 52301 bytes.
        std::vector<unsigned char> packed(10 + text.size() + text.size() / 16 + 67);
        // The header is six letters without the terminating zero, then the unpacked size in four
        // bytes, lowest first: 49152 is 0xC000, stored as 00 C0 00 00. The compressed data starts
        // at offset 10.
        std::memcpy(packed.data(), "kavlzo", 6);
        for (int b = 0; b < 4; ++b) packed[6 + b] = static_cast<unsigned char>(text.size() >> (8 * b));
        lzo_uint length = 0;
        lzo1x_1_compress(reinterpret_cast<const unsigned char*>(text.data()), text.size(), packed.data() + 10, &length,
                         work.data());
        // Only the bytes the compressor produced are written, not the whole worst-case buffer.
        WriteFile(res + "packed/" + name, packed.data(), 10 + length);

        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
        zipWriteInFileInZip(zip, text.data(), unsigned(text.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the archive's central directory, so it must happen before pack.zip is loaded
    // below.
    zipClose(zip, nullptr);

    // The groups below are given by bare name, so the move to gRoot comes before the file system
    // and repository are set up.
    std::filesystem::current_path(gRoot);
    KAV::KCFileSystem::Get();
    KAV::gRepository = new KAV::KCRepository();
    for (const char* group : {"folder", "packed", "pack.zip"})
        if (KAV::LoadRepository(group) != 1) std::abort();
}

// Looks the records up before timing, by group and file name joined with a space, as in "folder
// sprites0.xml". The group must be one that MakeResources loaded.
void ThroughFileLayer(benchmark::State& state, const char* group) {
    std::vector<KAV::KCResource*> records;
    for (const std::string& name : gNames) records.push_back(KAV::gRepository->Find(std::string(group) + " " + name));
    KAV::KCFileSystem* files = KAV::KCFileSystem::Get();
    for (auto _ : state) {
        for (KAV::KCResource* record : records) {
            if (files->ReadResource(*record) != 1) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(record->RawData());
            // Released inside the timed loop, so the measured time covers both the read and the
            // release of each record.
            record->FreeRawData();
        }
    }
    // Counts unpacked bytes, 32 * 49152 = 1572864 per iteration, for every kind, so the rates of
    // packed and plain files can be compared directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}

void BM_Folder_FileLayer(benchmark::State& state) { ThroughFileLayer(state, "folder"); }
void BM_Zip_FileLayer(benchmark::State& state) { ThroughFileLayer(state, "pack.zip"); }
void BM_Compressed_FileLayer(benchmark::State& state) { ThroughFileLayer(state, "packed"); }

void BM_Folder_Bare(benchmark::State& state) {
    const std::string dir = gRoot + "/Resources/folder/";
    std::vector<unsigned char> buffer(kFileSize + 1);
    for (auto _ : state) {
        for (const std::string& name : gNames) {
            std::FILE* f = std::fopen((dir + name).c_str(), "rb");
            std::fseek(f, 0, SEEK_END);
            const long size = std::ftell(f);
            std::fseek(f, 0, SEEK_SET);
            // The buffer already has this size for the expected files, so the resize allocates
            // nothing during timing.
            buffer.resize(size_t(size) + 1);
            if (std::fread(buffer.data(), 1, size_t(size), f) != size_t(size)) state.SkipWithError("short");
            std::fclose(f);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}

// Minizip at its best: the archive opened once, each entry's position looked up once,
// then every read seeks straight to its entry and inflates it.
void BM_Zip_Bare(benchmark::State& state) {
    const std::string archive = gRoot + "/Resources/pack.zip";
    unzFile zip = unzOpen64(archive.c_str());
    std::vector<unz64_file_pos> positions(gNames.size());
    for (size_t i = 0; i < gNames.size(); ++i) {
        // The null test comes first, so a failed open never reaches the lookups. The 1 asks for a
        // case-sensitive name match.
        if (zip == nullptr || unzLocateFile(zip, gNames[i].c_str(), 1) != UNZ_OK ||
            unzGetFilePos64(zip, &positions[i]) != UNZ_OK) {
            state.SkipWithError("archive");
            if (zip) unzClose(zip);
            return;
        }
    }
    // One byte more than an entry should hold, so an entry that is too long reads as 49153 bytes
    // and fails the size check below, just as a short one does.
    std::vector<unsigned char> buffer(kFileSize + 1);
    for (auto _ : state) {
        for (const unz64_file_pos& position : positions) {
            unzGoToFilePos64(zip, &position);
            unzOpenCurrentFile(zip);
            const int n = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
            if (n != int(kFileSize)) state.SkipWithError("short");
            unzCloseCurrentFile(zip);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    unzClose(zip);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}

void BM_Compressed_Bare(benchmark::State& state) {
    const std::string dir = gRoot + "/Resources/packed/";
    std::vector<unsigned char> stream;
    std::vector<unsigned char> buffer(kFileSize + 1);
    for (auto _ : state) {
        for (const std::string& name : gNames) {
            std::FILE* f = std::fopen((dir + name).c_str(), "rb");
            std::fseek(f, 0, SEEK_END);
            const long size = std::ftell(f);
            std::fseek(f, 0, SEEK_SET);
            stream.resize(size_t(size));
            if (std::fread(stream.data(), 1, size_t(size), f) != size_t(size)) state.SkipWithError("short");
            std::fclose(f);
            // On entry this is the room in the output buffer and on return the bytes written, so
            // it is set again for every file. The decompressor starts past the 10-byte header and
            // must give back exactly 49152 bytes.
            lzo_uint out = kFileSize;
            if (lzo1x_decompress_safe(stream.data() + 10, lzo_uint(size - 10), buffer.data(), &out, nullptr) !=
                    LZO_E_OK ||
                out != kFileSize)
                state.SkipWithError("damaged");
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}

BENCHMARK(BM_Folder_FileLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Folder_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Zip_FileLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Zip_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Compressed_FileLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Compressed_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MakeResources();
    bench::RunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d resources of %zu bytes; file layer time / bare library time:\n", kFiles, kFileSize);
    for (const char* kind : {"Folder", "Zip", "Compressed"}) {
        // The names are put together from the kind, so the benchmark functions must keep the
        // BM_<kind>_FileLayer and BM_<kind>_Bare pattern. A result of 2.00 means the file layer
        // took twice as long as the bare calls.
        const double layer = reporter.Time(std::string("BM_") + kind + "_FileLayer");
        const double bare = reporter.Time(std::string("BM_") + kind + "_Bare");
        if (layer > 0 && bare > 0) std::printf("  %-10s %.2f\n", kind, layer / bare);
    }
    // Taken down in the reverse of the order in MakeResources: the repository first, then the file
    // system.
    delete KAV::gRepository;
    KAV::gRepository = nullptr;
    KAV::KCFileSystem::Shutdown();
    std::error_code ec;
    // With an error code passed, a failed removal does not throw, and the program still returns 0.
    std::filesystem::remove_all(gRoot, ec);
    benchmark::Shutdown();
    return 0;
}
