/*
 * Interpolates between two values, returning the exact end value outside the range 0 to 1, and
 * holds the compiled lerp bots for the three value types.
 */
#include "engine/objects/LerpTickBot.h"

namespace KAV {

float Lerp(float from, float to, float t) {
    if (t <= 0.0f) return from;
    if (t >= 1.0f) return to;
    // From 10 to 20 at t 0.25 this gives 12.5.
    return from + (to - from) * t;
}

KS_COLORf Lerp(const KS_COLORf& from, const KS_COLORf& to, float t) {
    if (t <= 0.0f) return from;
    if (t >= 1.0f) return to;
    return KS_COLORf{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                     from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

KS_VECTOR2 Lerp(const KS_VECTOR2& from, const KS_VECTOR2& to, float t) {
    if (t <= 0.0f) return from;
    if (t >= 1.0f) return to;
    return KS_VECTOR2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

// Must match the extern template lines in the header: a type declared there but dropped here fails
// to link.
template class KCBot_LerpTick<float>;
template class KCBot_LerpTick<KS_COLORf>;
template class KCBot_LerpTick<KS_VECTOR2>;

}  // namespace KAV
