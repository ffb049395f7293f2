#pragma once
// Arithmetic on numbers that come from files or game code: a result past the end of the
// type stops at that end instead of wrapping.
#include <concepts>
#include <limits>

namespace KAV {

template <std::signed_integral T>
T AddSaturated(T a, T b) {
    T r{};
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    return r;
}

template <std::signed_integral T>
T SubtractSaturated(T a, T b) {
    T r{};
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    return r;
}

template <std::signed_integral T>
T MultiplySaturated(T a, T b) {
    T r{};
    if (__builtin_mul_overflow(a, b, &r))
        return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    return r;
}

}  // namespace KAV
