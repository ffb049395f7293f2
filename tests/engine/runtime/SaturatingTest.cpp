/*
 * Runs one table of operand pairs through the saturating add, subtract and multiply, for int and
 * again for int64_t, to check that a result past either end of the type stops at that end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/runtime/Saturating.h"

using namespace KAV;

namespace {

template <typename T>
struct Case {
    T a;
    T b;
    T sum;
    T difference;
    T product;
};

// Each operation at and past both ends of the type, and well inside it.
template <typename T>
void CheckAll(const char* type) {
    constexpr T kMax = std::numeric_limits<T>::max();
    constexpr T kMin = std::numeric_limits<T>::min();
    // No expected value may overflow while it is computed: -kMax fits the type, -kMin does not. In
    // the last two rows for int, 1073741824 * 2 is one past kMax, and -1073741825 * 2 is two below
    // kMin.
    const Case<T> cases[] = {
        {2, 3, 5, -1, 6},
        {-4, 5, 1, -9, -20},
        {kMax, 0, kMax, kMax, 0},
        {kMax, 1, kMax, kMax - 1, kMax},
        {kMax, -1, kMax - 1, kMax, -kMax},
        {kMin, -1, kMin, kMin + 1, kMax},
        {kMin, 1, kMin + 1, kMin, kMin},
        {kMax, kMax, kMax, 0, kMax},
        {kMin, kMin, kMin, 0, kMax},
        {kMin, kMax, -1, kMin, kMin},
        {kMax, kMin, -1, kMax, kMin},
        {0, kMin, kMin, kMax, 0},
        {kMax / 2 + 1, 2, kMax / 2 + 3, kMax / 2 - 1, kMax},
        {kMin / 2 - 1, 2, kMin / 2 + 1, kMin / 2 - 3, kMin},
    };
    for (const Case<T>& c : cases) {
        // int64_t holds the values of both tested types, so one message format serves both.
        SCOPED_TRACE(::testing::Message() << type << ' ' << int64_t(c.a) << ", " << int64_t(c.b));
        EXPECT_EQ(AddSaturated(c.a, c.b), c.sum);
        EXPECT_EQ(SubtractSaturated(c.a, c.b), c.difference);
        EXPECT_EQ(MultiplySaturated(c.a, c.b), c.product);
    }
}

}  // namespace

TEST(Saturating, StopsAtTheEndsOfTheType) {
    CheckAll<int>("int");
    CheckAll<int64_t>("int64_t");
}
