/*
 * Derives the number clues of a picture puzzle from its painted cells and keeps their crossed
 * state in step with the board. BuildClues keeps a borrowed pointer to the cell list, and the
 * later tests read the live opened flags through it, so that list has to outlive its use here. A
 * bus message for an opened cell ends in UpdateCrossedClues, which runs CrossLine over that cell's
 * row and column until a pass crosses no further single clue. An undone move takes the opposite
 * path through UncrossClues, which looks at clue spans alone.
 */
#include "game/gameplay/ClueTracker.h"

#include <algorithm>

#include "engine/objects/MessageIds.h"
#include "game/gameplay/Element.h"
#include "game/gameplay/GameplayServices.h"

namespace {

// Null counts as neither painted nor opened, so callers can pass what CellAt returns without a
// check of their own.
bool IsPainted(const gcElement* cell) { return cell != nullptr && cell->type == GEElement::FILL; }
bool IsOpened(const gcElement* cell) { return cell != nullptr && cell->opened; }

}  // namespace

gcClueTracker::gcClueTracker() {
    // Right and wrong openings share one handler, because crossing depends on which cells are open
    // and not on the tool used.
    AddHandler(KAV::MSG_CELL_WRONG, this, &gcClueTracker::HandleCellOpened);
    AddHandler(KAV::MSG_CELL_RIGHT, this, &gcClueTracker::HandleCellOpened);
    AddHandler(KAV::MSG_MOVE_UNDONE, this, &gcClueTracker::HandleMoveUndone);
    JoinGameplayBus(this, "the clue tracker");
}

void gcClueTracker::HandleCellOpened(void* tracker, gcElement* cell) {
    static_cast<gcClueTracker*>(tracker)->OnCellOpened(cell);
}

void gcClueTracker::HandleMoveUndone(void* tracker, const std::vector<gcElement*>* cells) {
    static_cast<gcClueTracker*>(tracker)->OnMoveUndone(cells);
}

// ----------------------------------------------------------------------------
// Building

void gcClueTracker::BuildClues(const std::vector<gcElement*>* cells, int32_t columns, int32_t rows) {
    // Clues of an earlier build would be lost otherwise.
    Clear();
    // Stored before the size check, so an empty board also replaces the old list and size; CellAt
    // then answers null for every position.
    cells_ = cells;
    columns_ = columns;
    rows_ = rows;
    if (columns <= 0 || rows <= 0) return;
    // Sized up front because BuildLine indexes the outer list without a check.
    rowClues_.resize(rows);
    columnClues_.resize(columns);
    for (int32_t r = 0; r < rows; ++r) BuildLine(rowClues_, true, r);
    for (int32_t c = 0; c < columns; ++c) BuildLine(columnClues_, false, c);
}

void gcClueTracker::BuildLine(ClueLines& lines, bool alongRow, int32_t index) {
    std::vector<gcClue*>& line = lines[index];
    const int32_t length = alongRow ? columns_ : rows_;
    // True at the line's start and after every unpainted cell, so the next painted cell opens a
    // new clue. Paint at 0, 1 and 3 gives the values 2 and 1.
    bool runMayStart = true;
    for (int32_t at = 0; at < length; ++at) {
        const int32_t column = alongRow ? at : index;
        const int32_t row = alongRow ? index : at;
        if (!IsPainted(CellAt(column, row))) {
            runMayStart = true;
        } else if (runMayStart) {
            line.push_back(new gcClue(column, row, 1));
            runMayStart = false;
        } else {
            // The line has a clue by now: runMayStart turns false only right after a push.
            gcClue* run = line.back();
            ++run->value;
            if (alongRow) {
                ++run->endColumn;
            } else {
                ++run->endRow;
            }
        }
    }
    // The 0 clue spans the whole line, so any cell of it can un-cross the clue again. Row 2 of a
    // board with 5 columns gets a span from column 0 to column 4.
    if (line.empty()) {
        auto* blank = new gcClue(alongRow ? 0 : index, alongRow ? index : 0, 0);
        blank->endColumn = alongRow ? columns_ - 1 : index;
        blank->endRow = alongRow ? index : rows_ - 1;
        line.push_back(blank);
    }
}

// Clue pointers handed out earlier dangle after this. The cell list and board size stay as they
// were.
void gcClueTracker::Clear() {
    for (ClueLines* lines : {&rowClues_, &columnClues_}) {
        for (std::vector<gcClue*>& line : *lines) {
            for (gcClue* clue : line) delete clue;
        }
        lines->clear();
    }
}

