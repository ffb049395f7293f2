#include "engine/objects/TweenTransform.h"

#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {

namespace {

// Exactly the start at t = 0 and the end at t = 1.
float Mix(float from, float to, float t) {
    if (t <= 0.0f) return from;
    if (t >= 1.0f) return to;
    return from + (to - from) * t;
}

void WriteFields(KS_TRANSFORM3& target, const KS_TRANSFORM3& from, const KS_TRANSFORM3& to, float t) {
    target.posX = Mix(from.posX, to.posX, t);
    target.posY = Mix(from.posY, to.posY, t);
    target.posZ = Mix(from.posZ, to.posZ, t);
    target.scaleX = Mix(from.scaleX, to.scaleX, t);
    target.scaleY = Mix(from.scaleY, to.scaleY, t);
    target.scaleZ = Mix(from.scaleZ, to.scaleZ, t);
    target.rotX = Mix(from.rotX, to.rotX, t);
    target.rotY = Mix(from.rotY, to.rotY, t);
    target.rotZ = Mix(from.rotZ, to.rotZ, t);
    target.hotX = Mix(from.hotX, to.hotX, t);
    target.hotY = Mix(from.hotY, to.hotY, t);
    target.hotZ = Mix(from.hotZ, to.hotZ, t);
}

}  // namespace

KC_BOT_TRANSFORM::KC_BOT_TRANSFORM(float duration, KS_TRANSFORM3* target,
                                   const KS_TRANSFORM3& end, float delay)
    : target(target), endTransform(GetWorldTransform(end)), duration(duration) {
    InitTweenBot(*this, "bot_transform");
    this->delay.delay = delay;
    if (this->delay.StartsAtOnce()) Start();
}

void KC_BOT_TRANSFORM::Start() {
    delay.started = true;
    if (target != nullptr) startTransform = *target;
    KSCallback::Call(&startCallback);
}

void KC_BOT_TRANSFORM::Finish() {
    if (finish.fired) return;  // the target is already forgotten
    if (target != nullptr) WriteFields(*target, startTransform, endTransform, 1.0f);
    target = nullptr;
    finish.Fire();
    elapsed = duration + 1.0f;
}

int KC_BOT_TRANSFORM::Step(float delta) {
    // Once the end is written (by BM_FINISH, say) the bot only ends.
    if (finish.fired) return BM_REPLY_FINISHED;
    if (!delay.started) {
        if (delay.Count(delta)) Start();
        return 0;
    }
    elapsed += delta;
    if (!(elapsed <= duration)) {
        Finish();
        return BM_REPLY_FINISHED;
    }
    const float t = duration > 0.0f ? elapsed / duration : 1.0f;
    if (target != nullptr) WriteFields(*target, startTransform, endTransform, t);
    return 0;
}

int KC_BOT_TRANSFORM::OnMessage(int msg, float, float, float, void* data) {
    switch (msg) {
        case BM_UPDATE: return Step(gFrameDelta);
        case BM_SET_FINISH_CALLBACK: finish.Set(data); return 0;
        case BM_FINISH: Finish(); return 0;
        default: return 0;
    }
}

}  // namespace KAV
