// The difficulty figure: rounds of the solver's proof and the share the first round settles,
// the text the build prints and reads back, and the report over a folder of packs.
#include "tools/levelgen/Difficulty.h"
#include "tools/levelgen/LevelFile.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/levelgen/LineSolver.h"
#include "tools/levelgen/Report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

levelgen::Board Solve(const std::vector<std::string>& rows) {
  std::vector<bool> picture;
  for (const auto& r : rows)
    for (char c : r) picture.push_back(c == '#');
  const int columns = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
  return levelgen::SolveBoard(levelgen::RowClues(picture, columns, height),
                              levelgen::ColumnClues(picture, columns, height));
}

// ----------------------------------------------------------------------------
// Rounds

TEST(Difficulty, RoundsAndTheFirstRoundsShareOfKnownBoards) {
  struct Case {
    const char* name;
    std::vector<std::string> picture;
    int rounds, settledInFirstRound;
    const char* figure;
  } cases[] = {
      // The full middle row and column, then every column is decided: one round.
      {"plus", {"..#..", "..#..", "#####", "..#..", "..#.."}, 1, 25, "1.00"},
      {"empty board", {"...", "..."}, 1, 6, "1.00"},
      // Round one: the top row's 2 of 3 overlaps in its middle, the middle column's 2 then
      // reaches down, the blank right column and bottom row are empty. Round two places the 2
      // and the 1 of the top rows on the left cells.
      {"overlap over two rounds", {"##.", ".#.", "..."}, 2, 7, "2.22"},
      // Only the left column's 2 of 3 overlaps at first; each round reaches one line further.
      {"a chain of three rounds", {"..##", "##..", "#..."}, 3, 1, "3.92"},
  };
  for (const auto& c : cases) {
    const auto board = Solve(c.picture);
    EXPECT_TRUE(board.Solved()) << c.name;
    EXPECT_EQ(board.rounds, c.rounds) << c.name;
    EXPECT_EQ(board.settledInFirstRound, c.settledInFirstRound) << c.name;
    EXPECT_EQ(levelgen::DifficultyOf(board).Figure(), c.figure) << c.name;
  }
}

// Every 2 x 2 picture: one round settles all four cells, except the two diagonals, whose
// clues fit both and so settle nothing.
TEST(Difficulty, EveryTwoByTwoBoardIsOneRoundOrNone) {
  for (unsigned mask = 0; mask < 16; ++mask) {
    const std::vector<std::string> rows = {{mask & 1 ? '#' : '.', mask & 2 ? '#' : '.'},
                                           {mask & 4 ? '#' : '.', mask & 8 ? '#' : '.'}};
    const bool diagonal = mask == 0b1001 || mask == 0b0110;
    const auto board = Solve(rows);
    EXPECT_EQ(board.Solved(), !diagonal) << rows[0] << "/" << rows[1];
    EXPECT_EQ(board.rounds, diagonal ? 0 : 1) << rows[0] << "/" << rows[1];
    EXPECT_EQ(board.settledInFirstRound, diagonal ? 0 : 4) << rows[0] << "/" << rows[1];
    if (!diagonal) {
      EXPECT_EQ(levelgen::DifficultyOf(board).Figure(), "1.00") << rows[0] << "/" << rows[1];
    }
  }
}

// ----------------------------------------------------------------------------
// The figure's text

TEST(Difficulty, TheFigureRoundsItsHundredthsHalfUpAndReadsBack) {
  struct Case { levelgen::Difficulty d; int hundredths; const char* text; int percent; } cases[] = {
      {{1, 25, 25}, 100, "1.00", 100},
      {{2, 9, 7}, 222, "2.22", 77},
      {{1, 8, 7}, 113, "1.13", 87},      // an eighth open: 12.5 hundredths up to 13
      {{1, 200, 199}, 101, "1.01", 99},  // half a hundredth up
      {{1, 201, 200}, 100, "1.00", 99},  // under half a hundredth down
      {{15, 225, 34}, 1585, "15.85", 15},
      {{3, 10, 0}, 400, "4.00", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.d.Hundredths(), c.hundredths) << c.text;
    EXPECT_EQ(c.d.Figure(), c.text);
    EXPECT_EQ(c.d.FirstRoundPercent(), c.percent) << c.text;
    EXPECT_EQ(levelgen::ParseFigure(c.text), c.hundredths) << c.text;
  }
  for (const char* bad : {"", "2", "2.2", "2.222", "x.22", "-1.00", "2,22"})
    EXPECT_EQ(levelgen::ParseFigure(bad), -1) << bad;
}

