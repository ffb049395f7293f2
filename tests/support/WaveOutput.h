#pragma once
// Sound tests hear what they play through OpenAL Soft's wave-file output: one
// configuration for the whole program (OpenAL reads it once, at its first call, so it is
// set before main in any program that uses these), 44100 Hz 16-bit stereo into one file
// that each opened device writes afresh.
#include <string>
#include <vector>

namespace KAV::test {

// The file the device writes.
std::string WavePath();
// The samples of the file's left channel; empty without a wave file.
std::vector<int> ReadWaveLeft();

}  // namespace KAV::test
