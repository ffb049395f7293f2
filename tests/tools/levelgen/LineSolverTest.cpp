// The line solver: single lines narrowed as far as their clues allow, and whole boards solved
// only when line logic alone decides every cell.
#include "tools/levelgen/LineSolver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using levelgen::Cell;
using levelgen::Clues;

std::vector<Cell> Line(const std::string& text) {
  std::vector<Cell> out;
  for (char c : text) out.push_back(c == '#' ? Cell::Painted : c == '.' ? Cell::Empty : Cell::Unknown);
  return out;
}

std::string Text(const std::vector<Cell>& line) {
  std::string out;
  for (Cell c : line) out += c == Cell::Painted ? '#' : c == Cell::Empty ? '.' : '?';
  return out;
}

// ----------------------------------------------------------------------------
// Lines

TEST(LineClues, RunsOfPaintedCellsInOrder) {
  struct Case { std::string line; Clues clues; } cases[] = {
      {"", {}}, {".....", {}}, {"#####", {5}}, {"#.##.###", {1, 2, 3}}, {"..#", {1}}, {"#..", {1}},
  };
  for (const auto& c : cases) {
    std::vector<bool> line;
    for (char ch : c.line) line.push_back(ch == '#');
    EXPECT_EQ(levelgen::CluesOf(line), c.clues) << c.line;
  }
}

TEST(LineSolver, FixesExactlyTheCellsEveryPlacementAgreesOn) {
  struct Case { Clues clues; std::string known, expected; } cases[] = {
      {{}, "?????", "....."},            // empty line
      {{5}, "?????", "#####"},           // full line
      {{2}, "???", "?#?"},               // overlap of the two placements
      {{3}, "?????", "??#??"},
      {{1, 1}, "???", "#.#"},            // exactly as long as its clues
      {{1}, "?...", "#..."},             // one place left
      {{2, 1}, "??????", "??????"},      // too much room: nothing certain
      {{3}, "?#???", "?##?."},           // a known cell pulls the run
      {{1, 2}, "?#????", ".#.?#?"},      // only the 1 can cover the known cell
      {{1}, "#???", "#..."},             // the run is placed, the rest is empty
      {{2, 2}, "?????", "##.##"},
      {{4}, "????.??", "####..."},       // a known gap only one side fits
  };
  for (const auto& c : cases) {
    auto line = Line(c.known);
    ASSERT_TRUE(levelgen::SolveLine(c.clues, line)) << c.known;
    EXPECT_EQ(Text(line), c.expected) << c.known;
  }
}

TEST(LineSolver, RefusesALineNoPlacementFitsAndLeavesItAsItWas) {
  struct Case { Clues clues; std::string known; } cases[] = {
      {{3}, "??"}, {{1}, "#.#"}, {{}, "?#?"}, {{2}, "#.#"}, {{1, 1}, "##?"},
  };
  for (const auto& c : cases) {
    auto line = Line(c.known);
    EXPECT_FALSE(levelgen::SolveLine(c.clues, line)) << c.known;
    EXPECT_EQ(Text(line), c.known);
  }
}

// ----------------------------------------------------------------------------
// Boards

std::vector<bool> Picture(const std::vector<std::string>& rows) {
  std::vector<bool> out;
  for (const auto& r : rows)
    for (char c : r) out.push_back(c == '#');
  return out;
}

TEST(BoardSolver, SolvesOnlyWhatLineLogicAloneDecides) {
  struct Case {
    const char* name;
    std::vector<std::string> picture;
    bool solved;
  } cases[] = {
      {"heart", {".#.#.", "#####", "#####", ".###.", "..#.."}, true},
      {"diagonal with two solutions", {"#.", ".#"}, false},
      {"unique but needs a guess", {"#..#", ".##.", "....", "...."}, false},
      {"empty board", {"....", "....", "...."}, true},
      {"full board", {"###", "###"}, true},
      {"one cell wide", {"#", ".", "#", "#", "."}, true},
      {"one cell high", {"#.##.#"}, true},
      {"single cell", {"#"}, true},
  };
  for (const auto& c : cases) {
    const int rows = static_cast<int>(c.picture.size()), columns = static_cast<int>(c.picture[0].size());
    const auto picture = Picture(c.picture);
    const auto board = levelgen::SolveBoard(levelgen::RowClues(picture, columns, rows),
                                            levelgen::ColumnClues(picture, columns, rows));
    EXPECT_FALSE(board.contradiction) << c.name;
    EXPECT_EQ(board.Solved(), c.solved) << c.name;
    ASSERT_EQ(board.columns, columns);
    ASSERT_EQ(board.rows, rows);
    // What the solver knows is always the picture's truth.
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < columns; ++col)
        if (board.At(col, r) != Cell::Unknown) {
          EXPECT_EQ(board.At(col, r) == Cell::Painted, picture[static_cast<size_t>(r) * columns + col])
              << c.name << " at " << col << "," << r;
        }
  }
}

TEST(BoardSolver, TheDiagonalLeavesEveryCellOpen) {
  const auto picture = Picture({"#.", ".#"});
  const auto board = levelgen::SolveBoard(levelgen::RowClues(picture, 2, 2), levelgen::ColumnClues(picture, 2, 2));
  for (Cell c : board.cells) EXPECT_EQ(c, Cell::Unknown);
}

TEST(BoardSolver, ClueListsNoPictureHasAreAContradiction) {
  // Rows want three painted cells, columns only two.
  const auto board = levelgen::SolveBoard({{2}, {1}}, {{1}, {1}});
  EXPECT_TRUE(board.contradiction);
  EXPECT_FALSE(board.Solved());
}

// Every 3 x 3 and 4 x 3 picture: a solved board is that picture and no other; an open cell
// means another picture has the same clues or the solver cannot see why it does not.
TEST(BoardSolver, ASolvedBoardIsAlwaysThePictureOnEverySmallBoard) {
  for (const auto& [columns, rows] : {std::pair{3, 3}, std::pair{4, 3}}) {
    const int n = columns * rows;
    for (unsigned mask = 0; mask < (1u << n); ++mask) {
      std::vector<bool> picture(n);
      for (int i = 0; i < n; ++i) picture[i] = (mask >> i) & 1;
      const auto board = levelgen::SolveBoard(levelgen::RowClues(picture, columns, rows),
                                              levelgen::ColumnClues(picture, columns, rows));
      ASSERT_FALSE(board.contradiction) << mask;
      for (int i = 0; i < n; ++i)
        if (board.cells[i] != Cell::Unknown) {
          ASSERT_EQ(board.cells[i] == Cell::Painted, picture[i]) << mask;
        }
    }
  }
}

} // namespace
