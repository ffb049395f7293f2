#pragma once
// What the level tool tells about the levels it proves: one line per level as the content
// build makes it, and a table of every level of a folder of pack folders.
#include "tools/levelgen/Difficulty.h"
#include "tools/levelgen/LevelSource.h"

#include <string>

namespace levelgen {

// "PACK/NN" of a source path ".../PACK/NN.txt".
std::string LevelName(const std::string& sourcePath);

// "pack03/08 15x15 difficulty 4.39: 4 rounds, 61% settled in round one (clock)".
std::string DifficultyLine(const std::string& level, const LevelSource& source, const Difficulty& difficulty);

// The figure of a line DifficultyLine made, in hundredths; -1 when the line holds none.
int FigureOfLine(const std::string& line);

// Every PACK/NN.txt of the folder, packs and levels by name, one row each with its size,
// blank rows and columns, rounds, first-round share and figure. A source that cannot ship
// gets its reason instead and makes *failed true.
// Every PACK/NN.txt of the folder, packs and levels by name, one row each with its size,
// blank rows and columns, rounds, first-round share and figure. A source that cannot ship
// gets its reason on the line below its row and makes *failed true.
std::string ReportTable(const std::string& folder, bool* failed);

} // namespace levelgen
