/*
 * Drives three bots that call PlayEffect on cells in different patterns. Each holds its own list
 * of cell pointers, does its work in Update and returns BM_REPLY_FINISHED after its finish
 * callback. The all-at-once and random bots stop the effect on their cells when they finish; the
 * sweep leaves its cells playing. None of them owns a cell, so the cells have to outlive the bots.
 */
#include "game/gameplay/CellEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/LerpTickBot.h"
#include "game/gameplay/Element.h"

float AnimationLength(const KAV::G_ANIMATION& animation) {
    // Written as a negated comparison so that an fps that is not a number also ends here. 12
    // frames at 24 fps give 0.5 s.
    if (!(animation.fps > 0.0f)) return 0.0f;
    const float length = float(animation.frameCount) / animation.fps;
    return std::isfinite(length) ? length : 0.0f;
}

void StopCellEffect(gcElement& cell) { cell.effect.playing = 0; }

bool SegmentCrossesDiagonal(const KAV::KS_VECTOR2& p1, const KAV::KS_VECTOR2& p2, float x, float y, float w,
                            float h) {
    // p1 and p2 on opposite sides of the diagonal, and both diagonal ends on opposite
    // sides of the segment.
    const float side1 = (p1.y - y) * w - (p1.x - x) * h;
    const float side2 = (p2.y - y) * w - (p2.x - x) * h;
    const float dx = p2.x - p1.x;
    const float dy = p2.y - p1.y;
    const float end1 = (y + h - p1.y) * dx - (x + w - p1.x) * dy;
    const float end2 = (y - p1.y) * dx - (x - p1.x) * dy;
    // A product is negative only when its two factors have opposite signs. For a 10 x 10 cell at
    // 0, 0 and a segment from 0, 10 to 10, 0 the sides are 100 and -100 and the ends 100 and -100,
    // so they cross.
    return side1 * side2 < 0.0f && end1 * end2 < 0.0f;
}

// ----------------------------------------------------------------------------
// All cells at once

gcBot_ElementsEffect_Cell::gcBot_ElementsEffect_Cell(float time, float delay, float pause,
                                                     const std::vector<gcElement*>& cells,
                                                     const KAV::G_ANIMATION& animation)
    : KCBot(delay), animation(animation), length(AnimationLength(animation)), looping(!(time > 0.0f)),
      cells(cells) {
    // The time only chooses between looping and a single play; it does not set how long that play
    // lasts.
    if (looping) period = length + pause;
}

void gcBot_ElementsEffect_Cell::Start() {
    for (gcElement* cell : cells) cell->PlayEffect(animation);
    elapsed = 0.0f;
}

int gcBot_ElementsEffect_Cell::Update(float delta) {
    elapsed += delta;
    if (looping) {
        if (elapsed >= period) Start();
        return 0;
    }
    if (elapsed < length) return 0;
    Finish();
    return KAV::BM_REPLY_FINISHED;
}

void gcBot_ElementsEffect_Cell::Finish() {
    // The cells are stopped before the callback, so an effect the callback starts on them is not
    // cut off.
    for (gcElement* cell : cells) StopCellEffect(*cell);
    finishCallback.Call();
}

// ----------------------------------------------------------------------------
// Diagonal sweep

gcBot_ElementsEffect_Line::gcBot_ElementsEffect_Line(const std::vector<gcElement*>& cells,
                                                     const KAV::G_ANIMATION* animation, float time, float delay)
    : KCBot(delay), animation(animation), sweepTime(time > 0.0f ? time : 5.0f), remaining(cells) {
    // The corners of the cells' bounding box: a list may run right to left, bottom to
    // top or in opening order, and its first and last cells need not be corners.
    KAV::KS_VECTOR2 first;
    float span = 0.0f;
    if (!cells.empty()) {
        first = {cells.front()->transform.posX, cells.front()->transform.posY};
        KAV::KS_VECTOR2 last = first;
        for (const gcElement* cell : cells) {
            first.x = std::min(first.x, cell->transform.posX);
            first.y = std::min(first.y, cell->transform.posY);
            last.x = std::max(last.x, cell->transform.posX);
            last.y = std::max(last.y, cell->transform.posY);
        }
        span = std::max(last.x - first.x, last.y - first.y);
    }
    // The segment starts as the anti-diagonal through the top-left corner and both ends move by
    // span, span. With that corner at 0, 0 and span 90 it goes from (-90, 90)-(90, -90) to (0,
    // 180)-(180, 0), long enough to reach across the whole box all the way.
    p1 = {first.x - span, first.y + span};
    p2 = {first.x + span, first.y - span};
    // Children run from the first update on, whatever the bot's own delay.
    using Mover = KAV::KCBot_LerpTick<KAV::KS_VECTOR2>;
    // The movers write through the addresses of p1 and p2, so this bot must not be copied or moved
    // while they run.
    children.Add(new Mover(sweepTime, p1, {first.x, first.y + 2.0f * span}, 0.0f, &p1, &WritePoint));
    children.Add(new Mover(sweepTime, p2, {first.x + 2.0f * span, first.y}, 0.0f, &p2, &WritePoint));
}

void gcBot_ElementsEffect_Line::WritePoint(void* point, KAV::KS_VECTOR2* value) {
    *static_cast<KAV::KS_VECTOR2*>(point) = *value;
}

int gcBot_ElementsEffect_Line::Update(float) {
    if (children.Empty()) {
        finishCallback.Call();
        return KAV::BM_REPLY_FINISHED;
    }
    // The predicate runs once per cell and removes each cell it starts, which is what keeps a cell
    // from playing twice.
    std::erase_if(remaining, [this](gcElement* cell) {
        if (!SegmentCrossesDiagonal(p1, p2, cell->left, cell->top, float(cell->cellWidth), float(cell->cellHeight)))
            return false;
        if (animation != nullptr) cell->PlayEffect(*animation);
        return true;
    });
    return 0;
}

// ----------------------------------------------------------------------------
// Random order

gcBot_ElementsEffect_Random::gcBot_ElementsEffect_Random(float time, float delay, float interval,
                                                         const std::vector<gcElement*>& cells,
                                                         const KAV::G_ANIMATION* animation)
    : KCBot(delay), animation(animation), cells(cells), looping(!(time > 0.0f)), time(time), interval(interval),
      shuffler_(std::random_device{}()) {
    Shuffle();
}

void gcBot_ElementsEffect_Random::Shuffle() {
    pending = cells;
    std::shuffle(pending.begin(), pending.end(), shuffler_);
}

int gcBot_ElementsEffect_Random::Update(float delta) {
    sinceLast += delta;
    if (sinceLast >= interval) {
        // The whole waited time is counted and none is carried over: with interval 0.1 a frame of
        // 0.35 plays one cell and adds 0.35.
        elapsed += sinceLast;
        sinceLast = 0.0f;
        if (!pending.empty()) {
            if (animation != nullptr) pending.back()->PlayEffect(*animation);
            pending.pop_back();
        }
    }
    if (!pending.empty()) return 0;
    // The time is checked only between passes, so a pass once begun is played to its end. With
    // passes of 1 s and time 2.5 a third pass starts at 2 and the bot finishes at 3.
    if (looping || elapsed <= time) {
        Shuffle();
        return 0;
    }
    Finish();
    return KAV::BM_REPLY_FINISHED;
}

void gcBot_ElementsEffect_Random::Finish() {
    for (gcElement* cell : cells) StopCellEffect(*cell);
    finishCallback.Call();
}
