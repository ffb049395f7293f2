#pragma once
// A jelly scale: x and y scale grow linearly to the end value, then wobble around it
// with a decaying amplitude.
#include "engine/objects/Bot.h"
#include "engine/runtime/Transform.h"

namespace KAV {

class KCBot_Blob : public KCBot {
public:
    // Names itself "KCBot_Blob"; the target's x and y scale become the start value and
    // its z scale 1 at once.
    KCBot_Blob(float duration, float amplitude, KS_TRANSFORM3* target, float frequency,
               float damping, float startValue, float endValue, float delay);

    // While elapsed <= duration, with u = elapsed / duration: until settled
    // start + (end - start) * u * frequency (settled once it reaches the end value), then
    // end + amplitude * sin(2 pi frequency u) / exp(2 pi damping u); x and y scale get the
    // value, z scale 1; elapsed += delta. Past the duration: finish callback, -113.
    int Update(float delta) override;
    // elapsed := duration, x and y scale := the end value.
    void Finish() override;

    KS_TRANSFORM3* target = nullptr;  // not owned
    float duration = 0.0f;
    float elapsed = 0.0f;
    float frequency = 0.0f;
    float amplitude = 0.0f;
    float damping = 0.0f;
    float startValue = 0.0f;
    float endValue = 0.0f;
    bool settled = false;
};

}  // namespace KAV
