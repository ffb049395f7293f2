#pragma once
// The decorative bots of a running level that play one cell animation over a list of
// cells: on all of them at once, in a diagonal sweep, or one by one in random order.
#include <random>
#include <vector>

#include "engine/objects/Bot.h"
#include "engine/render/Animation.h"
#include "engine/runtime/Records.h"

class gcElement;

// Seconds of one play of the animation: frame count / fps, 0 when that is no usable
// length (fps 0 or below, or not a number).
float AnimationLength(const KAV::G_ANIMATION& animation);

// Stops a cell's effect animation where it stands.
void StopCellEffect(gcElement& cell);

// True when the segment p1-p2 and the cell diagonal (x, y)-(x + w, y + h) cross each
// other; touching at an end or running along each other is no crossing.
bool SegmentCrossesDiagonal(const KAV::KS_VECTOR2& p1, const KAV::KS_VECTOR2& p2, float x, float y, float w,
                            float h);

// Plays on every cell at once: once (time above 0), or again every length + pause
// seconds until told to finish.
class gcBot_ElementsEffect_Cell : public KAV::KCBot {
public:
    gcBot_ElementsEffect_Cell(float time, float delay, float pause, const std::vector<gcElement*>& cells,
                              const KAV::G_ANIMATION& animation);

    void Start() override;
    // A looping bot starts again once the period is over; a one-play bot finishes
    // and ends once the length is.
    int Update(float delta) override;
    // Stops every cell's effect, then the finish callback.
    void Finish() override;

    KAV::G_ANIMATION animation;
    float length = 0.0f;
    float period = 0.0f;
    float elapsed = 0.0f;
    bool looping = false;
    std::vector<gcElement*> cells;
};

// Sweeps a line from the bottom-left of the first cell across to the last one; each
// cell the line crosses plays once. Ends when the sweep has.
class gcBot_ElementsEffect_Line : public KAV::KCBot {
public:
    // The animation is not owned. Time 0 or below sweeps for 5 s. The two points start
    // moving on the first update, before the delay is over.
    gcBot_ElementsEffect_Line(const std::vector<gcElement*>& cells, const KAV::G_ANIMATION* animation, float time,
                              float delay);

    // Once both movers are done: the finish callback and -113. Before that every
    // remaining cell the segment crosses plays and leaves the list.
    int Update(float delta) override;
    void Finish() override {}

    const KAV::G_ANIMATION* animation = nullptr;
    KAV::KS_VECTOR2 p1;
    KAV::KS_VECTOR2 p2;
    float sweepTime = 0.0f;
    std::vector<gcElement*> remaining;

private:
    static void WritePoint(void* point, KAV::KS_VECTOR2* value);
};

// Plays on one cell at a time in a shuffled order, at most one per frame and each
// `interval` seconds; a pass follows another while looping (time 0 or below) or while
// the elapsed total is at most `time`.
class gcBot_ElementsEffect_Random : public KAV::KCBot {
public:
    // The animation is not owned; the cells are copied (the list given may be a
    // temporary one). The shuffle has its own generator: the engine's random sequence,
    // which decides hints, stays where it is.
    gcBot_ElementsEffect_Random(float time, float delay, float interval, const std::vector<gcElement*>& cells,
                                const KAV::G_ANIMATION* animation);

    int Update(float delta) override;
    // Stops the effect on every cell, then the finish callback.
    void Finish() override;

    const KAV::G_ANIMATION* animation = nullptr;
    std::vector<gcElement*> cells;
    bool looping = false;
    float time = 0.0f;
    float interval = 0.0f;
    float sinceLast = 0.0f;
    float elapsed = 0.0f;
    std::vector<gcElement*> pending;  // played from the back

private:
    void Shuffle();

    std::minstd_rand shuffler_;
};
