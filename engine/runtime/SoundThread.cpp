#include "engine/runtime/SoundThread.h"

#include <atomic>

#include "engine/platform/Clock.h"
#include "engine/runtime/EngineSeams.h"

namespace KAV {

platform::RecursiveLock gSoundLock;

namespace {
std::atomic<bool> gStopSoundThread{false};
}

void SetSoundThreadStop(bool stop) { gStopSoundThread.store(stop); }

int SoundStreamThread(void*) {
    for (;;) {
        if (gStopSoundThread.load()) return -113;
        const KSEngineSeams seams = gEngineSeams;
        if (seams.soundsNeedService && seams.serviceSounds && seams.soundsNeedService()) {
            // The main thread may hold the lock for a while; a failed try waits its turn.
            if (!gSoundLock.TryLock()) gSoundLock.Lock();
            seams.serviceSounds();
            gSoundLock.Unlock();
        }
        platform::SleepSystemMilliseconds(10);
    }
}

}  // namespace KAV
