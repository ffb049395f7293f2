#include "game/gameplay/DragLine.h"

#include <cstdint>
#include <cstdlib>

namespace {
int Sign(int64_t value) { return (value > 0) - (value < 0); }
}  // namespace

KAV::KS_POINT DragDirection(const KAV::KS_POINT& start, const KAV::KS_POINT& end) {
    // Wide: script points at opposite ends of the int range must not wrap round.
    const int64_t dx = int64_t(end.x) - start.x;
    const int64_t dy = int64_t(end.y) - start.y;
    if (dx == 0 && dy == 0) return KAV::KS_POINT{};
    if (std::llabs(dx) >= std::llabs(dy)) return KAV::KS_POINT{Sign(dx), 0};
    return KAV::KS_POINT{0, Sign(dy)};
}

KAV::KS_POINT DragStep(const KAV::KS_POINT& start, KAV::KS_POINT& end) {
    const KAV::KS_POINT step = DragDirection(start, end);
    if (step.x != 0) end.y = start.y;
    if (step.y != 0) end.x = start.x;
    return step;
}
