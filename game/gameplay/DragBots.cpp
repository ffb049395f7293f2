/*
 * Plays a drag by timer: Start opens the selection, Update moves it on cell by cell, and Finish
 * closes it and calls the finish callback. Every call to the process is skipped when it is null,
 * yet the timing still runs.
 */
#include "game/gameplay/DragBots.h"

#include <algorithm>
#include <cstdlib>

#include "game/gameplay/DragLine.h"
#include "game/gameplay/Process.h"

gcBot_ElementsFill::gcBot_ElementsFill(float duration, const KAV::KS_POINT& first, const KAV::KS_POINT& last,
                                       float delay, gcProcess* process, GEElement::Type tool)
    : KCBot(delay), tool(tool), current(first), end(last), process(process) {
    step = DragStep(current, end);
    // Counted after DragStep, which may move the end. From (2,3) to (6,3) in 2 seconds, n is 4 and
    // stepTime 0.5.
    const int64_t n =
        std::max(std::llabs(int64_t(end.x) - current.x), std::llabs(int64_t(end.y) - current.y));
    stepTime = n == 0 ? duration : duration / float(n);
}

void gcBot_ElementsFill::Start() {
    started_ = true;
    if (process != nullptr) process->StartSelectionAt(tool, current, true);
}

int gcBot_ElementsFill::Update(float delta) {
    if (finished_) return -113;
    elapsed += delta;
    if (elapsed < stepTime) return 0;
    // The surplus is dropped, so one call moves at most one cell however large delta is.
    elapsed = 0.0f;
    const KAV::KS_POINT left = current;
    current.x += step.x;
    current.y += step.y;
    // Tests the cell being left, so the end cell stays selected for one more step: in the example,
    // Finish comes after 2.5 seconds at the earliest.
    if (left.x == end.x && left.y == end.y) {
        Finish();
        return -113;
    }
    if (process != nullptr) process->ExtendSelection(tool, current, true);
    return 0;
}

void gcBot_ElementsFill::Finish() {
    if (finished_) return;
    // Set before the calls below, so a nested Finish returns at once.
    finished_ = true;
    if (!started_) Start();
    if (process != nullptr) {
        process->ExtendSelection(tool, end, true);
        Release();
    }
    finishCallback.Call();
}

void gcBot_ElementsFill::Release() { process->OnMouseUp(tool, true); }
