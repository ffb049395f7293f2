#pragma once
// Reading the built Resources folder the way the game names its files: "entry" in the main
// folder, or "group entry" where the group is a sub-folder or a zip archive below Resources.
#include <pugixml.hpp>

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

// The bytes of a resource name such as "data/share/sound.zip levelwin.ogg" or
// "data/share/main/other sound.xml"; nothing when the group or the entry is missing.
std::optional<std::vector<uint8_t>> ReadResource(const std::string& name);

// Entry names of a zip archive in archive order; nothing when it cannot be opened.
std::optional<std::vector<std::string>> ListZip(const std::string& path);

// Parses a resource as XML; an empty document when it is missing or malformed.
bool LoadXml(const std::string& name, pugi::xml_document& doc);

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
};
// Decodes a whole Ogg Vorbis file from memory.
std::optional<Audio> DecodeOgg(const std::vector<uint8_t>& bytes);

} // namespace content
