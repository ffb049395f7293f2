#pragma once
// The list of the game's fonts (name, TrueType file, size, character set) and the fonts file
// that the engine's font list reads.
#include <optional>
#include <string>
#include <vector>

namespace fontgen {

struct FontListEntry {
  std::string name;   // key in the font list; also the stem of the atlas and XML file names
  std::string ttf;    // TrueType file name
  std::string size;   // em size in pixels, as written
  std::string chars;  // character set (see CharRanges.h)
};

// One entry a line, four fields separated by blanks; '#' starts a comment. Fails on a line
// with another number of fields or on a repeated name.
std::optional<std::vector<FontListEntry>> ReadFontList(const std::string& path, std::string* error);

// Writes <fonts><font name texture xml/>...</fonts> with the resource names "GROUP NAME.png"
// and "GROUP NAME.xml".
bool WriteFontIndex(const std::vector<FontListEntry>& entries, const std::string& group,
                    const std::string& path);

} // namespace fontgen
