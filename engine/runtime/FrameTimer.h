#pragma once
// A millisecond frame clock: each tick measures the time since the previous one.
#include <cstdint>

namespace KAV {

class KCFrameTimer {
public:
    // All readings = now, total and delta 0.
    KCFrameTimer() : KCFrameTimer(nullptr) {}
    explicit KCFrameTimer(float* target, float largestDelta = 0.0f);

    // Seconds since the previous tick, capped by the largest delta when one is set;
    // also written to the target. Unsigned differences survive the clock's wrap.
    float Tick();
    // Back to a fresh start at the current reading.
    void Reset();

    float* target = nullptr;
    uint32_t start = 0;
    uint32_t now = 0;    // the latest reading; also read as the current clock
    uint32_t last = 0;
    float total = 0.0f;
    float delta = 0.0f;
    float largestDelta = 0.0f;  // 0 = no limit
};

// The engine's frame timer (made by InitEngine) and the seconds of the last update step.
extern KCFrameTimer* gFrameTimer;
extern float gFrameDelta;

}  // namespace KAV
