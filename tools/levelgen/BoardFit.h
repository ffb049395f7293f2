#pragma once
// Where a board goes on the 1024 x 768 screen: the cell size and the board's centre, so that
// the board, its block gaps and both clue strips fit right of the level's controls. It
// depends only on the grid and block sizes, so every level of a size sits the same way.
#include <optional>
#include <string>

namespace levelgen {

// The screen and the part of it the board and its clues may use (the controls, error panel
// and coin label keep the column left of it).
constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kAreaLeft = 224, kAreaTop = 16, kAreaRight = 1008, kAreaBottom = 752;
// Gap between blocks and around the board ("shiftBlock" is its negative).
constexpr int kBlockGap = 2;
// Distance between two clue numbers of a line in the left and the top strip (the panels'
// "interval" in the gameplay resource "numbers"), and the strips' margin at the board.
constexpr int kClueStepLeft = 22, kClueStepTop = 20, kClueMargin = 8;
constexpr int kMaxCell = 48, kMinCell = 14;
// Thickness of the clue strips the board's surroundings draw beside and above the board
// (the ears' "size" in the gameplay resource "ambient"); a strip is never thinner.
constexpr int kEarThickness = 192;

// How many clues a strip across lines of this length holds.
int ClueSlots(int length);

struct BoardFit {
  int cell = 0;              // width and height of a cell in pixels
  int width = 0, height = 0; // the board with its block gaps
  double centreX = 0, centreY = 0;
  int leftStrip = 0, topStrip = 0;  // thickness of the clue strips
};

// Geometry of the board as the board layout derives it: BX = ceil(C / bw) blocks, each
// bw * cell wide, and the gaps. forcedCell 0 picks the largest cell that fits; a forced cell
// below kMinCell is refused like one that does not fit.
std::optional<BoardFit> FitBoard(int columns, int rows, int blockColumns, int blockRows, int forcedCell,
                                 std::string* error);

} // namespace levelgen
