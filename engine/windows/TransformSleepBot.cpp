/*
 * Counts a delay down by the frame delta and, once it runs out, overwrites the target in one step
 * and reports itself finished; each BM_UPDATE is one tick.
 */
#include "engine/windows/TransformSleepBot.h"

#include "engine/objects/TweenBase.h"
#include "engine/runtime/FrameTimer.h"

namespace KAV {

template <class T>
KT_BOT_SLEEP<T>::KT_BOT_SLEEP(T* target, float delay, const T& value) : target(target), value(value), delay(delay) {
    InitTweenBot(*this, "bot_sleep_template");
}

template <class T>
int KT_BOT_SLEEP<T>::OnMessage(int msg, float, float, float, void* data) {
    switch (msg) {
        case BM_UPDATE: return Tick();
        case BM_SET_FINISH_CALLBACK:
            if (data != nullptr) finish = *static_cast<const KSCallback*>(data);
            return 0;
        default: return 0;
    }
}

template <class T>
int KT_BOT_SLEEP<T>::Tick() {
    // With a delay of 0.05 and frames of 0.02 the value is written on the third tick; a delay of 0
    // still waits for the first.
    delay -= gFrameDelta;
    if (delay > 0.0f) return 0;
    if (target != nullptr) *target = value;
    // The callback may end this bot's owner: nothing of the bot is touched after it.
    const KSCallback callback = finish;
    if (callback.function != nullptr) KSCallback::Call(&callback);
    return BM_REPLY_FINISHED;
}

template class KT_BOT_SLEEP<KS_TRANSFORM3_AUTO>;

KT_BOT_SLEEP<KS_TRANSFORM3_AUTO>* NewTransformSleepBot(KS_TRANSFORM3_AUTO* target, float delay,
                                                       const KS_TRANSFORM3_AUTO& value) {
    return new KT_BOT_SLEEP<KS_TRANSFORM3_AUTO>(target, delay, value);
}

}  // namespace KAV
