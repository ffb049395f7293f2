/*
 * Blends a transform's position, scale, rotation and hot spot from a captured start to an end
 * fixed at construction. Start copies the target once the delay is over, Step then writes each
 * blend from that copy, and Finish writes the end values and fires the finish callback. Because
 * every write is absolute, changes others make to these fields in between are overwritten.
 */
#include "engine/objects/TweenTransform.h"

#include "engine/objects/LerpTickBot.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {

namespace {

void WriteFields(KS_TRANSFORM3& target, const KS_TRANSFORM3& from, const KS_TRANSFORM3& to, float t) {
    target.posX = Lerp(from.posX, to.posX, t);
    target.posY = Lerp(from.posY, to.posY, t);
    target.posZ = Lerp(from.posZ, to.posZ, t);
    target.scaleX = Lerp(from.scaleX, to.scaleX, t);
    target.scaleY = Lerp(from.scaleY, to.scaleY, t);
    target.scaleZ = Lerp(from.scaleZ, to.scaleZ, t);
    // Angles are blended as plain numbers, with no search for the shorter way round: 350 to 10
    // passes through 180.
    target.rotX = Lerp(from.rotX, to.rotX, t);
    target.rotY = Lerp(from.rotY, to.rotY, t);
    target.rotZ = Lerp(from.rotZ, to.rotZ, t);
    target.hotX = Lerp(from.hotX, to.hotX, t);
    target.hotY = Lerp(from.hotY, to.hotY, t);
    target.hotZ = Lerp(from.hotZ, to.hotZ, t);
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
    // Forgotten before the callback, so the bot no longer refers to the transform while the
    // callback runs.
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
    // Advanced before the write, so the first update after the start already moves the target.
    // With duration 1 and delta 0.5 the updates write the blends at 0.5 and 1, and the third
    // finishes.
    elapsed += delta;
    if (!(elapsed <= duration)) {
        Finish();
        return BM_REPLY_FINISHED;
    }
    // Reached with duration 0 only when elapsed is 0 too, as with a frame delta of 0; the division
    // is avoided then.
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
