#include "tools/levelgen/BoardFit.h"

#include <algorithm>

namespace levelgen {

int ClueSlots(int length) { return length / 4 + 2; }

namespace {

int Extent(int lines, int block, int cell) {
  const int blocks = (lines + block - 1) / block;
  return block * cell * blocks + (blocks + 1) * kBlockGap;
}

} // namespace

std::optional<BoardFit> FitBoard(int columns, int rows, int blockColumns, int blockRows, int forcedCell,
                                 std::string* error) {
  BoardFit fit;
  // Row clues stand left of the board, column clues above it, on strips that fade out over
  // their whole thickness: the board keeps room for the strips, not only for the numbers.
  fit.leftStrip = std::max(ClueSlots(columns) * kClueStepLeft + kClueMargin, kEarThickness);
  fit.topStrip = std::max(ClueSlots(rows) * kClueStepTop + kClueMargin, kEarThickness);
  const int areaWidth = kAreaRight - kAreaLeft, areaHeight = kAreaBottom - kAreaTop;
  auto fits = [&](int cell) {
    return fit.leftStrip + Extent(columns, blockColumns, cell) <= areaWidth &&
           fit.topStrip + Extent(rows, blockRows, cell) <= areaHeight;
  };
  if (forcedCell > 0) {
    if (forcedCell < kMinCell) {
      *error = "cells of " + std::to_string(forcedCell) + " px, smaller than the " + std::to_string(kMinCell) +
               " px a cell needs to be hit and read";
      return std::nullopt;
    }
    if (!fits(forcedCell)) {
      *error = "cells of " + std::to_string(forcedCell) + " px make the board with its clues " +
               std::to_string(fit.leftStrip + Extent(columns, blockColumns, forcedCell)) + " x " +
               std::to_string(fit.topStrip + Extent(rows, blockRows, forcedCell)) + " px, more than the " +
               std::to_string(areaWidth) + " x " + std::to_string(areaHeight) + " px beside the controls";
      return std::nullopt;
    }
    fit.cell = forcedCell;
  } else {
    for (int cell = kMaxCell; cell >= kMinCell && fit.cell == 0; --cell)
      if (fits(cell)) fit.cell = cell;
    if (fit.cell == 0) {
      *error = "a " + std::to_string(columns) + " x " + std::to_string(rows) + " board in blocks of " +
               std::to_string(blockColumns) + " x " + std::to_string(blockRows) + " does not fit beside the controls with cells of " +
               std::to_string(kMinCell) + " px or more";
      return std::nullopt;
    }
  }
  fit.width = Extent(columns, blockColumns, fit.cell);
  fit.height = Extent(rows, blockRows, fit.cell);
  // Board and strips centred in the area, the board to the right of and below its strips.
  const int left = kAreaLeft + (areaWidth - fit.leftStrip - fit.width) / 2 + fit.leftStrip;
  const int top = kAreaTop + (areaHeight - fit.topStrip - fit.height) / 2 + fit.topStrip;
  fit.centreX = left + fit.width * 0.5;
  fit.centreY = top + fit.height * 0.5;
  return fit;
}

} // namespace levelgen
