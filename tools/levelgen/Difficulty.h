#pragma once
// How hard a level plays, from what the solver found while proving it: the rounds it needed
// and how much of the board the first round settled. The figure is the rounds plus the share
// of cells still open after the first round, so a board settled in one round scores 1.00 and
// each further round adds one; it is kept in hundredths so every build prints the same text.
#include "tools/levelgen/LineSolver.h"

#include <string>

namespace levelgen {

struct Difficulty {
  int rounds = 0;
  int cells = 0;
  int settledInFirstRound = 0;

  // rounds + (cells - settledInFirstRound) / cells, in hundredths, rounded half up.
  int Hundredths() const;
  // The figure as "R.HH".
  std::string Figure() const;
  // Settled share of the first round in whole percent, rounded down (100 only when all).
  int FirstRoundPercent() const;
};

Difficulty DifficultyOf(const Board& board);

// Reads a figure written by Figure() back into hundredths; -1 when the text is no figure.
int ParseFigure(const std::string& text);

} // namespace levelgen