const gcElement* gcClueTracker::CellAt(int32_t column, int32_t row) const {
    if (cells_ == nullptr || column < 0 || row < 0 || column >= columns_ || row >= rows_) return nullptr;
    // Widened before multiplying, so the product is not formed in 32-bit int. With 5 columns,
    // column 2 of row 1 is index 7.
    const size_t index = size_t(column) + size_t(row) * size_t(columns_);
    return index < cells_->size() ? (*cells_)[index] : nullptr;
}

// ----------------------------------------------------------------------------
// Line tests

bool gcClueTracker::IsSpanSolved(bool alongRow, int32_t line, int32_t first, int32_t last) const {
    // One closed painted cell fails the span at once. Without paint the opened count must equal
    // the length: 0 to 4 needs 5. A position off the board is null and counts as not opened, so a
    // paint-free span reaching outside is not solved.
    int32_t painted = 0;
    int32_t opened = 0;
    for (int32_t at = first; at <= last; ++at) {
        const gcElement* cell = alongRow ? CellAt(at, line) : CellAt(line, at);
        if (IsPainted(cell)) {
            if (!cell->opened) return false;
            ++painted;
        }
        if (IsOpened(cell)) ++opened;
    }
    if (painted > 0) return true;
    return opened == last - first + 1;
}

bool gcClueTracker::IsRowSpanSolved(int32_t row, int32_t firstColumn, int32_t lastColumn) const {
    return IsSpanSolved(true, row, firstColumn, lastColumn);
}

bool gcClueTracker::IsColumnSpanSolved(int32_t column, int32_t firstRow, int32_t lastRow) const {
    return IsSpanSolved(false, column, firstRow, lastRow);
}

int32_t gcClueTracker::LongestGap(const KAV::KS_POINT& first, const KAV::KS_POINT& last) const {
    const bool alongRow = first.y == last.y;
    const int32_t from = alongRow ? first.x : first.y;
    const int32_t to = alongRow ? last.x : last.y;
    // Counts room, not just closed cells. For two closed cells, one opened painted cell and three
    // closed cells, the first stretch gives 2 - 1 = 1, the second counts up from -1 to 2, and the
    // result is 2.
    int32_t run = 0;
    int32_t best = 0;
    for (int32_t at = from; at <= to; ++at) {
        const gcElement* cell = alongRow ? CellAt(at, first.y) : CellAt(first.x, at);
        if (!IsOpened(cell)) {
            ++run;
        } else if (IsPainted(cell)) {
            // A run may not touch an opened painted cell.
            best = std::max(best, run - 1);
            // The -1 uses up the closed cell right after the paint, which must stay empty to keep
            // two runs apart.
            run = -1;
        } else {
            // An opened cell without paint already separates runs, so it costs no room on either
            // side.
            best = std::max(best, run);
            run = 0;
        }
    }
    return std::max(best, run);
}

bool gcClueTracker::IsClueFixed(const gcClue& clue, bool alongRow) const {
    // Asks whether an equal run could also lie elsewhere in the line; no room on one side is
    // enough for true. In a line of 10, a 3 on cells 4 to 6 leaves cells 8 and 9 after it, and 2 <
    // 3 makes it fixed.
    const int32_t v = int32_t(clue.value);
    const int32_t start = alongRow ? clue.startColumn : clue.startRow;
    const int32_t end = alongRow ? clue.endColumn : clue.endRow;
    const int32_t length = alongRow ? columns_ : rows_;
    const int32_t line = alongRow ? clue.startRow : clue.startColumn;
    auto point = [&](int32_t at) { return alongRow ? KAV::KS_POINT{at, line} : KAV::KS_POINT{line, at}; };

    // Both sides leave out the cell next to the run.
    const int32_t afterFirst = start + v + 1;
    if (afterFirst > length - 1) return true;
    if (LongestGap(point(afterFirst), point(length - 1)) < v) return true;
    const int32_t beforeLast = end - v - 1;
    if (beforeLast < 0) return true;
    return LongestGap(point(0), point(beforeLast)) < v;
}

bool gcClueTracker::IsRowClueFixed(const gcClue& clue) const { return IsClueFixed(clue, true); }

bool gcClueTracker::IsColumnClueFixed(const gcClue& clue) const { return IsClueFixed(clue, false); }

