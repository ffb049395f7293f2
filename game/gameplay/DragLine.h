#pragma once
// The straight line a drag selects: along the row or the column of its start, on the
// longer axis, ties going along the row.
#include "engine/runtime/Records.h"

// Points are (x column, y row). The unit step from start towards end; end is moved onto
// the chosen axis. (0, 0) when both are the same cell.
KAV::KS_POINT DragStep(const KAV::KS_POINT& start, KAV::KS_POINT& end);
// The same step, leaving end where it is.
KAV::KS_POINT DragDirection(const KAV::KS_POINT& start, const KAV::KS_POINT& end);
