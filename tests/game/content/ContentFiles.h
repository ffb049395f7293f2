#pragma once
// Plain-file helpers for the content checks: the build's Resources folder and manifest, zip
// listings, and decoding pictures and sounds to look at their pixels and samples.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace content {

// The Resources folder of this build.
std::string ResourcesDir();

// Every file the content build makes, relative to Resources, from the build's manifest.
std::vector<std::string> Manifest();

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path);

// Entry names of a zip archive in archive order; nothing when it cannot be opened.
std::optional<std::vector<std::string>> ListZip(const std::string& path);

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};
std::optional<Image> DecodeImage(const std::vector<uint8_t>& bytes);

struct Audio {
  int channels = 0;
  long rate = 0;
  double seconds = 0;
  int peak = 0;           // largest absolute 16-bit sample
  double rms = 0;         // over the whole sound, 0..1
  double mean = 0;        // the DC offset, -1..1
  int first = 0;          // largest absolute sample of the first frame
  int endPeak = 0;        // largest absolute sample of the last 10 ms
};
// Decodes a whole Ogg Vorbis file from memory.
std::optional<Audio> DecodeOgg(const std::vector<uint8_t>& bytes);

} // namespace content
