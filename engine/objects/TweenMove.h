#pragma once
// Straight-line moves of a transform's position: to an end point, or by an offset.
#include "engine/objects/Base.h"
#include "engine/objects/TweenBase.h"
#include "engine/runtime/Transform.h"

namespace KAV {

// Moves position x, y, z to the end point. Duration 0 means distance / speed, the
// distance taken from where the target stands at construction; with speed 0 as well
// the move takes 1 s. The start point is where the target stands when the bot starts.
class KC_BOT_MOVE : public KC_BASE {
public:
    KC_BOT_MOVE(float duration, float speed, KS_TRANSFORM3* target, float endX, float endY,
                float endZ, float delay);

    int OnMessage(int msg, float a, float b, float c, void* data) override;

    KS_TRANSFORM3* target = nullptr;  // not owned; forgotten once the end is written
    float startX = 0.0f, startY = 0.0f, startZ = 0.0f;
    float endX = 0.0f, endY = 0.0f, endZ = 0.0f;
    float duration = 0.0f;
    float speed = 0.0f;
    float invDuration = 0.0f;
    float elapsed = 0.0f;
    KSTweenDelay delay;
    KSTweenFinish finish;

private:
    void Start();
    int Step(float delta);
    void WriteEnd();
};

// Moves position x and y by (dx, dy) over its time. Time 0 means length / speed; with
// speed 0 as well it takes 1 s. No delay, and it cannot be jumped to its end: BM_FINISH
// is ignored. Keeps the plain object settings (name, priority 0, drawn).
class KC_BOT_MOVE_ON : public KC_BASE {
public:
    KC_BOT_MOVE_ON(float time, float speed, KS_TRANSFORM3* target, float dx, float dy);

    int OnMessage(int msg, float a, float b, float c, void* data) override;

    KS_TRANSFORM3* target = nullptr;  // not owned
    float dx = 0.0f, dy = 0.0f;
    float time = 0.0f;      // left to run
    float speed = 0.0f;
    float duration = 0.0f;  // the whole time
    KSTweenFinish finish;
};

}  // namespace KAV
