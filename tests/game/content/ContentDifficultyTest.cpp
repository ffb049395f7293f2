// Checks of how hard the shipped levels play: the figure the level tool printed for each level
// is the one its built file gives; within a pack the levels of one board size go from the
// lowest figure to the highest; pack medians never fall and no level after a pack's fourth
// is easier than half its pack's median; the tutorial stays the easiest; big boards leave at
// most a fifth of their rows and columns blank. Each rule is also shown failing on levels made
// to break it.
#include "ContentFiles.h"
#include "tools/levelgen/Difficulty.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/levelgen/LineSolver.h"
#include "tools/levelgen/Report.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One level as the checks see it: its picture and the figure recomputed from it, and the
// line the build printed for it.
struct Level {
  std::string where;  // "PACK/NN"
  int columns = 0, rows = 0;
  std::vector<bool> picture;  // row-major, painted = true
  int figure = 0;             // hundredths, recomputed
  std::string printed;        // the build's line; empty when there is none
};

struct Pack {
  std::string name;
  std::vector<Level> levels;  // in play order
  bool Tutorial() const { return name.rfind("tutorial", 0) == 0; }
};

int FigureOf(const std::vector<bool>& picture, int columns, int rows) {
  const auto board = levelgen::SolveBoard(levelgen::RowClues(picture, columns, rows),
                                          levelgen::ColumnClues(picture, columns, rows));
  return levelgen::DifficultyOf(board).Hundredths();
}

std::string Hundredths(int h) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.%02d", h / 100, h % 100);
  return buf;
}

// The median of a pack's figures (the mean of the middle two for an even count), in hundredths.
double Median(const Pack& pack) {
  std::vector<int> f;
  for (const auto& l : pack.levels) f.push_back(l.figure);
  std::sort(f.begin(), f.end());
  if (f.empty()) return 0;
  const size_t n = f.size();
  return n % 2 == 1 ? f[n / 2] : (f[n / 2 - 1] + f[n / 2]) / 2.0;
}

// ----------------------------------------------------------------------------
// The rules, each answering what breaks it

std::vector<std::string> PrintedFigureFaults(const Pack& pack) {
  std::vector<std::string> out;
  for (const auto& l : pack.levels) {
    const int printed = levelgen::FigureOfLine(l.printed);
    if (printed < 0)
      out.push_back(l.where + ": the build printed no figure");
    else if (printed != l.figure)
      out.push_back(l.where + ": the build printed " + Hundredths(printed) + ", its level file gives " +
                    Hundredths(l.figure));
  }
  return out;
}

// Within a run of levels of one board size, each is at least as hard as the one before it.
std::vector<std::string> OrderFaults(const Pack& pack) {
  std::vector<std::string> out;
  for (size_t i = 1; i < pack.levels.size(); ++i) {
    const Level& a = pack.levels[i - 1];
    const Level& b = pack.levels[i];
    if (a.columns == b.columns && a.rows == b.rows && b.figure < a.figure)
      out.push_back(b.where + " (" + Hundredths(b.figure) + ") is easier than " + a.where + " (" +
                    Hundredths(a.figure) + ") before it on the same size");
  }
  return out;
}

// Normal packs in play order: no median below the one before it, and from the fifth level on
// none easier than half its pack's median.
std::vector<std::string> MedianFaults(const std::vector<Pack>& packs) {
  std::vector<std::string> out;
  double previous = 0;
  std::string previousName;
  for (const auto& pack : packs) {
    if (pack.Tutorial()) continue;
    const double median = Median(pack);
    if (!previousName.empty() && median < previous)
      out.push_back(pack.name + "'s median " + std::to_string(median / 100) + " is below " + previousName + "'s " +
                    std::to_string(previous / 100));
    for (size_t i = 4; i < pack.levels.size(); ++i)
      if (pack.levels[i].figure * 2 < median)
        out.push_back(pack.levels[i].where + " (" + Hundredths(pack.levels[i].figure) +
                      ") is easier than half its pack's median " + std::to_string(median / 100));
    previous = median;
    previousName = pack.name;
  }
  return out;
}

