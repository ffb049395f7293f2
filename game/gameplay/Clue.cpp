/*
 * Keeps a clue's crossed mark in step with its animation and tests whether a cell belongs to its
 * run.
 */
#include "game/gameplay/Clue.h"

#include <algorithm>
#include <cstdlib>

#include "game/gameplay/DragLine.h"

void gcClue::Cross() {
    if (crossed) return;
    crossed = true;
    KAV::StartAnimation(crossAnimation);
}

void gcClue::Uncross() {
    crossed = false;
    crossAnimation.playing = 0;
}

bool gcClue::SpanContains(const KAV::KS_POINT& point) const {
    KAV::KS_POINT at{startColumn, startRow};
    const KAV::KS_POINT end{endColumn, endRow};
    const KAV::KS_POINT step = DragDirection(at, end);
    // A span off both axes is walked no further than its longer side.
    const int steps = std::max(std::abs(end.x - at.x), std::abs(end.y - at.y));
    // Both ends are tested, so columns 2 to 5 take 3 steps and 4 checks; a one-cell run takes a
    // single check.
    for (int i = 0; i <= steps; ++i) {
        if (at.x == point.x && at.y == point.y) return true;
        at.x += step.x;
        at.y += step.y;
    }
    return false;
}
