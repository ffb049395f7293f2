/*
 * Gives tween bots their shared list settings, a countdown before the start and a finish callback
 * that fires once.
 */
#include "engine/objects/TweenBase.h"

namespace KAV {

void InitTweenBot(KC_BASE& bot, const char* name) {
    bot.name = name;
    bot.priority = kTweenBotPriority;
    bot.drawGroup = 0;
}

void KSTweenFinish::Set(const void* record) {
    if (record != nullptr) callback = *static_cast<const KSCallback*>(record);
}

void KSTweenFinish::Fire() {
    if (fired) return;
    // Set before the call, so a callback that leads back here cannot fire twice.
    fired = true;
    KSCallback::Call(&callback);
}

bool KSTweenDelay::Count(float delta) {
    delay -= delta;
    if (delay > 0.0f) return false;
    started = true;
    return true;
}

}  // namespace KAV
