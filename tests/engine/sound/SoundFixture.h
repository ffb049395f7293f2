#pragma once
// Sound tests play through OpenAL Soft's wave-file output: every process gets its own
// configuration and output file before OpenAL starts, every test opens its own device,
// and the file is read back once the device is closed.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Clock.h"
#include "engine/sound/SoundDevice.h"

namespace soundtest {

constexpr int kRate = 44100;

// The folder of this process's configuration, output file and Ogg fixtures.
const std::string& WorkDir();
// The wave file the device writes.
std::string OutputPath();

// Makes an Ogg Vorbis file with sox and returns its bytes. `effects` are sox arguments
// after the output name, e.g. "synth 0.5 sine 440".
// `format` are sox output options, e.g. "-C 10" for a high bit rate.
std::vector<unsigned char> MakeOgg(const std::string& name, int channels, const std::string& effects,
                                   const std::string& format = "");

// A stretch of output above the silence threshold, in seconds of output.
struct Stretch {
    double start = 0.0;
    double length = 0.0;
};

// Loud stretches of the output file; gaps shorter than `mergeGap` seconds join stretches.
std::vector<Stretch> ReadStretches(double mergeGap = 0.03);

// The bound of a wait for something that is bound to happen: long, since it only counts
// when the thing never happens, and a loaded machine may run late.
constexpr double kPatience = 10.0;

// Waits (bounded) until `done` holds; false on time-out.
bool WaitFor(const std::function<bool()>& done, double seconds);

// Opens the device, publishes it as gSoundDevice and runs the sound thread; CloseDevice
// stops the thread and closes the device so that the output file is complete.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void CloseDevice();
    // Asks the sound thread to end and waits for it; the device stays open.
    void CloseThreadOnly();
    // A sound of the device over bytes the fixture keeps until the device closes.
    KAV::KCSound* Create(std::vector<unsigned char> bytes, bool whole);

    KAV::KCSoundDevice device;
    std::list<std::vector<unsigned char>> bytes;
    std::vector<KAV::KCSound*> sounds;
    bool opened = false;
    int threadResult = 0;  // what the sound thread answered when it ended

private:
    std::thread thread;
};

}  // namespace soundtest
