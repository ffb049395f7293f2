// kavlzo: writes the engine's compressed data file ("kavlzo", 4-byte little-endian
// size, one LZO1X-1 stream), or with -d reads one back the way the engine does.
//   kavlzo INPUT OUTPUT
//   kavlzo -d INPUT OUTPUT
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <lzo/lzo1x.h>

#include "engine/resources/DataFile.h"

namespace {

// Replaces whatever bytes held. An empty file reads as an empty vector and counts as success; only
// a failed open or a bad stream gives false.
bool ReadFile(const char* path, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Written aside and renamed, so a failed run never leaves half a file under the name.
bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    const std::string aside = path + ".part";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    // The stream's block has ended by now, so the file is closed before it is renamed. A failed
    // rename takes the ".part" file away again.
    if (std::rename(aside.c_str(), path.c_str()) != 0) {
        std::remove(aside.c_str());
        return false;
    }
    return true;
}

int Compress(const char* input, const char* output) {
    std::vector<unsigned char> plain;
    if (!ReadFile(input, plain)) {
        std::fprintf(stderr, "kavlzo: cannot read %s\n", input);
        return 1;
    }
    // Measured against the reader's own limit, before any output is touched.
    if (plain.size() > KAV::KCDataFile::kMaxSize) {
        std::fprintf(stderr, "kavlzo: %s is larger than the engine reads\n", input);
        return 1;
    }
    if (lzo_init() != LZO_E_OK) {
        std::fprintf(stderr, "kavlzo: LZO self-check failed\n");
        return 1;
    }
    const size_t n = plain.size();
    // LZO1X-1 can grow data that does not compress, by up to n / 16 + 64 + 3 bytes, and does not
    // check the room it has. 1600 input bytes therefore get 1767 bytes after the header.
    std::vector<unsigned char> out(KAV::KCDataFile::kHeaderSize + n + n / 16 + 64 + 3);
    std::memcpy(out.data(), KAV::KCDataFile::kMagic, sizeof(KAV::KCDataFile::kMagic));
    // Lowest byte first, from offset 6 on: a size of 0x1234 is stored as 34 12 00 00.
    for (int i = 0; i < 4; ++i) out[6 + i] = static_cast<unsigned char>(n >> (8 * i));
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint packed = 0;
    if (lzo1x_1_compress(plain.data(), n, out.data() + KAV::KCDataFile::kHeaderSize, &packed, work.data()) !=
        LZO_E_OK) {
        std::fprintf(stderr, "kavlzo: compression failed\n");
        return 1;
    }
    // packed now holds the stream's true length, so the spare room is cut off before writing.
    out.resize(KAV::KCDataFile::kHeaderSize + packed);
    if (!WriteFile(output, out)) {
        std::fprintf(stderr, "kavlzo: cannot write %s\n", output);
        return 1;
    }
    return 0;
}

int Decompress(const char* input, const char* output) {
    KAV::KCDataFile file;
    if (!file.Open(input)) {
        std::fprintf(stderr, "kavlzo: cannot open %s\n", input);
        return 1;
    }
    // The extra byte keeps data() pointing at real storage when the size is 0; the resize below
    // drops it.
    std::vector<unsigned char> plain(size_t(file.size) + 1);
    if (!file.ReadAll(plain.data())) {
        std::fprintf(stderr, "kavlzo: %s is damaged\n", input);
        return 1;
    }
    plain.resize(file.size);
    if (!WriteFile(output, plain)) {
        std::fprintf(stderr, "kavlzo: cannot write %s\n", output);
        return 1;
    }
    return 0;
}

}  // namespace

// Two arguments mean compress, whatever they say; "-d" is looked for only among three. Exit code 1
// is a failed run, 2 a wrong call.
int main(int argc, char** argv) {
    if (argc == 3) return Compress(argv[1], argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "-d") == 0) return Decompress(argv[2], argv[3]);
    std::fprintf(stderr, "usage: kavlzo INPUT OUTPUT\n       kavlzo -d INPUT OUTPUT\n");
    return 2;
}
