/*
 * Turns the platform's millisecond counter into a step in seconds per tick and a running total of
 * those steps.
 */
#include "engine/runtime/FrameTimer.h"

#include "engine/platform/Clock.h"

namespace KAV {

KCFrameTimer* gFrameTimer = nullptr;
float gFrameDelta = 0.0f;

KCFrameTimer::KCFrameTimer(float* target_, float largestDelta_) : target(target_), largestDelta(largestDelta_) {
    Reset();
}

void KCFrameTimer::Reset() {
    start = now = last = platform::Milliseconds();
    total = 0.0f;
    delta = 0.0f;
}

float KCFrameTimer::Tick() {
    const uint32_t reading = platform::Milliseconds();
    const uint32_t elapsed = reading - last;
    now = last = reading;
    delta = static_cast<float>(elapsed) / 1000.0f;
    // With a limit of 0.1, a 2500 ms stall becomes a step of 0.1, and total also grows by just
    // 0.1.
    if (largestDelta != 0.0f && delta > largestDelta) delta = largestDelta;
    if (target != nullptr) *target = delta;
    total += delta;
    return delta;
}

}  // namespace KAV
