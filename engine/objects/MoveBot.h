#pragma once
// Animators that move a transform's position x and y: once from a begin point to an
// end point, or back and forth for ever.
#include "engine/objects/Bot.h"
#include "engine/runtime/Records.h"
#include "engine/runtime/Transform.h"

namespace KAV {

class KCBot_Move : public KCBot {
public:
    // Puts the target's x and y at the begin point at once, even when delayed.
    KCBot_Move(KS_TRANSFORM3* target, const KS_VECTOR3& begin, const KS_VECTOR3& end, float time,
               float delay);

    // elapsed += delta; x and y = begin + (end - begin) * t with t the elapsed fraction
    // clamped to [0, 1]; z untouched. Once elapsed reaches the time: finish callback, -113.
    int Update(float delta) override;
    // elapsed := time, so the next update ends the move on its end point.
    void Finish() override { elapsed = time; }

    float beginX = 0.0f, beginY = 0.0f, beginZ = 0.0f;
    float endX = 0.0f, endY = 0.0f, endZ = 0.0f;
    float time = 0.0f;
    float elapsed = 0.0f;
    KS_TRANSFORM3* target = nullptr;  // not owned
};

// Legs from begin to end and back, each over the time, with a pause of delay_step
// between legs. Its finish callback fires after every leg; it never ends by itself.
class KCBot_MoveLoop : public KCBot {
public:
    KCBot_MoveLoop(KS_TRANSFORM3* target, const KS_VECTOR3& begin, const KS_VECTOR3& end,
                   float time, float delayStep, float delay);

    // The first leg, from begin to end without delay.
    void Start() override;
    // -113 once there is no leg left (after Finish).
    int Update(float delta) override;
    // Deletes the current leg; the loop then ends on its next update.
    void Finish() override;

    float beginX = 0.0f, beginY = 0.0f, beginZ = 0.0f;
    float endX = 0.0f, endY = 0.0f, endZ = 0.0f;
    float time = 0.0f;
    float delay_step = 0.0f;
    bool towardsEnd = true;  // the current destination: end (true) or begin
    KS_TRANSFORM3* target = nullptr;  // not owned

private:
    void PushLeg(const KS_VECTOR3& from, bool toEnd, float legDelay);
    static void NextLeg(void* loop);
};

}  // namespace KAV
