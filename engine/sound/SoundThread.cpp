/*
 * Services the sound device in a loop, passing it the time measured since the last pass, until
 * another thread sets the stop flag.
 */
#include "engine/sound/SoundThread.h"

#include <atomic>
#include <chrono>

#include "engine/platform/Clock.h"
#include "engine/sound/SoundDevice.h"

namespace KAV {

namespace {
std::atomic<bool> gStopRequested{false};
}

int SoundStreamThread(void*) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!gStopRequested.load(std::memory_order_acquire)) {
        auto now = Clock::now();
        float elapsed = std::chrono::duration<float>(now - last).count();
        last = now;
        // The device pointer only changes while this thread is not running.
        if (KCSoundDevice* device = gSoundDevice) device->UpdateSounds(elapsed);
        platform::SleepSystemMilliseconds(10);
    }
    return -113;
}

void RequestSoundStreamThreadStop() {
    gStopRequested.store(true, std::memory_order_release);
}

void ResetSoundStreamThreadStop() {
    // Without this, a restarted thread would find the old request and return before its first
    // pass.
    gStopRequested.store(false, std::memory_order_release);
}

}  // namespace KAV
