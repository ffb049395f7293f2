#pragma once
// An animator that interpolates a value over a duration and hands each value to a
// callback: window fades, colour flashes.
#include "engine/objects/Bot.h"
#include "engine/runtime/Records.h"

namespace KAV {

// from for t <= 0, to for t >= 1, else from + (to - from) * t.
float Lerp(float from, float to, float t);
// As above for each of the four channels.
KS_COLORf Lerp(const KS_COLORf& from, const KS_COLORf& to, float t);
// As above for x and y.
KS_VECTOR2 Lerp(const KS_VECTOR2& from, const KS_VECTOR2& to, float t);

template <typename T>
class KCBot_LerpTick : public KCBot {
public:
    using ValueFunction = void (*)(void* user, T* value);

    KCBot_LerpTick(float duration, const T& from, const T& to, float delay, void* user,
                   ValueFunction valueFunction)
        : KCBot(delay), from(from), to(to), value(from), duration(duration), user(user),
          valueFunction(valueFunction) {}

    // elapsed += delta; once it reaches the duration: Finish and -113; otherwise the
    // value at elapsed / duration goes to the value callback.
    int Update(float delta) override {
        if (done) return BM_REPLY_FINISHED;
        elapsed += delta;
        if (elapsed >= duration || !(duration > 0.0f)) {
            Finish();
            return BM_REPLY_FINISHED;
        }
        value = Lerp(from, to, elapsed / duration);
        Deliver();
        return 0;
    }

    // The to value to the value callback, then the finish callback; once only, and the
    // bot then ends on its next update.
    void Finish() override {
        if (done) return;
        done = true;
        elapsed = duration;
        value = to;
        Deliver();
        finishCallback.Call();
    }

    T from;
    T to;
    T value;  // the current value
    float duration = 0.0f;
    float elapsed = 0.0f;
    void* user = nullptr;
    ValueFunction valueFunction = nullptr;

private:
    void Deliver() {
        if (valueFunction != nullptr) valueFunction(user, &value);
    }

    bool done = false;
};

extern template class KCBot_LerpTick<float>;
extern template class KCBot_LerpTick<KS_COLORf>;
extern template class KCBot_LerpTick<KS_VECTOR2>;

}  // namespace KAV
