/*
 * Parses a picture source line by line in one pass with two states. Until the first picture line
 * each non-blank line is a setting; from then on each line is a row, until a blank line ends the
 * picture. Any failure returns at once with the number of the line being read, so a caller gets
 * either a complete LevelSource or none. Settings left out keep the struct's defaults, and a
 * setting given twice keeps the later value.
 */
#include "tools/levelgen/LevelSource.h"

#include <charconv>
#include <sstream>

namespace levelgen {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The number must fill the whole word, so "5x" and "+5" are refused. *out changes only on success.
bool ReadInt(const std::string& text, int lo, int hi, int* out) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Only the first character counts: a line starting with '#' opens the picture and cannot serve as
// a remark, while an indented row is taken for a setting and refused.
bool IsPictureLine(const std::string& line) { return !line.empty() && (line[0] == '#' || line[0] == '.'); }

} // namespace

std::optional<LevelSource> ParseLevelSource(const std::string& text, const std::string& name, std::string* error) {
  LevelSource src;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool inPicture = false, pictureEnded = false;
  auto fail = [&](int at, const std::string& reason) -> std::optional<LevelSource> {
    *error = name + ":" + std::to_string(at) + ": " + reason;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the '\r' of a CRLF line end, which would otherwise count as a bad picture
    // character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inPicture) {
      if (line.find_first_not_of(" \t") == std::string::npos) {
        // Blank lines may trail the picture, but a row after one is refused.
        pictureEnded = true;
        continue;
      }
      if (pictureEnded) return fail(number, "text after the picture's end");
    } else if (!IsPictureLine(line)) {
      auto words = Words(line);
      if (words.empty()) continue;
      const std::string& key = words[0];
      if (key == "title") {
        src.title = line.substr(line.find("title") + 5);
        // Spaces inside the title stay. With nothing after the key the search gives npos, and the
        // erase leaves an empty title.
        src.title.erase(0, src.title.find_first_not_of(" \t"));
      } else if (key == "block") {
        // One number means square blocks: "block 5" reads the same word for both sides.
        if (words.size() < 2 || words.size() > 3 || !ReadInt(words[1], 1, kMaxSide, &src.blockColumns) ||
            !ReadInt(words.size() == 3 ? words[2] : words[1], 1, kMaxSide, &src.blockRows))
          return fail(number, "\"block\" takes one or two whole numbers from 1 to 30");
      } else if (key == "bonuses") {
        int v = 0;
        if (words.size() != 2 || !ReadInt(words[1], 0, 1000, &v)) return fail(number, "\"bonuses\" takes one whole number from 0");
        src.bonuses = static_cast<unsigned>(v);
        src.bonusesLine = number;
      } else if (key == "cell") {
        // 0 cannot be written here; it stands for a source without this setting.
        if (words.size() != 2 || !ReadInt(words[1], 1, 1024, &src.cellSize))
          return fail(number, "\"cell\" takes one whole number of pixels");
      } else {
        return fail(number, "unknown setting \"" + key + "\"");
      }
      continue;
    }
    if (!inPicture) {
      inPicture = true;
      src.pictureLine = number;
    }
    const size_t bad = line.find_first_not_of("#.");
    if (bad != std::string::npos)
      return fail(number, "character '" + std::string(1, line[bad]) + "' in column " + std::to_string(bad + 1) +
                              " is neither '#' (painted) nor '.' (empty)");
    // The first row fixes the width that the later rows must match.
    if (src.rows == 0) {
      src.columns = static_cast<int>(line.size());
      if (src.columns > kMaxSide)
        return fail(number, std::to_string(src.columns) + " columns, more than 30");
    } else if (static_cast<int>(line.size()) != src.columns) {
      return fail(number, "row of " + std::to_string(line.size()) + " cells, the first row has " +
                              std::to_string(src.columns));
    }
    ++src.rows;
    if (src.rows > kMaxSide) return fail(number, "more than 30 rows");
    for (char c : line) src.picture.push_back(c == '#');
  }
  // number is now the count of lines read, 0 for an empty text.
  if (src.rows == 0) return fail(number, "no picture (rows of '#' and '.')");
  return src;
}

} // namespace levelgen
