// Picture sources, the board's place on the screen and the level file written from them.
#include "tools/levelgen/BoardFit.h"
#include "tools/levelgen/LevelFile.h"
#include "tools/levelgen/LevelSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

TEST(LevelSource, ReadsSettingsAndThePicture) {
  std::string error;
  auto src = levelgen::ParseLevelSource("title a cup\nblock 5 4\nbonuses 3\n\n##.\n.#.\n", "cup.txt", &error);
  ASSERT_TRUE(src) << error;
  EXPECT_EQ(src->title, "a cup");
  EXPECT_EQ(src->blockColumns, 5);
  EXPECT_EQ(src->blockRows, 4);
  EXPECT_EQ(src->bonuses, 3u);
  EXPECT_EQ(src->columns, 3);
  EXPECT_EQ(src->rows, 2);
  EXPECT_EQ(src->pictureLine, 5);
  EXPECT_TRUE(src->Painted(0, 0));
  // The arguments are column, then row: column 2 of "##." is the empty cell.
  EXPECT_FALSE(src->Painted(2, 0));
  EXPECT_TRUE(src->Painted(1, 1));
}

// The carriage return must not count as a cell, or the board would be two columns wide. A blank
// line after the picture is accepted, as only further text there is an error.
TEST(LevelSource, DefaultsAndWindowsLineEnds) {
  std::string error;
  auto src = levelgen::ParseLevelSource("#\r\n.\r\n\r\n", "a.txt", &error);
  ASSERT_TRUE(src) << error;
  EXPECT_EQ(src->columns, 1);
  EXPECT_EQ(src->rows, 2);
  EXPECT_EQ(src->blockColumns, 5);
  EXPECT_EQ(src->bonuses, 0u);
  EXPECT_EQ(src->cellSize, 0);
}

TEST(LevelSource, BadSourcesNameTheFileTheLineAndTheReason) {
  const std::string wide(31, '#');
  std::string tall;
  for (int i = 0; i < 31; ++i) tall += "#.\n";
  struct Case { std::string text, message; } cases[] = {
      {"###\n##\n", "p.txt:2: row of 2 cells, the first row has 3"},
      {"###\n####\n", "p.txt:2: row of 4 cells, the first row has 3"},
      {"bonuses 1\n#x#\n", "p.txt:2: character 'x' in column 2 is neither '#' (painted) nor '.' (empty)"},
      {"#.#\n# #\n", "p.txt:2: character ' ' in column 2 is neither '#' (painted) nor '.' (empty)"},
      {"title empty\n", "p.txt:1: no picture (rows of '#' and '.')"},
      {"", "p.txt:0: no picture (rows of '#' and '.')"},
      {wide + "\n", "p.txt:1: 31 columns, more than 30"},
      {tall, "p.txt:31: more than 30 rows"},
      {"block 0\n#\n", "p.txt:1: \"block\" takes one or two whole numbers from 1 to 30"},
      {"block 5 x\n#\n", "p.txt:1: \"block\" takes one or two whole numbers from 1 to 30"},
      {"bonuses -1\n#\n", "p.txt:1: \"bonuses\" takes one whole number from 0"},
      {"cell 20px\n#\n", "p.txt:1: \"cell\" takes one whole number of pixels"},
      {"colour red\n#\n", "p.txt:1: unknown setting \"colour\""},
      {"##\n\n##\n", "p.txt:3: text after the picture's end"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(levelgen::ParseLevelSource(c.text, "p.txt", &error)) << c.text;
    // The whole message is compared, because the file, the line and the reason are all part of
    // what a level's author reads.
    EXPECT_EQ(error, c.message) << c.text;
  }
}

// ----------------------------------------------------------------------------
// The board on the screen

TEST(BoardFit, EveryBoardSizeFitsBesideTheControlsAndLargerBoardsGetSmallerCells) {
  // Starts above the largest cell, so the first board passes the comparison even at kMaxCell.
  // Later boards may keep the same cell size but not get a larger one.
  int previous = levelgen::kMaxCell + 1;
  for (int side = 5; side <= 30; side += 5) {
    std::string error;
    auto fit = levelgen::FitBoard(side, side, 5, 5, 0, &error);
    ASSERT_TRUE(fit) << side << ": " << error;
    EXPECT_LE(fit->cell, previous) << side;
    previous = fit->cell;
    // The board as the board layout derives it: full blocks and a 2 px gap around each.
    const int blocks = (side + 4) / 5;
    // For a side of 15 there are (15 + 4) / 5 = 3 blocks, which gives 15 cells and 4 gaps, or 15 *
    // cell + 8 px.
    EXPECT_EQ(fit->width, 5 * fit->cell * blocks + (blocks + 1) * 2) << side;
    // The fit gives the board's centre, so its edges lie half a size away. The strips lie outside
    // the board at the left and the top, so only those two sides add them.
    const double left = fit->centreX - fit->width * 0.5, top = fit->centreY - fit->height * 0.5;
    EXPECT_GE(left - fit->leftStrip, levelgen::kAreaLeft) << side;
    EXPECT_LE(left + fit->width, levelgen::kAreaRight) << side;
    EXPECT_GE(top - fit->topStrip, levelgen::kAreaTop) << side;
    EXPECT_LE(top + fit->height, levelgen::kAreaBottom) << side;
  }
}

// Compared without a tolerance: equal input has to give the very same place, here for a board with
// unequal sides.
TEST(BoardFit, TheSameSizeAlwaysGetsTheSamePlace) {
  std::string error;
  auto a = levelgen::FitBoard(15, 20, 5, 5, 0, &error), b = levelgen::FitBoard(15, 20, 5, 5, 0, &error);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->cell, b->cell);
  EXPECT_EQ(a->centreX, b->centreX);
  EXPECT_EQ(a->centreY, b->centreY);
}

