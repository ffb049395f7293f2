#pragma once
// Turns a whole transform (hot spot, rotation, scale, position) into another one.
#include "engine/objects/Base.h"
#include "engine/objects/TweenBase.h"
#include "engine/runtime/Callback.h"
#include "engine/runtime/Transform.h"

namespace KAV {

class KC_BOT_TRANSFORM : public KC_BASE {
public:
    // The end values are the end transform combined along its parent chain, taken now
    // and written later into the target's own fields; the parent pointer is never touched.
    KC_BOT_TRANSFORM(float duration, KS_TRANSFORM3* target, const KS_TRANSFORM3& endTransform,
                     float delay);

    int OnMessage(int msg, float a, float b, float c, void* data) override;

    // Writes the end values, forgets the target and fires the finish callback; nothing
    // once the target is forgotten.
    void Finish();

    KS_TRANSFORM3* target = nullptr;  // not owned
    KS_TRANSFORM3 startTransform;     // a copy of the target when the bot starts
    KS_TRANSFORM3 endTransform;
    float duration = 0.0f;
    float elapsed = 0.0f;
    KSTweenDelay delay;
    KSCallback startCallback;  // fired when the tween starts
    KSTweenFinish finish;

private:
    void Start();
    int Step(float delta);
};

}  // namespace KAV
