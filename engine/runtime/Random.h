#pragma once
// The engine's one random generator: state * 1664525 + 1013904223.
#include <cstdint>

namespace KAV {

extern uint32_t gRandomState;

// 0 for n 0 (state untouched), else steps and returns the new state modulo n.
uint32_t RandomNext(uint32_t n);
// Steps, then (state >> 16) / 65535.
float RandomFraction();
// Steps, then lo + (state & 0x7FFFFFFF) % (hi - lo); lo when lo == hi, without a step.
int RandomRange(int lo, int hi);

}  // namespace KAV
