#pragma once
// 16-bit PCM WAV files.
#include <string>
#include <vector>

namespace synth {

// Writes interleaved samples in -1..1 as 16-bit little-endian PCM.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels, int rate);

} // namespace synth
