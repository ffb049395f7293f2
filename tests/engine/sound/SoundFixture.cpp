/*
 * Plays the sound tests into a wave file and measures that file afterwards. A static object writes
 * the OpenAL Soft configuration before main, SetUp opens the device and starts the sound thread,
 * and CloseDevice ends both. The configuration, the Ogg fixtures and the output share one folder
 * per process. ReadStretches belongs after CloseDevice, since closing the device is what completes
 * the file.
 */
#include "SoundFixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/Clock.h"
#include "engine/sound/SoundThread.h"
#include "DecodeFault.h"

namespace soundtest {

namespace {

std::string MakeWorkDir() {
    // The process id keeps test processes that run side by side out of each other's output file.
    auto dir = std::filesystem::temp_directory_path() / ("kavro-sound-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// OpenAL reads its configuration once, at its first call: set it up before main.
struct Configure {
    Configure() {
        // This first call builds the folder string inside the constructor, so the string is
        // destroyed after gConfigure, whose destructor still needs it.
        const std::string& dir = WorkDir();
        std::ofstream conf(dir + "/alsoft.conf");
        conf << "[general]\ndrivers = wave\nfrequency = " << kRate
             << "\nchannels = stereo\nsample-type = int16\n[wave]\nfile = " << OutputPath() << "\n";
        conf.close();
        setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
        // A test may ask for a backend that does not exist; everything else writes the file.
        if (!getenv("KAVRO_TEST_ALSOFT_DRIVERS")) setenv("ALSOFT_DRIVERS", "wave", 1);
        else setenv("ALSOFT_DRIVERS", getenv("KAVRO_TEST_ALSOFT_DRIVERS"), 1);
    }
    ~Configure() {
        // With an error code remove_all reports failure instead of throwing; an exception leaving
        // a destructor at exit would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(WorkDir(), ignored);
    }
};
Configure gConfigure;

uint32_t Le32(const unsigned char* p) {
    // Each byte is widened before its shift: a top byte of 0x80 or more, shifted by 24 as an int,
    // would run into the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

const std::string& WorkDir() {
    static const std::string dir = MakeWorkDir();
    return dir;
}

std::string OutputPath() {
    return WorkDir() + "/out.wav";
}

std::vector<unsigned char> MakeOgg(const std::string& name, int channels, const std::string& effects,
                                   const std::string& format) {
    std::string path = WorkDir() + "/" + name;
    std::string command = "sox -q -n -r " + std::to_string(kRate) + " -c " + std::to_string(channels) + " " + format + " '" +
                          path + "' " + effects;
    // The shell splits effects and format into arguments, while the quoted path must hold no
    // single quote. A failed command marks the test but does not stop it, and a file that cannot
    // be read gives an empty vector.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::vector<Stretch> ReadStretches(double mergeGap) {
    std::ifstream in(OutputPath(), std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), {});
    std::vector<Stretch> runs;
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0) {
        ADD_FAILURE() << "no wave output in " << OutputPath();
        return runs;
    }
    int channels = 0, bits = 0;
    size_t pos = 12, dataStart = 0, dataSize = 0;
    while (pos + 8 <= file.size()) {
        uint32_t size = Le32(&file[pos + 4]);
        if (std::memcmp(&file[pos], "fmt ", 4) == 0 && pos + 24 <= file.size()) {
            // Counted from the chunk's start, 8 header bytes come first, so the channel count is
            // at 8 + 2 and the sample width at 8 + 14.
            channels = Le16(&file[pos + 10]);
            bits = Le16(&file[pos + 22]);
        } else if (std::memcmp(&file[pos], "data", 4) == 0) {
            dataStart = pos + 8;
            // A size field larger than what is left of the file is cut down, so the sample loop
            // stays inside the buffer.
            dataSize = std::min<size_t>(size, file.size() - dataStart);
            break;
        }
        // RIFF chunks are padded to even length: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    EXPECT_EQ(bits, 16);
    EXPECT_GT(channels, 0);
    if (bits != 16 || channels <= 0 || !dataStart) return runs;

    const size_t frames = dataSize / (2 * size_t(channels));
    const size_t window = kRate / 200;  // 5 ms
    // The window is 44100 / 200 = 220 whole frames, slightly under 5 ms; deriving its seconds from
    // the frames keeps the times from drifting. It spans about two periods of a 440 Hz tone, so
    // zero crossings do not read as silence.
    const double windowSeconds = double(window) / kRate;
    bool inRun = false;
    for (size_t w = 0; w * window < frames; ++w) {
        int peak = 0;
        for (size_t f = w * window; f < std::min(frames, (w + 1) * window); ++f) {
            for (int c = 0; c < channels; ++c) {
                int v = int16_t(Le16(&file[dataStart + (f * channels + c) * 2]));
                peak = std::max(peak, std::abs(v));
            }
        }
        bool loud = peak > 300;
        double t = w * windowSeconds;
        if (loud) {
            if (inRun) {
                runs.back().length = t + windowSeconds - runs.back().start;
            } else if (!runs.empty() && t - (runs.back().start + runs.back().length) < mergeGap) {
                runs.back().length = t + windowSeconds - runs.back().start;
            } else {
                runs.push_back(Stretch{t, windowSeconds});
            }
        }
        inRun = loud;
    }
    return runs;
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so it gets at least one try even with a bound of
    // zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        KAV::platform::SleepSystemMilliseconds(2);
    }
    return true;
}

void SoundTest::SetUp() {
    ResetDecodeCounters();
    ASSERT_EQ(device.Init(), 1) << "the wave output did not open";
    opened = true;
    KAV::gSoundDevice = &device;
    // The stop request is cleared before the thread starts, or one left by an earlier test could
    // end it at once.
    KAV::ResetSoundStreamThreadStop();
    thread = std::thread([this] { threadResult = KAV::SoundStreamThread(nullptr); });
}

void SoundTest::CloseThreadOnly() {
    if (!thread.joinable()) return;
    KAV::RequestSoundStreamThreadStop();
    thread.join();
}

void SoundTest::CloseDevice() {
    // Tests close the device themselves to read the file and TearDown calls this again; the flag
    // makes the second call do nothing. The thread is joined before the sounds go, so it cannot
    // service one being destroyed.
    if (!opened) return;
    opened = false;
    CloseThreadOnly();
    // Some silence after the last sound, then the file is finished by closing the device.
    KAV::platform::SleepSystemMilliseconds(80);
    for (KAV::KCSound* sound : sounds) device.DestroySound(sound);
    sounds.clear();
    device.Destroy();
    KAV::gSoundDevice = nullptr;
}

KAV::KCSound* SoundTest::Create(std::vector<unsigned char> data, bool whole) {
    bytes.push_back(std::move(data));
    // The sound is made over the stored bytes, not the argument; a list does not move its elements
    // as it grows.
    KAV::KCSound* sound = device.CreateSound(bytes.back().data(), bytes.back().size(), whole);
    if (sound) sounds.push_back(sound);
    return sound;
}

void SoundTest::TearDown() {
    CloseDevice();
}

}  // namespace soundtest
