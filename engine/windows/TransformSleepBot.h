#pragma once
// A wait that writes a whole value into its target when it runs out: the momentary
// show and hide of a window jump the window's transform with it.
#include "engine/objects/Base.h"
#include "engine/runtime/Callback.h"
#include "engine/runtime/Transform.h"

namespace KAV {

template <class T>
class KT_BOT_SLEEP : public KC_BASE {
public:
    KT_BOT_SLEEP(T* target, float delay, const T& value);
    // BM_UPDATE: Tick. BM_SET_FINISH_CALLBACK: the record (data) is copied. Others: 0.
    int OnMessage(int msg, float a, float b, float c, void* data) override;
    // delay -= gFrameDelta; above 0: 0. Else the value into the target (when set), the
    // finish callback (when set) and -113.
    int Tick();

    T* target = nullptr;  // not owned; may be null
    T value;
    float delay = 0.0f;
    KSCallback finish;
};

extern template class KT_BOT_SLEEP<KS_TRANSFORM3_AUTO>;

// A new sleep bot for the caller's bot list.
KT_BOT_SLEEP<KS_TRANSFORM3_AUTO>* NewTransformSleepBot(KS_TRANSFORM3_AUTO* target, float delay,
                                                       const KS_TRANSFORM3_AUTO& value);

}  // namespace KAV
