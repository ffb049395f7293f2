#pragma once
// The gameplay program's sound tests use the shared wave-file output.
#include "support/WaveOutput.h"

namespace gameplay_test {

using KAV::test::ReadWaveLeft;
using KAV::test::WavePath;

}  // namespace gameplay_test