TEST(BoardFit, ACellSizeTooLargeForTheScreenIsRefusedWithTheSizes) {
  std::string error;
  // The fifth argument asks for a cell size, where the 0 used above leaves the choice to FitBoard.
  // Thirty cells of 40 px need 1200 px before gaps and strips, five need only 200.
  EXPECT_FALSE(levelgen::FitBoard(30, 30, 5, 5, 40, &error));
  EXPECT_NE(error.find("cells of 40 px"), std::string::npos) << error;
  EXPECT_TRUE(levelgen::FitBoard(5, 5, 5, 5, 40, &error)) << error;
  // Blocks of one cell: the gaps take the room that cells of 17 px would need.
  EXPECT_TRUE(levelgen::FitBoard(30, 30, 5, 5, 17, &error)) << error;
  // By the width rule above, blocks of five give 30 * 17 + 7 * 2 = 524 px, and blocks of one give
  // 30 * 17 + 31 * 2 = 572 px.
  EXPECT_FALSE(levelgen::FitBoard(30, 30, 1, 1, 17, &error));
  // Cells too small to hit are refused even where they fit.
  EXPECT_FALSE(levelgen::FitBoard(5, 5, 5, 5, levelgen::kMinCell - 1, &error));
  // The sizes are spelled out, so changing kMinCell means changing this text too. The next line
  // shows that the limit itself is still accepted.
  EXPECT_NE(error.find("cells of 13 px, smaller than the 14 px"), std::string::npos) << error;
  EXPECT_TRUE(levelgen::FitBoard(5, 5, 5, 5, levelgen::kMinCell, &error)) << error;
}

// ----------------------------------------------------------------------------
// Files written

