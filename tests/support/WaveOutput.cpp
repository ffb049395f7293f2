/*
 * Points OpenAL Soft at a wave file in a folder named by process id, through a global object that
 * writes the configuration before main and removes the folder at exit, and decodes that file's
 * left channel.
 */
#include "support/WaveOutput.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace KAV::test {

namespace {

const std::string& WaveDir() {
    // Built on first use, so the global's constructor can call it, and destroyed after that
    // global, whose destructor needs it.
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("kavro-wave-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

// Set before main.
struct WaveOutput {
    WaveOutput() {
        std::ofstream conf(WaveDir() + "/alsoft.conf");
        conf << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
                "[wave]\nfile = "
             << WavePath() << "\n";
        conf.close();
        setenv("ALSOFT_CONF", (WaveDir() + "/alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    ~WaveOutput() {
        std::error_code ignored;
        std::filesystem::remove_all(WaveDir(), ignored);
    }
} gWaveOutput;

}  // namespace

std::string WavePath() { return WaveDir() + "/out.wav"; }

std::vector<int> ReadWaveLeft() {
    std::ifstream in(WavePath(), std::ios::binary);
    std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), {});
    std::vector<int> samples;
    if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0) return samples;
    size_t pos = 12;
    while (pos + 8 <= f.size() && std::memcmp(&f[pos], "data", 4) != 0) {
        const uint32_t size = f[pos + 4] | f[pos + 5] << 8 | f[pos + 6] << 16 | uint32_t(f[pos + 7]) << 24;
        // Chunks are padded to even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        pos += 8 + size + (size & 1);
    }
    // Each step is one stereo frame of two 16-bit samples; an incomplete last frame is left out.
    for (size_t i = pos + 8; i + 4 <= f.size(); i += 4) samples.push_back(int16_t(f[i] | f[i + 1] << 8));
    return samples;
}

}  // namespace KAV::test
