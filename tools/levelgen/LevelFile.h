#pragma once
// The level file the game loads: "settings" (board geometry, bonus count and the board's three
// sprites) and "gElements" (one cell per picture cell, row-major, type 100 painted or 101
// empty); and the level grid file of a pack.
#include "tools/levelgen/BoardFit.h"
#include "tools/levelgen/Difficulty.h"
#include "tools/levelgen/LevelSource.h"

#include <string>

namespace levelgen {

// The texture group of the board's pictures.
constexpr const char* kGameplayImages = "data/share/image/gui";

// The texture of a block picture: blocks of other sizes need pictures of their own.
std::string BlockTexture(int blockColumns, int blockRows);

std::string LevelXml(const LevelSource& source, const BoardFit& fit);

// "pages.xml" of a pack from a grid file holding one "level" cell: that cell repeated once per
// level. Empty when the template holds no "<level" ... "</level>" element.
std::string PagesXml(const std::string& gridTemplate, int levels);

// Blank rows and columns are free clues: on boards of 15 x 15 and up each may be at most a
// fifth of its count, so a board plays as large as it looks. Smaller boards are not limited.
bool BlankLinesLimited(int columns, int rows);
int BlankLineLimit(int length);
// The picture's rows and columns without a painted cell.
int BlankRows(const LevelSource& source);
int BlankColumns(const LevelSource& source);

// Why a level cannot ship: nothing to paint, more bonus cells than painted cells, clues that
// do not fit their strip, too many blank rows or columns, or a picture that line logic alone
// does not solve (the picture with its open cells as '?'). Empty when it can. line, when
// given, gets the source line the reason is about; difficulty, when given, gets what the
// solver's proof found (also for a picture it could not solve).
std::string CheckLevel(const LevelSource& source, int* line = nullptr, Difficulty* difficulty = nullptr);

// Writes beside the target and renames, so a failed run never leaves half a file.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error);

} // namespace levelgen
