/*
 * Adds up frame time on update messages until a duration is reached, then runs the callback and
 * reports the finish.
 */
#include "engine/objects/Timer.h"

#include "engine/runtime/FrameTimer.h"

namespace KAV {

int KCTimer::OnMessage(int msg, float, float, float, void*) {
    switch (msg) {
        case BM_UPDATE:
            if (!active) return 0;
            elapsed += gFrameDelta;
            if (elapsed < duration) return 0;  // a NaN duration fires at once
            // Reset before the call, so the callback can set active again.
            active = false;
            elapsed = 0.0f;
            callback.Call();
            return BM_REPLY_FINISHED;
        case BM_FINISH: elapsed = duration; return 0;
        default: return 0;
    }
}

}  // namespace KAV
