#pragma once
// The millisecond clock and sleeping.
#include <cstdint>

namespace KAV::platform {

// Milliseconds since an arbitrary start; wraps at 2^32, so take unsigned differences.
uint32_t Milliseconds();
void SleepMilliseconds(uint32_t ms);

}  // namespace KAV::platform
