#pragma once
// One clue number beside a row or above a column: the run of painted cells it stands
// for, and whether it is crossed.
#include <cstdint>

#include "engine/render/Animation.h"
#include "engine/runtime/Records.h"

class gcClue {
public:
    gcClue() = default;
    gcClue(int32_t startColumn, int32_t startRow, uint32_t value)
        : startColumn(startColumn), startRow(startRow), endColumn(startColumn), endRow(startRow), value(value) {}

    // Crossed and its cross animation started; nothing when crossed already.
    void Cross();
    // Crossed no more; the animation stops on the frame it shows.
    void Uncross();
    // Whether the point (x column, y row) lies on the run from start to end, both
    // included.
    bool SpanContains(const KAV::KS_POINT& point) const;

    int32_t startColumn = 0;  // x0
    int32_t startRow = 0;     // y0
    int32_t endColumn = 0;    // x1
    int32_t endRow = 0;       // y1
    uint32_t value = 0;       // run length; 0 for the one clue of a line without paint
    KAV::G_ANIMATION crossAnimation;  // empty until the clue panel fills it in
    bool crossed = false;
};
