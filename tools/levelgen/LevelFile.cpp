/*
 * Turns a parsed level source into the text the game loads, and decides beforehand whether the
 * level is fit to ship. CheckLevel derives the clues from the picture, lets the line solver work
 * from those clues alone and reports the first reason against the level. LevelXml does not repeat
 * these checks; it combines the source with a board fit computed for the same grid and blocks.
 * PagesXml builds the pack's grid by copying text, and WriteFileAtomically puts finished text on
 * disk. The builders only return strings.
 */
#include "tools/levelgen/LevelFile.h"

#include "tools/levelgen/LineSolver.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace levelgen {

namespace {

// Shortest decimal text of a position (halves at most).
std::string Number(double v) {
  char buf[32];
  // "%g" drops trailing zeros: 616.0 prints as "616" and 399.5 as "399.5". Its six significant
  // digits are enough for halves on a screen 1024 wide.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

void Sprite(std::ostringstream& out, const char* element, const std::string& texture, int w, int h,
            const char* hotSpot) {
  out << "\t\t<" << element << " TEXTURE=\"" << kGameplayImages << ' ' << texture << "\">\n"
      << "\t\t\t<SIZE>" << w << ' ' << h << "</SIZE>\n"
      << "\t\t\t<HOT_SPOT>" << hotSpot << "</HOT_SPOT>\n"
      << "\t\t</" << element << ">\n";
}

} // namespace

std::string BlockTexture(int blockColumns, int blockRows) {
  return "block" + std::to_string(blockColumns) + "x" + std::to_string(blockRows) + ".png";
}

// fit must come from the same grid and block sizes as source, because its cell size and centre are
// written as they are. With cells of 24 px, a 5 x 5 block picture is 5 * 24 + 2 * 2 = 124 px a
// side.
std::string LevelXml(const LevelSource& source, const BoardFit& fit) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<level>\n"
      << "\t<settings elSize=\"" << fit.cell << ' ' << fit.cell << "\" grid=\"" << source.columns << ' '
      << source.rows << "\" block=\"" << source.blockColumns << ' ' << source.blockRows << "\" shiftBlock=\""
      << -kBlockGap << ' ' << -kBlockGap << "\" position=\"" << Number(fit.centreX) << ' ' << Number(fit.centreY)
      << "\" bonuses=\"" << source.bonuses << "\">\n";
  // A block picture covers its cells and the gap on each side; neighbours share a gap.
  Sprite(out, "block", BlockTexture(source.blockColumns, source.blockRows),
         source.blockColumns * fit.cell + 2 * kBlockGap, source.blockRows * fit.cell + 2 * kBlockGap, "HS_UL");
  // The markers hang on the cell's centre.
  Sprite(out, "selection_yes", "selection_yes.png", fit.cell, fit.cell, "HS_MID");
  Sprite(out, "selection_no", "selection_no.png", fit.cell, fit.cell, "HS_MID");
  out << "\t</settings>\n\t<gElements>\n";
  for (int r = 0; r < source.rows; ++r) {
    out << "\t\t";
    for (int c = 0; c < source.columns; ++c) out << "<e type=\"" << (source.Painted(c, r) ? 100 : 101) << "\"/>";
    out << '\n';
  }
  out << "\t</gElements>\n</level>\n";
  return out.str();
}

// Works on plain text, so everything around the cell is kept byte for byte. Only the first
// "<level" and the first "</level>" after it count.
std::string PagesXml(const std::string& gridTemplate, int levels) {
  const size_t begin = gridTemplate.find("<level");
  const std::string close = "</level>";
  const size_t end = gridTemplate.find(close, begin == std::string::npos ? 0 : begin);
  if (begin == std::string::npos || end == std::string::npos) return {};
  // The cell with its line's indentation and its line end.
  const size_t lineStart = gridTemplate.rfind('\n', begin) + 1;
  size_t lineEnd = gridTemplate.find('\n', end);
  lineEnd = lineEnd == std::string::npos ? gridTemplate.size() : lineEnd + 1;
  const std::string cell = gridTemplate.substr(lineStart, lineEnd - lineStart);
  std::string out = gridTemplate.substr(0, lineStart);
  // With levels 0 the cell's lines drop out and only the text around them stays.
  for (int i = 0; i < levels; ++i) out += cell;
  out += gridTemplate.substr(lineEnd);
  return out;
}

// Both sides must reach 15: a 20 x 10 board is not limited.
bool BlankLinesLimited(int columns, int rows) { return columns >= 15 && rows >= 15; }

// Rounds down: 15 and 19 lines both allow 3 blank ones, 20 allow 4.
int BlankLineLimit(int length) { return length / 5; }