TEST(LevelFile, CheckNamesCluesThatOverflowTheirStripAndOpenCells) {
  std::string error;
  auto ok = levelgen::ParseLevelSource(".#.#.\n#####\n#####\n.###.\n..#..\n", "heart", &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(levelgen::CheckLevel(*ok), "");
  // Each row and column has the single clue 1, which the other diagonal fits as well, so no line
  // settles a cell.
  auto diagonal = levelgen::ParseLevelSource("#.\n.#\n", "d", &error);
  ASSERT_TRUE(diagonal);
  EXPECT_EQ(levelgen::CheckLevel(*diagonal),
            "not solvable by line logic alone (it needs a guess or has more than one solution); 4 cells stay "
            "open ('?'):\n??\n??\n");
  // Ten cells hold four clues at most; five alternating runs are one too many.
  auto crowded = levelgen::ParseLevelSource("#.#.#.#.#.\n" + std::string(10, '#') + "\n", "c", &error);
  ASSERT_TRUE(crowded);
  EXPECT_EQ(levelgen::CheckLevel(*crowded), "row 1 has 5 clues, more than the 4 its strip holds");
}

// Each reason with the source line it is about: the row, the setting or the picture's start.
TEST(LevelFile, CheckNamesTheLineOfItsReason) {
  struct Case { std::string text, reason; int line; } cases[] = {
      {"title cup\n\n##.##.##.#\n#.#.#.#.#.\n", "row 2 has 5 clues, more than the 4 its strip holds", 4},
      {"bonuses 4\n\n#.\n.#\n", "\"bonuses\" 4 is more than the 2 painted cells", 1},
      {"bonuses 3\n#.\n.#\n", "\"bonuses\" 3 is more than the 2 painted cells", 1},
      {"title blank\nbonuses 0\n...\n...\n", "no painted cell: the level would have nothing to uncover", 3},
      {"bonuses 2\n\n#.\n.#\n", "not solvable by line logic alone (it needs a guess or has more than one solution); "
                                 "4 cells stay open ('?'):\n??\n??\n", 3},
      {"bonuses 2\n\n##\n.#\n", "", 3},
  };
  // The cases also fix the order of the checks. On the same diagonal, 3 bonuses are refused at the
  // setting's line, while 2 are allowed and the solver's reason follows at the picture's start.
  for (const auto& c : cases) {
    std::string error;
    auto src = levelgen::ParseLevelSource(c.text, "s", &error);
    ASSERT_TRUE(src) << error;
    // Starts at a value no source line has, so a check that leaves it untouched fails. A level
    // without fault still sets it to the picture's first line.
    int line = -1;
    EXPECT_EQ(levelgen::CheckLevel(*src, &line), c.reason) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
  }
}

TEST(LevelFile, CellsRowMajorWithTheirTypesAndTheSettingsOfTheBoard) {
  std::string error;
  auto src = levelgen::ParseLevelSource("bonuses 2\n#.\n.#\n##\n", "x", &error);
  ASSERT_TRUE(src);
  auto fit = levelgen::FitBoard(2, 3, 5, 5, 0, &error);
  ASSERT_TRUE(fit);
  const std::string xml = levelgen::LevelXml(*src, *fit);
  // The grid is written as columns, then rows: the picture is 2 wide and 3 high.
  EXPECT_NE(xml.find("grid=\"2 3\" block=\"5 5\" shiftBlock=\"-2 -2\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("bonuses=\"2\""), std::string::npos);
  // A painted cell is type 100 and an empty one 101, so the rows "#.", ".#" and "##" become 100
  // 101, 101 100 and 100 100.
  EXPECT_NE(xml.find("<e type=\"100\"/><e type=\"101\"/>\n\t\t<e type=\"101\"/><e type=\"100\"/>\n\t\t<e type=\"100\"/><e type=\"100\"/>"),
            std::string::npos) << xml;
  EXPECT_NE(xml.find("TEXTURE=\"data/share/image/gui block5x5.png\""), std::string::npos);
}

TEST(LevelFile, PagesRepeatTheTemplateCellOncePerLevel) {
  const std::string grid = "<pages cols=\"4\">\n\t<level size=\"1 1\">\n\t\t<GUI/>\n\t</level>\n</pages>\n";
  // The template holds one level and two are asked for, so the element appears twice, with its
  // indentation, inside the same pages element.
  EXPECT_EQ(levelgen::PagesXml(grid, 2),
            "<pages cols=\"4\">\n\t<level size=\"1 1\">\n\t\t<GUI/>\n\t</level>\n\t<level size=\"1 1\">\n\t\t<GUI/>\n\t</level>\n</pages>\n");
  // With no level element to repeat, the result is an empty string rather than the input
  // unchanged.
  EXPECT_EQ(levelgen::PagesXml("<pages/>", 3), "");
}

TEST(LevelFile, WritingReplacesTheFileWholeAndLeavesNothingAside) {
  // The process id keeps test programs running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("levelgen_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "01.xml").string();
  std::string error;
  ASSERT_TRUE(levelgen::WriteFileAtomically(path, "old", &error)) << error;
  // The second write meets an existing file and has to replace it, not append to it or refuse.
  ASSERT_TRUE(levelgen::WriteFileAtomically(path, "new", &error)) << error;
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "new");
  // The ".part" name beside the target must be gone once the write has succeeded.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  // A folder that is not there: an error, and no file.
  EXPECT_FALSE(levelgen::WriteFileAtomically((dir / "missing" / "02.xml").string(), "x", &error));
  // The message must come from the failed call, as both successful writes were given the same
  // string.
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(dir);
}

} // namespace
