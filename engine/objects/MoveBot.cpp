#include "engine/objects/MoveBot.h"

#include <algorithm>
#include <cmath>

namespace KAV {

KCBot_Move::KCBot_Move(KS_TRANSFORM3* target, const KS_VECTOR3& begin, const KS_VECTOR3& end,
                       float time, float delay)
    : KCBot(delay), beginX(begin.x), beginY(begin.y), beginZ(begin.z), endX(end.x), endY(end.y),
      endZ(end.z), time(time), target(target) {
    if (target == nullptr) return;
    target->posX = beginX;
    target->posY = beginY;
}

int KCBot_Move::Update(float delta) {
    elapsed += delta;
    float t = elapsed / time;
    if (std::isnan(t)) t = 1.0f;  // 0 / 0: a move of no time is at its end
    t = std::clamp(t, 0.0f, 1.0f);
    // Even at t = 1 the point is begin + (end - begin), which may sit a rounding step
    // off the end point; a loop's next leg starts from there.
    if (target != nullptr) {
        target->posX = beginX + (endX - beginX) * t;
        target->posY = beginY + (endY - beginY) * t;
    }
    if (elapsed < time) return 0;
    finishCallback.Call();
    return BM_REPLY_FINISHED;
}

KCBot_MoveLoop::KCBot_MoveLoop(KS_TRANSFORM3* target, const KS_VECTOR3& begin,
                               const KS_VECTOR3& end, float time, float delayStep, float delay)
    : KCBot(delay), beginX(begin.x), beginY(begin.y), beginZ(begin.z), endX(end.x), endY(end.y),
      endZ(end.z), time(time), delay_step(delayStep), target(target) {}

void KCBot_MoveLoop::PushLeg(const KS_VECTOR3& from, bool toEnd, float legDelay) {
    towardsEnd = toEnd;
    const KS_VECTOR3 to = toEnd ? KS_VECTOR3{endX, endY, endZ} : KS_VECTOR3{beginX, beginY, beginZ};
    auto* leg = new KCBot_Move(target, from, to, time, legDelay);
    leg->finishCallback = KSBotCallback{this, &KCBot_MoveLoop::NextLeg};
    children.Add(leg);
}

void KCBot_MoveLoop::Start() { PushLeg(KS_VECTOR3{beginX, beginY, beginZ}, true, 0.0f); }

void KCBot_MoveLoop::NextLeg(void* user) {
    auto* loop = static_cast<KCBot_MoveLoop*>(user);
    KS_VECTOR3 from{loop->beginX, loop->beginY, loop->beginZ};
    if (loop->target != nullptr) from = KS_VECTOR3{loop->target->posX, loop->target->posY, loop->target->posZ};
    loop->PushLeg(from, !loop->towardsEnd, loop->delay_step);
    loop->finishCallback.Call();
}

int KCBot_MoveLoop::Update(float) { return children.Empty() ? BM_REPLY_FINISHED : 0; }

void KCBot_MoveLoop::Finish() {
    children.DeleteAll();
    // A loop cut short before its first leg would otherwise wait for ever on a timer
    // that is gone.
    MarkRunning();
}

}  // namespace KAV
