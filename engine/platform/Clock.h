#pragma once
// The millisecond clock and sleeping.
#include <cstdint>

namespace KAV::platform {

// Milliseconds since an arbitrary start; wraps at 2^32, so take unsigned differences.
uint32_t Milliseconds();
void SleepMilliseconds(uint32_t ms);
// Always the system's sleep, for threads that keep their own pace (the sound thread).
void SleepSystemMilliseconds(uint32_t ms);

// Wall-clock seconds since 1970-01-01 UTC, for what lasts across runs (lives refilling).
int64_t WallClockSeconds();

// Tests drive time by hand: a replacement clock and sleep (null restores the system's).
using ClockFunction = uint32_t (*)();
using SleepFunction = void (*)(uint32_t ms);
void SetClock(ClockFunction clock);
void SetSleep(SleepFunction sleep);
void SetWallClock(int64_t (*source)());

}  // namespace KAV::platform