// The tutorial is the easiest pack: its median below every normal pack's, and none of its
// levels harder than the hardest of the first normal pack.
std::vector<std::string> TutorialFaults(const std::vector<Pack>& packs) {
  std::vector<std::string> out;
  const Pack* first = nullptr;
  for (const auto& p : packs)
    if (!p.Tutorial() && first == nullptr) first = &p;
  if (first == nullptr) return {"no normal pack"};
  int hardest = 0;
  for (const auto& l : first->levels) hardest = std::max(hardest, l.figure);
  for (const auto& tutorial : packs) {
    if (!tutorial.Tutorial()) continue;
    for (const auto& p : packs)
      if (!p.Tutorial() && Median(tutorial) >= Median(p))
        out.push_back(tutorial.name + "'s median is not below " + p.name + "'s");
    for (const auto& l : tutorial.levels)
      if (l.figure > hardest)
        out.push_back(l.where + " (" + Hundredths(l.figure) + ") is harder than every level of " + first->name);
  }
  return out;
}

// Boards of 15 x 15 and up: blank rows and blank columns each at most a fifth of their count.
std::vector<std::string> BlankLineFaults(const Pack& pack) {
  std::vector<std::string> out;
  for (const auto& l : pack.levels) {
    if (l.columns < 15 || l.rows < 15) continue;
    int blankRows = 0, blankColumns = 0;
    for (int r = 0; r < l.rows; ++r) {
      bool painted = false;
      for (int c = 0; c < l.columns; ++c) painted = painted || l.picture[static_cast<size_t>(r) * l.columns + c];
      blankRows += painted ? 0 : 1;
    }
    for (int c = 0; c < l.columns; ++c) {
      bool painted = false;
      for (int r = 0; r < l.rows; ++r) painted = painted || l.picture[static_cast<size_t>(r) * l.columns + c];
      blankColumns += painted ? 0 : 1;
    }
    if (blankRows * 5 > l.rows)
      out.push_back(l.where + ": " + std::to_string(blankRows) + " of " + std::to_string(l.rows) + " rows blank");
    if (blankColumns * 5 > l.columns)
      out.push_back(l.where + ": " + std::to_string(blankColumns) + " of " + std::to_string(l.columns) +
                    " columns blank");
  }
  return out;
}

std::string Joined(const std::vector<std::string>& faults) {
  std::string out;
  for (const auto& f : faults) out += f + "\n";
  return out;
}

// ----------------------------------------------------------------------------
// The shipped levels

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every pack of the built Resources in play order (normal packs, then tutorials, each by
// name), its levels by file name, with the line the build printed for each.
std::vector<Pack> ShippedPacks() {
  const fs::path resources = content::ResourcesDir();
  // Where the content build keeps each level's printed line.
  const fs::path printed = fs::path(KAVRO_BINARY_DIR) / "assets" / "work" / "levels";
  std::vector<Pack> out;
  for (bool tutorial : {false, true}) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(resources)) {
      const std::string n = e.path().filename().string();
      if (e.is_directory() && (tutorial ? n.rfind("tutorial", 0) == 0 : n.rfind("pack", 0) == 0)) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
      Pack pack{name, {}};
      std::vector<fs::path> files;
      for (const auto& e : fs::directory_iterator(resources / name))
        if (e.is_regular_file() && e.path().extension() == ".xml") files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        Level level;
        level.where = name + "/" + file.stem().string();
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str())) {
          ADD_FAILURE() << level.where << " does not parse";
          continue;
        }
        std::sscanf(doc.document_element().child("settings").attribute("grid").value(), "%d %d", &level.columns,
                    &level.rows);
        for (pugi::xml_node e : doc.document_element().child("gElements").children())
          level.picture.push_back(std::string(e.attribute("type").value()) == "100");
        if (level.picture.size() != static_cast<size_t>(level.columns) * level.rows) {
          ADD_FAILURE() << level.where << " holds " << level.picture.size() << " cells";
          continue;
        }
        level.figure = FigureOf(level.picture, level.columns, level.rows);
        const std::string line = ReadText(printed / name / (file.stem().string() + ".txt"));
        level.printed = line.substr(0, line.find('\n'));
        pack.levels.push_back(level);
      }
      out.push_back(pack);
    }
  }
  return out;
}

