#include <gtest/gtest.h>

#include <climits>

#include "engine/runtime/Random.h"

using namespace KAV;

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = gRandomState; }
    void TearDown() override { gRandomState = saved_; }
    uint32_t saved_ = 0;
};

TEST_F(RandomTest, NextSteps) {
    gRandomState = 0;
    EXPECT_EQ(RandomNext(10), 3u);
    EXPECT_EQ(gRandomState, 1013904223u);
    EXPECT_EQ(RandomNext(0), 0u);
    EXPECT_EQ(gRandomState, 1013904223u);  // n 0 draws nothing
    EXPECT_EQ(RandomNext(1), 0u);
    EXPECT_EQ(gRandomState, uint32_t(1013904223u * 1664525u + 1013904223u));
    gRandomState = 0xFFFFFFFFu;
    RandomNext(7);
    EXPECT_EQ(gRandomState, uint32_t(0xFFFFFFFFu * 1664525u + 1013904223u));
}

TEST_F(RandomTest, Fraction) {
    gRandomState = 0;
    EXPECT_FLOAT_EQ(RandomFraction(), float(1013904223u >> 16) / 65535.0f);
    gRandomState = 0xCD110FE5u;  // steps to 0xFFFF0000: the top of the range is reached
    EXPECT_EQ(RandomFraction(), 1.0f);
    EXPECT_EQ(gRandomState, 0xFFFF0000u);
    for (int i = 0; i < 1000; ++i) {
        float f = RandomFraction();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST_F(RandomTest, Range) {
    gRandomState = 0;
    EXPECT_EQ(RandomRange(5, 5), 5);
    EXPECT_EQ(gRandomState, 0u);  // lo == hi draws nothing
    EXPECT_EQ(RandomRange(10, 20), 10 + int(1013904223u & 0x7FFFFFFFu) % 10);
    // hi below lo: the remainder keeps the draw's sign, so the value lies in [lo, lo + (lo - hi)).
    gRandomState = 0;
    EXPECT_EQ(RandomRange(5, 2), 5 + int(1013904223u & 0x7FFFFFFFu) % -3);
    for (int i = 0; i < 1000; ++i) {
        int v = RandomRange(5, 2);
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 8);
    }
    // The top bit is cleared before the remainder: a state with it set draws as without.
    gRandomState = 0x80000000u;
    const uint32_t next = gRandomState * 1664525u + 1013904223u;
    ASSERT_EQ(next, 0xBC6EF35Fu);
    EXPECT_EQ(RandomRange(0, 1000), 223);  // 871 with the top bit kept
    for (int i = 0; i < 1000; ++i) {
        int v = RandomRange(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
    }
    // Spans beyond int still stay in range.
    for (int i = 0; i < 100; ++i) {
        int v = RandomRange(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}
