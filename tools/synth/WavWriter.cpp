/*
 * Builds a complete 16-bit PCM WAV file in memory, a 44-byte header followed by the samples, and
 * writes it in one go.
 */
#include "tools/synth/WavWriter.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace synth {
namespace {

// WAV stores numbers low byte first; writing bytes one by one gives that order on every machine.
void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

} // namespace

bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels, int rate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(rate));
  Put32(out, static_cast<uint32_t>(rate * channels * 2));
  Put16(out, static_cast<uint16_t>(channels * 2));
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (float s : samples) {
    // Samples must lie in -1..1, which maps to -32767..32767; larger values wouldn't fit 16 bits.
    long v = std::lround(static_cast<double>(s) * 32767.0);
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

} // namespace synth
