#include "game/gameplay/DragLine.h"

#include <cstdlib>

namespace {
int Sign(int value) { return (value > 0) - (value < 0); }
}  // namespace

KAV::KS_POINT DragDirection(const KAV::KS_POINT& start, const KAV::KS_POINT& end) {
    const int dx = end.x - start.x;
    const int dy = end.y - start.y;
    if (dx == 0 && dy == 0) return KAV::KS_POINT{};
    if (std::abs(dx) >= std::abs(dy)) return KAV::KS_POINT{Sign(dx), 0};
    return KAV::KS_POINT{0, Sign(dy)};
}

KAV::KS_POINT DragStep(const KAV::KS_POINT& start, KAV::KS_POINT& end) {
    const KAV::KS_POINT step = DragDirection(start, end);
    if (step.x != 0) end.y = start.y;
    if (step.y != 0) end.x = start.x;
    return step;
}
