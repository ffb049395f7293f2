// levelgen: turns a picture source (assets/levels/PACK/NN.txt) into the level file the game
// loads, after proving that line logic alone solves it, and tells how hard the proof found it
// (on standard output and, when asked, in a file of its own); makes a pack's level grid; and
// lists every level of a folder of packs with its difficulty.
//
//   levelgen level SOURCE.txt OUT.xml [DIFFICULTY.txt]
//   levelgen pages GRID_TEMPLATE.xml COUNT OUT.xml
//   levelgen --report FOLDER
#include "tools/levelgen/BoardFit.h"
#include "tools/levelgen/LevelFile.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/levelgen/Report.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

bool ReadText(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

int Level(const char* sourcePath, const char* outPath, const char* difficultyPath) {
  std::string text, error;
  if (!ReadText(sourcePath, &text)) {
    std::fprintf(stderr, "levelgen: cannot read %s\n", sourcePath);
    return 1;
  }
  auto source = levelgen::ParseLevelSource(text, sourcePath, &error);
  if (!source) {
    std::fprintf(stderr, "levelgen: %s\n", error.c_str());
    return 1;
  }
  auto fit = levelgen::FitBoard(source->columns, source->rows, source->blockColumns, source->blockRows,
                                source->cellSize, &error);
  if (!fit) {
    std::fprintf(stderr, "levelgen: %s:%d: %s\n", sourcePath, source->pictureLine, error.c_str());
    return 1;
  }
  int line = 0;
  levelgen::Difficulty difficulty;
  const std::string why = levelgen::CheckLevel(*source, &line, &difficulty);
  if (!why.empty()) {
    std::fprintf(stderr, "levelgen: %s:%d: %s", sourcePath, line, why.c_str());
    if (why.back() != '\n') std::fputc('\n', stderr);
    return 1;
  }
  if (!levelgen::WriteFileAtomically(outPath, levelgen::LevelXml(*source, *fit), &error)) {
    std::fprintf(stderr, "levelgen: %s\n", error.c_str());
    return 1;
  }
  const std::string report = levelgen::DifficultyLine(levelgen::LevelName(sourcePath), *source, difficulty) + "\n";
  std::fputs(report.c_str(), stdout);
  if (difficultyPath != nullptr && !levelgen::WriteFileAtomically(difficultyPath, report, &error)) {
    std::fprintf(stderr, "levelgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int Report(const char* folder) {
  bool failed = false;
  const std::string table = levelgen::ReportTable(folder, &failed);
  std::fputs(table.c_str(), stdout);
  return failed ? 1 : 0;
}

int Pages(const char* templatePath, const char* countText, const char* outPath) {
  std::string text, error;
  int count = 0;
  auto [end, ec] = std::from_chars(countText, countText + std::strlen(countText), count);
  if (ec != std::errc() || *end != '\0' || count < 0) {
    std::fprintf(stderr, "levelgen: \"%s\" is not a level count\n", countText);
    return 2;
  }
  if (!ReadText(templatePath, &text)) {
    std::fprintf(stderr, "levelgen: cannot read %s\n", templatePath);
    return 1;
  }
  const std::string pages = levelgen::PagesXml(text, count);
  if (pages.empty()) {
    std::fprintf(stderr, "levelgen: %s: no <level> cell to repeat\n", templatePath);
    return 1;
  }
  if (!levelgen::WriteFileAtomically(outPath, pages, &error)) {
    std::fprintf(stderr, "levelgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "level") == 0)
    return Level(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
  if (argc == 3 && std::strcmp(argv[1], "--report") == 0) return Report(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "pages") == 0) return Pages(argv[2], argv[3], argv[4]);
  std::fprintf(stderr,
               "usage: levelgen level SOURCE.txt OUT.xml [DIFFICULTY.txt]\n"
               "       levelgen pages GRID_TEMPLATE.xml COUNT OUT.xml\n"
               "       levelgen --report FOLDER\n");
  return 2;
}
