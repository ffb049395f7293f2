#include "engine/runtime/Random.h"

namespace KAV {

uint32_t gRandomState = 0;

namespace {

uint32_t Step() {
    gRandomState = gRandomState * 1664525u + 1013904223u;
    return gRandomState;
}

}  // namespace

uint32_t RandomNext(uint32_t n) {
    if (n == 0) return 0;
    return Step() % n;
}

float RandomFraction() { return float(Step() >> 16) / 65535.0f; }

int RandomRange(int lo, int hi) {
    if (lo == hi) return lo;
    // Wide arithmetic: hi - lo may not fit an int. With hi < lo the draw lies in
    // [lo, lo + (lo - hi)), the remainder taking the dividend's sign.
    int64_t span = int64_t(hi) - int64_t(lo);
    int64_t draw = int64_t(Step() & 0x7FFFFFFFu) % span;
    return int(int64_t(lo) + draw);
}

}  // namespace KAV
