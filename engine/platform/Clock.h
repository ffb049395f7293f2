#pragma once
// The millisecond clock and sleeping.
#include <cstdint>

namespace KAV::platform {

// Milliseconds since an arbitrary start; wraps at 2^32, so take unsigned differences.
uint32_t Milliseconds();
void SleepMilliseconds(uint32_t ms);
// Always the system's sleep, for threads that keep their own pace (the sound thread).
void SleepSystemMilliseconds(uint32_t ms);

// Tests drive time by hand: a replacement clock and sleep (null restores the system's).
using ClockFunction = uint32_t (*)();
using SleepFunction = void (*)(uint32_t ms);
void SetClock(ClockFunction clock);
void SetSleep(SleepFunction sleep);

}  // namespace KAV::platform
