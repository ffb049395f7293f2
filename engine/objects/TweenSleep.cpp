/*
 * Counts a time down by the frame delta and ends through End, whether it ran out or BM_FINISH cut
 * it short.
 */
#include "engine/objects/TweenSleep.h"

#include "engine/runtime/FrameTimer.h"

namespace KAV {

KC_BOT_SLEEP::KC_BOT_SLEEP(float time, const KSCallback* finishCallback, int value)
    : time(time), value(value) {
    InitTweenBot(*this, "bot_sleep");
    finish.Set(finishCallback);
}

void KC_BOT_SLEEP::End() {
    time = 0.0f;
    // Written before the callback fires, so the callback already finds the value there.
    if (target != nullptr) *target = value;
    finish.Fire();
}

int KC_BOT_SLEEP::OnMessage(int msg, float, float, float, void* data) {
    switch (msg) {
        case BM_UPDATE:
            if (finish.fired) return BM_REPLY_FINISHED;
            time -= gFrameDelta;
            // A time of 0 or less at construction ends on the first update.
            if (time > 0.0f) return 0;
            End();
            return BM_REPLY_FINISHED;
        case BM_SET_FINISH_CALLBACK: finish.Set(data); return 0;
        case BM_FINISH:
            if (!finish.fired) End();
            return 0;
        default: return 0;
    }
}

}  // namespace KAV
