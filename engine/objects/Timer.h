#pragma once
// A one-shot countdown object: after its duration it runs its callback once and
// reports that it has finished.
#include "engine/objects/Base.h"

namespace KAV {

// A user pointer and a function taking it; the notice of timers and animator bots.
struct KSBotCallback {
    using Function = void (*)(void* user);

    void* user = nullptr;
    Function function = nullptr;

    // function(user) when a function is set.
    void Call() const {
        if (function != nullptr) function(user);
    }
};

class KCTimer : public KC_BASE {
public:
    KCTimer(float duration, KSBotCallback callback) : callback(callback), duration(duration) {}

    // BM_UPDATE while active: elapsed grows by gFrameDelta; once it reaches the duration
    // the callback runs, the timer turns inactive, elapsed returns to 0 and the answer is
    // -113. An inactive timer answers 0. BM_FINISH: elapsed := duration, so it fires on
    // its next update.
    int OnMessage(int msg, float a, float b, float c, void* data) override;

    KSBotCallback callback;
    float duration = 0.0f;
    float elapsed = 0.0f;
    bool active = true;
};

}  // namespace KAV
