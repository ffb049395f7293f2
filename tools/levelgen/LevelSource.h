#pragma once
// A level's picture source: a few settings lines, then the picture, one text line per row,
// '#' for a painted cell and '.' for an empty one.
//
//   title cat
//   block 5 5
//   bonuses 2
//   ..##.
//   .####
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace levelgen {

constexpr int kMaxSide = 30;

struct LevelSource {
  std::string title;           // the designer's name for the picture; not shipped
  int blockColumns = 5, blockRows = 5;
  unsigned bonuses = 0;
  int cellSize = 0;            // pixels; 0 lets the board fit choose
  int columns = 0, rows = 0;
  std::vector<bool> picture;   // row-major, true = painted
  int pictureLine = 0;         // line of the first picture row, for messages
  int bonusesLine = 0;         // line of the "bonuses" setting; 0 without one

  bool Painted(int column, int row) const { return picture[static_cast<size_t>(row) * columns + column]; }
};

// Reads a source; on failure the error is "NAME:LINE: reason" (NAME as given).
std::optional<LevelSource> ParseLevelSource(const std::string& text, const std::string& name, std::string* error);

} // namespace levelgen