TEST(Difficulty, TheBuildsLineNamesTheLevelAndCarriesTheFigure) {
  std::string error;
  auto source = levelgen::ParseLevelSource("title hook\n##.\n.#.\n...\n", "s", &error);
  ASSERT_TRUE(source) << error;
  levelgen::Difficulty d;
  ASSERT_EQ(levelgen::CheckLevel(*source, nullptr, &d), "");
  EXPECT_EQ(levelgen::LevelName("/src/assets/levels/pack03/08.txt"), "pack03/08");
  const std::string line = levelgen::DifficultyLine("pack03/08", *source, d);
  EXPECT_EQ(line, "pack03/08 3x3 difficulty 2.22: 2 rounds, 77% settled in round one (hook)");
  EXPECT_EQ(levelgen::FigureOfLine(line), 222);
  EXPECT_EQ(levelgen::FigureOfLine("pack03/08 3x3 difficulty 1.00: 1 round, 100% settled in round one (x)"), 100);
  EXPECT_EQ(levelgen::FigureOfLine("pack03/08 3x3: 2 rounds"), -1);
}

// ----------------------------------------------------------------------------
// Blank lines

TEST(LevelFile, BoardsFromFifteenByFifteenMayLeaveAFifthOfTheirLinesBlank) {
  // A board painted solid but for its first `blankRows` rows and `blankColumns` columns.
  const auto board = [](int columns, int rows, int blankRows, int blankColumns) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) text += r >= blankRows && c >= blankColumns ? '#' : '.';
      text += '\n';
    }
    return text;
  };
  struct Case { int columns, rows, blankRows, blankColumns; std::string reason; } cases[] = {
      {15, 15, 3, 3, ""},
      {15, 15, 4, 0, "4 of the 15 rows are blank, more than the fifth (3) a board of 15 x 15 and up may leave blank"},
      {15, 15, 0, 4, "4 of the 15 columns are blank, more than the fifth (3) a board of 15 x 15 and up may leave blank"},
      {25, 20, 4, 5, ""},
      {25, 20, 5, 5, "5 of the 20 rows are blank, more than the fifth (4) a board of 15 x 15 and up may leave blank"},
      {20, 25, 4, 5, "5 of the 20 columns are blank, more than the fifth (4) a board of 15 x 15 and up may leave blank"},
      // Smaller boards are not limited: a 10 x 10 or a 14-row board may have any number.
      {10, 10, 6, 6, ""},
      {20, 14, 7, 9, ""},
  };
  for (const auto& c : cases) {
    std::string error;
    auto source = levelgen::ParseLevelSource("title band\n\n" + board(c.columns, c.rows, c.blankRows, c.blankColumns),
                                             "s", &error);
    ASSERT_TRUE(source) << error;
    EXPECT_EQ(levelgen::BlankRows(*source), c.blankRows);
    EXPECT_EQ(levelgen::BlankColumns(*source), c.blankColumns);
    int line = 0;
    EXPECT_EQ(levelgen::CheckLevel(*source, &line), c.reason) << c.columns << "x" << c.rows;
    EXPECT_EQ(line, 3);
  }
}

// ----------------------------------------------------------------------------
// The report

TEST(Report, OneRowPerSourceByPackAndLevelWithTheFigureAndReasonsBelowTheirRows) {
  const auto dir = std::filesystem::temp_directory_path() / ("levelgen_report_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const auto write = [&](const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  };
  write("pack02/01.txt", "title plus\n..#..\n..#..\n#####\n..#..\n..#..\n");
  write("pack01/02.txt", "title chain\n..##\n##..\n#...\n");
  write("pack01/01.txt", "title hook\n##.\n.#.\n...\n");
  write("pack01/notes.md", "not a source\n");
  bool failed = true;
  std::string table = levelgen::ReportTable(dir.string(), &failed);
  EXPECT_FALSE(failed) << table;
  const size_t a = table.find("pack01/01"), b = table.find("pack01/02"), c = table.find("pack02/01");
  ASSERT_NE(a, std::string::npos) << table;
  ASSERT_NE(b, std::string::npos) << table;
  ASSERT_NE(c, std::string::npos) << table;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  const auto row = [&](size_t at) { return table.substr(at, table.find('\n', at) - at); };
  EXPECT_EQ(row(a), "pack01/01      3x3         1     1      2       77%       2.22  hook");
  EXPECT_EQ(row(b), "pack01/02      4x3         0     0      3        8%       3.92  chain");
  EXPECT_EQ(row(c), "pack02/01      5x5         0     0      1      100%       1.00  plus");
  EXPECT_EQ(table.find("notes"), std::string::npos);

  // The diagonal cannot ship: its row, then its reason, and the run fails.
  write("pack01/03.txt", "title diagonal\n#.\n.#\n");
  table = levelgen::ReportTable(dir.string(), &failed);
  EXPECT_TRUE(failed);
  const size_t d = table.find("pack01/03");
  ASSERT_NE(d, std::string::npos) << table;
  EXPECT_EQ(table.substr(table.find('\n', d) + 1, 60),
            "  ! not solvable by line logic alone (it needs a guess or ha");
  std::filesystem::remove_all(dir);
}

} // namespace
