/*
 * Names levels, writes and reads back the one-line difficulty summary, and builds the table for a
 * folder of packs. DifficultyLine and FigureOfLine share a text format, so the word "difficulty"
 * with its spaces and the colon after the figure must change in both. The table parses and checks
 * each source afresh, and a bad one sets the failure flag without stopping the rest.
 */
#include "tools/levelgen/Report.h"

#include "tools/levelgen/LevelFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace levelgen {

namespace fs = std::filesystem;

// ".../pack03/08.txt" gives "pack03/08"; a bare "08.txt" has no parent folder and gives "08".
std::string LevelName(const std::string& sourcePath) {
  const fs::path p(sourcePath);
  const std::string pack = p.parent_path().filename().string();
  return pack.empty() ? p.stem().string() : pack + "/" + p.stem().string();
}

std::string DifficultyLine(const std::string& level, const LevelSource& source, const Difficulty& difficulty) {
  return level + " " + std::to_string(source.columns) + "x" + std::to_string(source.rows) + " difficulty " +
         difficulty.Figure() + ": " + std::to_string(difficulty.rounds) +
         (difficulty.rounds == 1 ? " round, " : " rounds, ") + std::to_string(difficulty.FirstRoundPercent()) +
         "% settled in round one (" + source.title + ")";
}

int FigureOfLine(const std::string& line) {
  const std::string key = " difficulty ";
  const size_t at = line.find(key);
  if (at == std::string::npos) return -1;
  const size_t from = at + key.size();
  // The text between the key and the next colon goes to ParseFigure, "4.39" for instance; without
  // a colon the rest of the line goes.
  return ParseFigure(line.substr(from, line.find(':', from) - from));
}

std::string ReportTable(const std::string& folder, bool* failed) {
  *failed = false;
  std::vector<fs::path> sources;
  std::error_code ec;
  for (const auto& pack : fs::directory_iterator(folder, ec)) {
    if (!pack.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(pack.path()))
      if (file.is_regular_file() && file.path().extension() == ".txt") sources.push_back(file.path());
  }
  // A folder that can't be opened yields an end iterator, so the loop above is skipped and the
  // error surfaces here.
  if (ec) {
    *failed = true;
    return "cannot list " + folder + ": " + ec.message() + "\n";
  }
  // Directory order is unspecified, so sorting keeps the table the same from run to run.
  std::sort(sources.begin(), sources.end());
  std::ostringstream out;
  char row[256];
  std::snprintf(row, sizeof row, "%-14s %-7s %5s %5s %6s %9s %10s  %s\n", "level", "size", "blank", "", "rounds",
                "round one", "difficulty", "title");
  out << row;
  std::snprintf(row, sizeof row, "%-14s %-7s %5s %5s\n", "", "", "rows", "cols");
  out << row;
  for (const auto& path : sources) {
    const std::string name = LevelName(path.string());
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto source = ParseLevelSource(text.str(), path.string(), &error);
    if (!source) {
      *failed = true;
      out << name << "  " << error << '\n';
      // An unparsed source has no size or title to fill a row with.
      continue;
    }
    Difficulty difficulty;
    const std::string why = CheckLevel(*source, nullptr, &difficulty);
    const std::string size = std::to_string(source->columns) + "x" + std::to_string(source->rows);
    std::snprintf(row, sizeof row, "%-14s %-7s %5d %5d %6d %8d%% %10s  %s\n", name.c_str(), size.c_str(),
                  BlankRows(*source), BlankColumns(*source), difficulty.rounds, difficulty.FirstRoundPercent(),
                  difficulty.Figure().c_str(), source->title.c_str());
    out << row;
    // The reason on a line of its own: the figure above is what the solver got that far.
    if (!why.empty()) {
      *failed = true;
      // Only the first line of a longer reason is kept.
      out << "  ! " << why.substr(0, why.find('\n')) << '\n';
    }
  }
  return out.str();
}

} // namespace levelgen
