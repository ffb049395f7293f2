#pragma once
// The clues of every row and column, built from the picture, and their crossing as the
// player opens cells: a whole line once its painted cells are open, a single clue once
// its own cells are open and the line's layout says which clue they must be.
#include <cstdint>
#include <vector>

#include "engine/objects/MessageBus.h"
#include "engine/runtime/Records.h"
#include "game/gameplay/Clue.h"

class gcElement;

class gcClueTracker : public KAV::gListener {
public:
    using ClueLines = std::vector<std::vector<gcClue*>>;

    // Takes cell right / wrong and move undone from the services' bus, joined once.
    gcClueTracker();
    // Deletes no clue: the owner clears first.
    ~gcClueTracker() = default;
    gcClueTracker(const gcClueTracker&) = delete;
    gcClueTracker& operator=(const gcClueTracker&) = delete;

    // The cells in row-major order (column c, row r at c + r * columns; the owner keeps
    // them). Maximal runs of painted cells, rows left to right, columns top to bottom;
    // a line without paint gets one clue 0 over the whole line. No lines at all for 0
    // columns or rows. Clues of an earlier build are deleted first.
    void BuildClues(const std::vector<gcElement*>* cells, int32_t columns, int32_t rows);
    // Deletes every clue, row lists first.
    void Clear();

    // Bus handlers (18, 19 and 22).
    void OnCellOpened(gcElement* cell);
    void OnMoveUndone(const std::vector<gcElement*>* cells);

    // Crosses what the opened state of the row and of the column now allows, repeating
    // while a single clue was crossed. A row or column outside the lists is left alone.
    void UpdateCrossedClues(int32_t row, int32_t column);
    // Un-crosses every crossed clue whose span holds one of the cells.
    void UncrossClues(const std::vector<gcElement*>& cells);

    // Every painted cell of the span open; a span without paint needs every cell open.
    bool IsRowSpanSolved(int32_t row, int32_t firstColumn, int32_t lastColumn) const;
    bool IsColumnSpanSolved(int32_t column, int32_t firstRow, int32_t lastRow) const;
    // One side of the run (the neighbour cell left out) is empty or too short for it.
    bool IsRowClueFixed(const gcClue& clue) const;
    bool IsColumnClueFixed(const gcClue& clue) const;
    // The line's largest clue when no other clue has its value, else null.
    gcClue* UniqueLargestRowClue(int32_t row) const;
    gcClue* UniqueLargestColumnClue(int32_t column) const;
    // Room for a run between the opened cells of the span from first to last (a row
    // span when both lie on one row, else a column span); next to an opened painted
    // cell one cell less. 0 for a span that ends before it starts.
    int32_t LongestGap(const KAV::KS_POINT& first, const KAV::KS_POINT& last) const;

    const ClueLines& RowClues() const { return rowClues_; }        // top to bottom
    const ClueLines& ColumnClues() const { return columnClues_; }  // left to right
    int32_t Columns() const { return columns_; }
    int32_t Rows() const { return rows_; }

private:
    static void HandleCellOpened(void* tracker, gcElement* cell);
    static void HandleMoveUndone(void* tracker, const std::vector<gcElement*>* cells);

    // Null for a point off the board or past the end of the list.
    const gcElement* CellAt(int32_t column, int32_t row) const;
    // Runs along one line: the row `index` when alongRow, else the column.
    void BuildLine(ClueLines& lines, bool alongRow, int32_t index);
    bool IsSpanSolved(bool alongRow, int32_t line, int32_t first, int32_t last) const;
    bool IsClueFixed(const gcClue& clue, bool alongRow) const;
    gcClue* UniqueLargest(const ClueLines& lines, int32_t index) const;
    // One pass over the line; true when a clue was crossed by the rules.
    bool CrossLine(bool alongRow, int32_t index);

    ClueLines rowClues_;
    ClueLines columnClues_;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    const std::vector<gcElement*>* cells_ = nullptr;
};