class ContentDifficulty : public ::testing::Test {
protected:
  static void SetUpTestSuite() { packs_ = new std::vector<Pack>(ShippedPacks()); }
  static void TearDownTestSuite() {
    delete packs_;
    packs_ = nullptr;
  }
  static const std::vector<Pack>& Packs() { return *packs_; }
  static std::vector<Pack>* packs_;
};
std::vector<Pack>* ContentDifficulty::packs_ = nullptr;

TEST_F(ContentDifficulty, TheFigureEachLevelsBuildPrintedIsTheOneItsFileGives) {
  ASSERT_GE(Packs().size(), 2u);
  for (const auto& pack : Packs()) {
    ASSERT_FALSE(pack.levels.empty()) << pack.name;
    EXPECT_EQ(Joined(PrintedFigureFaults(pack)), "") << pack.name;
  }
}

TEST_F(ContentDifficulty, WithinEachSizeOfAPackLevelsGoFromEasiestToHardest) {
  for (const auto& pack : Packs()) EXPECT_EQ(Joined(OrderFaults(pack)), "") << pack.name;
}

TEST_F(ContentDifficulty, PackMediansNeverFallAndNoLaterLevelIsEasierThanHalfItsPacksMedian) {
  EXPECT_EQ(Joined(MedianFaults(Packs())), "");
}

TEST_F(ContentDifficulty, TheTutorialStaysTheEasiestPack) { EXPECT_EQ(Joined(TutorialFaults(Packs())), ""); }

TEST_F(ContentDifficulty, NoBigBoardLeavesMoreThanAFifthOfItsLinesBlank) {
  for (const auto& pack : Packs()) EXPECT_EQ(Joined(BlankLineFaults(pack)), "") << pack.name;
}

// ----------------------------------------------------------------------------
// The rules on levels made to break them

// A level from picture rows, as the build would make it (its printed line from the tool).
Level Made(const std::string& where, const std::vector<std::string>& rows) {
  std::string text = "title " + where + "\n";
  for (const auto& r : rows) text += r + "\n";
  std::string error;
  auto source = levelgen::ParseLevelSource(text, where, &error);
  EXPECT_TRUE(source) << error;
  Level l;
  l.where = where;
  l.columns = source->columns;
  l.rows = source->rows;
  l.picture = source->picture;
  l.figure = FigureOf(l.picture, l.columns, l.rows);
  const auto board = levelgen::SolveBoard(levelgen::RowClues(l.picture, l.columns, l.rows),
                                          levelgen::ColumnClues(l.picture, l.columns, l.rows));
  l.printed = levelgen::DifficultyLine(where, *source, levelgen::DifficultyOf(board));
  return l;
}

// Known figures: 1.00 (settled in round one), 2.22 (two rounds), 3.92 (three).
const std::vector<std::string> kEasy = {"#..", "##.", "###"};
const std::vector<std::string> kTwoRounds = {"##.", ".#.", "..."};
const std::vector<std::string> kThreeRounds = {"..##", "##..", "#..."};

TEST(ContentDifficultyRules, APrintedFigureThatDiffersFromTheFileIsNamed) {
  Pack pack{"pack01", {Made("pack01/01", kTwoRounds), Made("pack01/02", kEasy)}};
  ASSERT_EQ(pack.levels[0].figure, 222);
  EXPECT_EQ(Joined(PrintedFigureFaults(pack)), "");
  pack.levels[0].printed = "pack01/01 3x3 difficulty 2.23: 2 rounds, 77% settled in round one (x)";
  pack.levels[1].printed = "";
  EXPECT_EQ(Joined(PrintedFigureFaults(pack)),
            "pack01/01: the build printed 2.23, its level file gives 2.22\npack01/02: the build printed no figure\n");
}