gcClue* gcClueTracker::UniqueLargest(const ClueLines& lines, int32_t index) const {
    if (index < 0 || size_t(index) >= lines.size() || lines[index].empty()) return nullptr;
    const std::vector<gcClue*>& line = lines[index];
    // The strict comparison keeps the first of equal values, and the second loop then finds the
    // tie: 1 3 2 returns the 3, while 3 1 3 returns null.
    gcClue* largest = line.front();
    for (gcClue* clue : line) {
        if (clue->value > largest->value) largest = clue;
    }
    for (gcClue* clue : line) {
        if (clue != largest && clue->value == largest->value) return nullptr;
    }
    return largest;
}

gcClue* gcClueTracker::UniqueLargestRowClue(int32_t row) const { return UniqueLargest(rowClues_, row); }

gcClue* gcClueTracker::UniqueLargestColumnClue(int32_t column) const {
    return UniqueLargest(columnClues_, column);
}

// ----------------------------------------------------------------------------
// Crossing

void gcClueTracker::OnCellOpened(gcElement* cell) {
    if (cell != nullptr) UpdateCrossedClues(cell->row, cell->column);
}

void gcClueTracker::OnMoveUndone(const std::vector<gcElement*>* cells) {
    if (cells != nullptr) UncrossClues(*cells);
}

bool gcClueTracker::CrossLine(bool alongRow, int32_t index) {
    ClueLines& lines = alongRow ? rowClues_ : columnClues_;
    if (index < 0 || size_t(index) >= lines.size()) return false;
    std::vector<gcClue*>& line = lines[index];
    const int32_t length = alongRow ? columns_ : rows_;
    // False even though clues were crossed: the line stays solved, so answering true would keep
    // the loop in UpdateCrossedClues running forever.
    if (IsSpanSolved(alongRow, index, 0, length - 1)) {
        for (gcClue* clue : line) clue->Cross();
        return false;
    }
    bool changed = false;
    const size_t n = line.size();
    gcClue* largest = UniqueLargest(lines, index);
    for (size_t i = 0; i < n; ++i) {
        gcClue* clue = line[i];
        // Skipping crossed clues means a true result stands for a new crossing, which is what lets
        // the repeated passes end.
        if (clue->crossed) continue;
        const bool solved = alongRow ? IsSpanSolved(true, index, clue->startColumn, clue->endColumn)
                                     : IsSpanSolved(false, index, clue->startRow, clue->endRow);
        if (!solved) continue;
        const bool fixed = IsClueFixed(*clue, alongRow);
        const gcClue* before = i > 0 ? line[i - 1] : nullptr;
        const gcClue* after = i + 1 < n ? line[i + 1] : nullptr;
        // Solved cells alone don't tell which clue they belong to, so one of these must settle it.
        // Neighbours are read live: a crossing helps the next clue in this pass but the previous
        // one only in the next. In 2 5 4 with 2 and 5 solved and 2 not fixed, the first pass
        // crosses 5 as largest and the second crosses 2 beside it.
        const bool cross = clue == largest || (before == nullptr && fixed) || (after == nullptr && fixed) ||
                           (before != nullptr && before->crossed) || (after != nullptr && after->crossed) ||
                           (before != nullptr && before->value < clue->value && fixed) ||
                           (after != nullptr && after->value < clue->value && fixed);
        if (cross) {
            clue->Cross();
            changed = true;
        }
    }
    return changed;
}

void gcClueTracker::UpdateCrossedClues(int32_t row, int32_t column) {
    bool changed = true;
    while (changed) {
        changed = CrossLine(true, row);
        // The call stands before the || so that the column is also tested when the row has
        // changed.
        changed = CrossLine(false, column) || changed;
    }
}

void gcClueTracker::UncrossClues(const std::vector<gcElement*>& cells) {
    for (const gcElement* cell : cells) {
        if (cell == nullptr) continue;
        // The span test takes the column as x and the row as y. Every line is searched, which
        // reaches both the row clue and the column clue over the cell; the crossing rules are not
        // run again here.
        const KAV::KS_POINT point{cell->column, cell->row};
        for (ClueLines* lines : {&rowClues_, &columnClues_}) {
            for (std::vector<gcClue*>& line : *lines) {
                for (gcClue* clue : line) {
                    if (clue->crossed && clue->SpanContains(point)) clue->Uncross();
                }
            }
        }
    }
}
