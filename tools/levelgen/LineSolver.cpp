#include "tools/levelgen/LineSolver.h"

#include <algorithm>

namespace levelgen {

Clues CluesOf(const std::vector<bool>& line) {
  Clues out;
  int run = 0;
  for (bool painted : line) {
    if (painted) {
      ++run;
    } else if (run > 0) {
      out.push_back(run);
      run = 0;
    }
  }
  if (run > 0) out.push_back(run);
  return out;
}

bool SolveLine(const Clues& clues, std::vector<Cell>& line) {
  // The line gets one empty cell more at its end, so every run is "its cells painted, then one
  // empty": a placement is a tiling of the n + 1 cells by such runs and single empty cells.
  const int n = static_cast<int>(line.size());
  const int k = static_cast<int>(clues.size());
  const int m = n + 1;
  auto canEmpty = [&](int i) { return i >= n || line[i] != Cell::Painted; };
  // paintable[i]: cells [i, i + len) can all be painted, from the count of blocked cells.
  std::vector<int> blocked(m + 1, 0);
  for (int i = 0; i < m; ++i) blocked[i + 1] = blocked[i] + (i < n && line[i] == Cell::Empty ? 1 : 0);
  auto canPaint = [&](int from, int len) { return from + len <= n && blocked[from + len] == blocked[from]; };

  // fwd[i][j]: the first i cells are tiled by the first j runs; bwd[i][j]: cells [i, m) by runs j..k-1.
  std::vector<std::vector<char>> fwd(m + 1, std::vector<char>(k + 1, 0));
  std::vector<std::vector<char>> bwd(m + 1, std::vector<char>(k + 1, 0));
  fwd[0][0] = 1;
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j <= k; ++j) {
      if (!fwd[i][j]) continue;
      if (canEmpty(i)) fwd[i + 1][j] = 1;
      if (j < k) {
        const int len = clues[j];
        if (i + len < m && canPaint(i, len) && canEmpty(i + len)) fwd[i + len + 1][j + 1] = 1;
      }
    }
  }
  if (!fwd[m][k]) return false;
  bwd[m][k] = 1;
  for (int i = m - 1; i >= 0; --i) {
    for (int j = k; j >= 0; --j) {
      if (canEmpty(i) && bwd[i + 1][j]) bwd[i][j] = 1;
      if (j < k) {
        const int len = clues[j];
        if (i + len < m && canPaint(i, len) && canEmpty(i + len) && bwd[i + len + 1][j + 1]) bwd[i][j] = 1;
      }
    }
  }

  std::vector<char> mayBeEmpty(n, 0);
  std::vector<int> paintedCover(n + 1, 0);  // difference array of the runs' cells
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= k; ++j) {
      if (fwd[i][j] && canEmpty(i) && bwd[i + 1][j]) {
        mayBeEmpty[i] = 1;
        break;
      }
    }
  }
  for (int j = 0; j < k; ++j) {
    const int len = clues[j];
    for (int s = 0; s + len <= n; ++s) {
      if (fwd[s][j] && canPaint(s, len) && canEmpty(s + len) && bwd[s + len + 1][j + 1]) {
        paintedCover[s] += 1;
        paintedCover[s + len] -= 1;
        // The run's closing empty cell is part of its token, not a single empty step.
        if (s + len < n) mayBeEmpty[s + len] = 1;
      }
    }
  }
  int cover = 0;
  for (int i = 0; i < n; ++i) {
    cover += paintedCover[i];
    const bool mayBePainted = cover > 0;
    if (mayBePainted && !mayBeEmpty[i]) line[i] = Cell::Painted;
    else if (!mayBePainted && mayBeEmpty[i]) line[i] = Cell::Empty;
  }
  return true;
}

bool Board::Solved() const {
  return !contradiction && std::none_of(cells.begin(), cells.end(), [](Cell c) { return c == Cell::Unknown; });
}

Board SolveBoard(const std::vector<Clues>& rowClues, const std::vector<Clues>& columnClues) {
  Board board;
  board.columns = static_cast<int>(columnClues.size());
  board.rows = static_cast<int>(rowClues.size());
  board.cells.assign(static_cast<size_t>(board.columns) * board.rows, Cell::Unknown);
  const int lines = board.rows + board.columns;
  // Line numbers: rows 0..R-1, then columns, the order of a round. A line marked stale by a
  // change is narrowed later in the same round when it comes after the changed one.
  std::vector<char> stale(lines, 1);
  int known = 0;
  std::vector<Cell> line;
  bool anyStale = lines > 0;
  for (int pass = 1; anyStale; ++pass) {
    anyStale = false;
    bool changed = false;
    for (int id = 0; id < lines; ++id) {
      if (!stale[id]) continue;
      stale[id] = 0;
      const bool isRow = id < board.rows;
      const int index = isRow ? id : id - board.rows;
      const int length = isRow ? board.columns : board.rows;
      auto at = [&](int i) -> Cell& {
        return isRow ? board.cells[static_cast<size_t>(index) * board.columns + i]
                     : board.cells[static_cast<size_t>(i) * board.columns + index];
      };
      line.resize(length);
      for (int i = 0; i < length; ++i) line[i] = at(i);
      if (!SolveLine(isRow ? rowClues[index] : columnClues[index], line)) {
        board.contradiction = true;
        return board;
      }
      for (int i = 0; i < length; ++i) {
        if (line[i] == at(i)) continue;
        at(i) = line[i];
        ++known;
        changed = true;
        const int other = isRow ? board.rows + i : i;
        stale[other] = 1;
        if (other < id) anyStale = true;
      }
    }
    if (changed) ++board.rounds;
    if (pass == 1) board.settledInFirstRound = known;
  }
  return board;
}

std::vector<Clues> RowClues(const std::vector<bool>& picture, int columns, int rows) {
  std::vector<Clues> out;
  for (int r = 0; r < rows; ++r)
    out.push_back(CluesOf(std::vector<bool>(picture.begin() + static_cast<long>(r) * columns,
                                            picture.begin() + static_cast<long>(r + 1) * columns)));
  return out;
}

std::vector<Clues> ColumnClues(const std::vector<bool>& picture, int columns, int rows) {
  std::vector<Clues> out;
  for (int c = 0; c < columns; ++c) {
    std::vector<bool> line(rows);
    for (int r = 0; r < rows; ++r) line[r] = picture[static_cast<size_t>(r) * columns + c];
    out.push_back(CluesOf(line));
  }
  return out;
}

} // namespace levelgen