TEST(ContentDifficultyRules, AnEasierLevelAfterAHarderOneOfTheSameSizeIsNamed) {
  const Pack ordered{"pack01", {Made("pack01/01", kEasy), Made("pack01/02", kTwoRounds)}};
  EXPECT_EQ(Joined(OrderFaults(ordered)), "");
  const Pack swapped{"pack01", {Made("pack01/01", kTwoRounds), Made("pack01/02", kEasy)}};
  EXPECT_EQ(Joined(OrderFaults(swapped)), "pack01/02 (1.00) is easier than pack01/01 (2.22) before it on the same size\n");
  // A new size starts a new run: an easy 4 x 3 after a harder 3 x 3 is in order.
  const Pack sizes{"pack01", {Made("pack01/01", kTwoRounds), Made("pack01/02", {"####", "#...", "####"})}};
  EXPECT_EQ(sizes.levels[1].figure, 100);
  EXPECT_EQ(Joined(OrderFaults(sizes)), "");
}

TEST(ContentDifficultyRules, AFallingMedianAndALateLevelBelowHalfTheMedianAreNamed) {
  // Medians 2.22 then 3.92: rising, fine; the other way round the second falls.
  const Pack easier{"pack01", {Made("pack01/01", kTwoRounds), Made("pack01/02", kTwoRounds)}};
  const Pack harder{"pack02", {Made("pack02/01", kThreeRounds), Made("pack02/02", kThreeRounds)}};
  EXPECT_EQ(Joined(MedianFaults({easier, harder})), "");
  Pack first = harder, fallen = easier;
  first.name = "pack01";
  fallen.name = "pack02";
  EXPECT_EQ(Joined(MedianFaults({first, fallen})), "pack02's median 2.220000 is below pack01's 3.920000\n");
  // Six levels of median 3.92: a 1.00 is below half of it; allowed among the first four only.
  Pack late{"pack01", {}};
  for (int i = 0; i < 6; ++i) late.levels.push_back(Made("pack01/0" + std::to_string(i + 1), kThreeRounds));
  late.levels[3] = Made("pack01/04", kEasy);
  EXPECT_EQ(Joined(MedianFaults({late})), "");
  late.levels[3] = Made("pack01/04", kThreeRounds);
  late.levels[4] = Made("pack01/05", kEasy);
  EXPECT_EQ(Joined(MedianFaults({late})), "pack01/05 (1.00) is easier than half its pack's median 3.920000\n");
}

TEST(ContentDifficultyRules, ATutorialHarderThanThePacksIsNamed) {
  const Pack normal{"pack01", {Made("pack01/01", kEasy), Made("pack01/02", kTwoRounds), Made("pack01/03", kTwoRounds)}};
  const Pack easy{"tutorial01", {Made("tutorial01/01", kEasy), Made("tutorial01/02", kEasy)}};
  EXPECT_EQ(Joined(TutorialFaults({normal, easy})), "");
  const Pack hard{"tutorial01", {Made("tutorial01/01", kEasy), Made("tutorial01/02", kThreeRounds)}};
  EXPECT_EQ(Joined(TutorialFaults({normal, hard})),
            "tutorial01's median is not below pack01's\ntutorial01/02 (3.92) is harder than every level of pack01\n");
}

TEST(ContentDifficultyRules, ABigBoardWithTooManyBlankLinesIsNamedWithItsCounts) {
  // 15 x 15, painted solid below its first `blank` rows and right of its first `blank` columns.
  const auto board = [](int blank) {
    std::vector<std::string> rows;
    for (int r = 0; r < 15; ++r) {
      std::string row;
      for (int c = 0; c < 15; ++c) row += r >= blank && c >= blank ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  };
  EXPECT_EQ(Joined(BlankLineFaults({"pack03", {Made("pack03/01", board(3))}})), "");
  EXPECT_EQ(Joined(BlankLineFaults({"pack03", {Made("pack03/01", board(4))}})),
            "pack03/01: 4 of 15 rows blank\npack03/01: 4 of 15 columns blank\n");
  // Below 15 x 15 any number may be blank.
  const std::vector<std::string> small = {"....", "....", "...#"};
  EXPECT_EQ(Joined(BlankLineFaults({"pack01", {Made("pack01/01", small)}})), "");
}

} // namespace
