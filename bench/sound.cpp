// The sound thread's processor time while 16 streams play, against the wall-clock time
// of that playback (core_fraction = the share of one core the thread takes).
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Clock.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/SoundThread.h"

namespace {

std::string WorkDir() {
    static const std::string dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("kavro-bench-sound-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return dir;
}

// OpenAL's null output mixes in real time like a sound card, and writes nothing.
struct Configure {
    Configure() {
        std::ofstream(WorkDir() + "/alsoft.conf") << "[general]\ndrivers = null\nfrequency = 44100\n";
        setenv("ALSOFT_CONF", (WorkDir() + "/alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
    }
    ~Configure() {
        std::error_code ignored;
        std::filesystem::remove_all(WorkDir(), ignored);
    }
} gConfigure;

std::vector<unsigned char> MakeOgg(int index) {
    std::string path = WorkDir() + "/s" + std::to_string(index) + ".ogg";
    std::string command = "sox -q -n -r 44100 -c 2 '" + path + "' synth 3 sine " + std::to_string(220 + 20 * index) +
                          " vol 0.3";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

double ThreadSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs the sound thread over 16 streams for one second per iteration, with the streams
// playing (restarted as they end) or, for the reference, never started: the thread's own
// pacing and locking cost.
void RunSoundThread(benchmark::State& state, bool playing) {
    KAV::KCSoundDevice device;
    if (device.Init() != 1) {
        state.SkipWithError("no OpenAL output");
        return;
    }
    std::vector<std::vector<unsigned char>> data;
    std::vector<KAV::KCSound*> sounds;
    for (int i = 0; i < KAV::KCSound::kMaxSources; ++i) {
        data.push_back(MakeOgg(i));
        KAV::KCSound* sound = device.CreateSound(data.back().data(), data.back().size(), false);
        if (!sound) {
            state.SkipWithError("sox or vorbisfile failed");
            for (KAV::KCSound* made : sounds) device.DestroySound(made);
            return;
        }
        sounds.push_back(sound);
    }
    KAV::gSoundDevice = &device;
    KAV::ResetSoundStreamThreadStop();
    std::thread thread([] { KAV::SoundStreamThread(nullptr); });
    clockid_t clock{};
    pthread_getcpuclockid(thread.native_handle(), &clock);

    auto playAll = [&] {
        if (!playing) return;
        for (KAV::KCSound* sound : sounds) sound->Play();
    };
    double cpu = 0.0, wall = 0.0;
    for (auto _ : state) {
        playAll();
        double cpuStart = ThreadSeconds(clock);
        auto wallStart = std::chrono::steady_clock::now();
        // One second of playback; streams that end start again.
        while (std::chrono::steady_clock::now() - wallStart < std::chrono::seconds(1)) {
            KAV::platform::SleepSystemMilliseconds(20);
            playAll();
        }
        double spentCpu = ThreadSeconds(clock) - cpuStart;
        double spentWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.SetIterationTime(spentCpu);
        cpu += spentCpu;
        wall += spentWall;
    }
    state.counters["thread_cpu_s"] = cpu;
    state.counters["playback_s"] = wall;
    state.counters["core_fraction"] = wall > 0 ? cpu / wall : 0.0;

    KAV::RequestSoundStreamThreadStop();
    thread.join();
    for (KAV::KCSound* sound : sounds) device.DestroySound(sound);
    device.Destroy();
    KAV::gSoundDevice = nullptr;
}

void BM_SoundThread16Streams(benchmark::State& state) {
    RunSoundThread(state, true);
}

// Reference: the same thread and sounds, nothing playing.
void BM_SoundThreadIdle(benchmark::State& state) {
    RunSoundThread(state, false);
}
BENCHMARK(BM_SoundThreadIdle)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoundThread16Streams)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
