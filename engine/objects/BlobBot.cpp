/*
 * Computes a scale from the elapsed time at each step and writes it to the borrowed target,
 * switching once from linear growth to a wobble.
 */
#include "engine/objects/BlobBot.h"

#include <cmath>

namespace KAV {

namespace {
constexpr float kTwoPi = 6.2831855f;
// Below this the oscillation would be divided by (nearly) nothing: a damping that
// negative caps the growth instead.
constexpr float kSmallestDivisor = 0.001f;
}  // namespace

KCBot_Blob::KCBot_Blob(float duration, float amplitude, KS_TRANSFORM3* target, float frequency,
                       float damping, float startValue, float endValue, float delay)
    : KCBot(delay), target(target), duration(duration), frequency(frequency),
      amplitude(amplitude), damping(damping), startValue(startValue), endValue(endValue) {
    name = "KCBot_Blob";
    if (target == nullptr) return;
    target->scaleX = startValue;
    target->scaleY = startValue;
    target->scaleZ = 1.0f;
}

int KCBot_Blob::Update(float delta) {
    // Tested before the step, so elapsed equal to duration still gets a step at u = 1. A NaN in
    // either ends the bot.
    if (!(elapsed <= duration)) {
        finishCallback.Call();
        return BM_REPLY_FINISHED;
    }
    const float u = duration > 0.0f ? elapsed / duration : 1.0f;
    float value;
    if (!settled) {
        // Growth is sped up by frequency: from 0 to 1 with frequency 4, the end value is reached
        // at u = 0.25 and the rest of the duration is wobble.
        value = startValue + (endValue - startValue) * u * frequency;
        // The step that settles still writes its growth value; the wobble starts with the next
        // one.
        if (value >= endValue) settled = true;
    } else {
        float divisor = std::exp(kTwoPi * damping * u);
        if (divisor < kSmallestDivisor) divisor = kSmallestDivisor;
        value = endValue + amplitude * std::sin(kTwoPi * frequency * u) / divisor;
    }
    if (target != nullptr) {
        target->scaleX = value;
        target->scaleY = value;
        target->scaleZ = 1.0f;
    }
    elapsed += delta;
    return 0;
}

void KCBot_Blob::Finish() {
    elapsed = duration;
    if (target == nullptr) return;
    target->scaleX = endValue;
    target->scaleY = endValue;
}

}  // namespace KAV
