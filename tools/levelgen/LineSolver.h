#pragma once
// Line logic for nonograms: the clues of a line, the cells every placement of a line's clues
// agrees on, and the whole board solved line by line until nothing changes. A board that ends
// with every cell known is solvable without guessing and has exactly one solution.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace levelgen {

enum class Cell : uint8_t { Unknown, Painted, Empty };

using Clues = std::vector<int>;

// Lengths of the runs of painted cells, in order; an empty line has no clues.
Clues CluesOf(const std::vector<bool>& line);

// Narrows a line: cells that are painted in every placement of the clues that agrees with the
// known cells become Painted, those empty in every such placement become Empty. Answers false
// (line untouched) when no placement agrees with the known cells.
bool SolveLine(const Clues& clues, std::vector<Cell>& line);

struct Board {
  int columns = 0, rows = 0;
  std::vector<Cell> cells;  // row-major
  bool contradiction = false;
  // Rounds (passes over every row, then every column) in which a cell became known, and how
  // many cells were known at the end of the first.
  int rounds = 0;
  int settledInFirstRound = 0;

  Cell At(int column, int row) const { return cells[static_cast<size_t>(row) * columns + column]; }
  bool Solved() const;
};

// Solves from the clues alone in rounds: each round narrows every row, top to bottom, then
// every column, left to right, each with what is known at that moment, until a round changes
// no cell. A line none of whose cells changed since it was last narrowed is passed over, as
// narrowing it again would find nothing new. Rows and columns must have as many clue lists
// as the board has rows and columns.
Board SolveBoard(const std::vector<Clues>& rowClues, const std::vector<Clues>& columnClues);

// The clues of a picture (row-major, painted = true).
std::vector<Clues> RowClues(const std::vector<bool>& picture, int columns, int rows);
std::vector<Clues> ColumnClues(const std::vector<bool>& picture, int columns, int rows);

} // namespace levelgen
