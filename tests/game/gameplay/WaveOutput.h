#pragma once
// The sound tests of this program hear what they play through OpenAL Soft's wave-file
// output: one configuration for the whole program (OpenAL reads it once, at its first
// call), 44100 Hz 16-bit stereo into one file that each opened device writes afresh.
#include <string>
#include <vector>

namespace gameplay_test {

// The file the device writes.
std::string WavePath();
// The samples of the file's left channel; empty without a wave file.
std::vector<int> ReadWaveLeft();

}  // namespace gameplay_test
