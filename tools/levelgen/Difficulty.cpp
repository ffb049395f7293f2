/*
 * Turns the solver's counts into a difficulty figure in integer hundredths, prints it, and parses
 * such text back.
 */
#include "tools/levelgen/Difficulty.h"

#include <cstdio>

namespace levelgen {

int Difficulty::Hundredths() const {
  if (cells <= 0) return rounds * 100;
  const int open = cells - settledInFirstRound;
  // Adding half the divisor rounds half up: 1 open cell of 8 gives (200 + 8) / 16 = 13.
  return rounds * 100 + (open * 200 + cells) / (2 * cells);
}

std::string Difficulty::Figure() const {
  const int h = Hundredths();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.%02d", h / 100, h % 100);
  return buf;
}

int Difficulty::FirstRoundPercent() const { return cells <= 0 ? 0 : settledInFirstRound * 100 / cells; }

Difficulty DifficultyOf(const Board& board) {
  return {board.rounds, board.columns * board.rows, board.settledInFirstRound};
}

int ParseFigure(const std::string& text) {
  int whole = 0, hundredths = 0;
  char tail = 0;
  if (text.size() < 4 || text[text.size() - 3] != '.') return -1;
  // tail matches only when something follows the digits, making three conversions, which is
  // refused.
  if (std::sscanf(text.c_str(), "%d.%2d%c", &whole, &hundredths, &tail) != 2 || whole < 0) return -1;
  return whole * 100 + hundredths;
}

} // namespace levelgen