// Each row's scan stops at its first painted cell; BlankColumns does the same down the columns.
int BlankRows(const LevelSource& source) {
  int blank = 0;
  for (int r = 0; r < source.rows; ++r) {
    bool painted = false;
    for (int c = 0; c < source.columns && !painted; ++c) painted = source.Painted(c, r);
    blank += painted ? 0 : 1;
  }
  return blank;
}

int BlankColumns(const LevelSource& source) {
  int blank = 0;
  for (int c = 0; c < source.columns; ++c) {
    bool painted = false;
    for (int r = 0; r < source.rows && !painted; ++r) painted = source.Painted(c, r);
    blank += painted ? 0 : 1;
  }
  return blank;
}

// The checks run from cheap to costly and stop at the first reason. difficulty is written only
// once the solver has run, so after an earlier refusal it still holds what the caller put there.
std::string CheckLevel(const LevelSource& source, int* line, Difficulty* difficulty) {
  int unused = 0;
  int& at = line != nullptr ? *line : unused;
  // The default place for a reason is the first picture line; the bonus and row checks move it to
  // a closer one.
  at = source.pictureLine;
  size_t painted = 0;
  for (bool p : source.picture) painted += p ? 1 : 0;
  if (painted == 0) return "no painted cell: the level would have nothing to uncover";
  // The game picks its bonus cells among the painted ones.
  if (source.bonuses > painted) {
    if (source.bonusesLine > 0) at = source.bonusesLine;
    return "\"bonuses\" " + std::to_string(source.bonuses) + " is more than the " + std::to_string(painted) +
           " painted cells";
  }
  const auto rows = RowClues(source.picture, source.columns, source.rows);
  const auto columns = ColumnClues(source.picture, source.columns, source.rows);
  // The clue limit follows from the line's length: 10 columns give 10 / 4 + 2 = 4 slots, so a row
  // of five single painted cells is refused.
  for (int r = 0; r < source.rows; ++r)
    if (static_cast<int>(rows[r].size()) > ClueSlots(source.columns)) {
      at = source.pictureLine + r;  // picture rows stand on consecutive lines
      return "row " + std::to_string(r + 1) + " has " + std::to_string(rows[r].size()) + " clues, more than the " +
             std::to_string(ClueSlots(source.columns)) + " its strip holds";
    }
  // A column runs through all the picture's rows, so the reported line stays at the first of them.
  for (int c = 0; c < source.columns; ++c)
    if (static_cast<int>(columns[c].size()) > ClueSlots(source.rows))
      return "column " + std::to_string(c + 1) + " has " + std::to_string(columns[c].size()) + " clues, more than the " +
             std::to_string(ClueSlots(source.rows)) + " its strip holds";
  // Solved before the blank lines are judged, so difficulty is filled in even for a level refused
  // for those.
  const Board board = SolveBoard(rows, columns);
  if (difficulty != nullptr) *difficulty = DifficultyOf(board);
  if (BlankLinesLimited(source.columns, source.rows)) {
    const auto blank = [](int count, int length, const char* lines) {
      return std::to_string(count) + " of the " + std::to_string(length) + " " + lines +
             " are blank, more than the fifth (" + std::to_string(BlankLineLimit(length)) +
             ") a board of 15 x 15 and up may leave blank";
    };
    // Exactly a fifth still passes: of 15 rows 3 may be blank, and a fourth is refused.
    if (const int n = BlankRows(source); n > BlankLineLimit(source.rows)) return blank(n, source.rows, "rows");
    if (const int n = BlankColumns(source); n > BlankLineLimit(source.columns))
      return blank(n, source.columns, "columns");
  }
  // The clues were taken from a real picture, so they cannot contradict each other; an unsolved
  // board here has at least one open cell.
  if (board.Solved()) return {};
  int open = 0;
  std::string picture;
  for (int r = 0; r < source.rows; ++r) {
    for (int c = 0; c < source.columns; ++c) {
      const Cell cell = board.At(c, r);
      open += cell == Cell::Unknown ? 1 : 0;
      picture += cell == Cell::Unknown ? '?' : cell == Cell::Painted ? '#' : '.';
    }
    picture += '\n';
  }
  return "not solvable by line logic alone (it needs a guess or has more than one solution); " +
         std::to_string(open) + " cells stay open ('?'):\n" + picture;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
  const std::string aside = path + ".part";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the test below also sees errors that come up only when the
    // last bytes go out. A failed open ends in the same test.
    out.close();
    if (!out) {
      *error = "cannot write " + aside;
      std::filesystem::remove(aside);
      return false;
    }
  }
  std::error_code ec;
  // Replaces an existing target. The overload with an error code reports failure through ec
  // instead of throwing, so the ".part" file can be removed.
  std::filesystem::rename(aside, path, ec);
  if (ec) {
    *error = "cannot rename " + aside + " to " + path + ": " + ec.message();
    std::filesystem::remove(aside);
    return false;
  }
  return true;
}

} // namespace levelgen
