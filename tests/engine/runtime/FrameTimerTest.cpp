/*
 * Drives the frame timer with a fake clock and checks the delta it returns, stores and adds to its
 * total. The clock has to exist before the timer, which takes its start time on construction.
 */
#include "engine/runtime/FrameTimer.h"

#include <gtest/gtest.h>

#include "support/FakeClock.h"

namespace KAV {
namespace {

TEST(KCFrameTimer, DeltaSurvivesTheClockWrap) {
    test::FakeClock clock(0xFFFFFFF0u);
    float target = -1.0f;
    KCFrameTimer timer(&target);
    EXPECT_EQ(timer.start, 0xFFFFFFF0u);
    // Unsigned 32-bit subtraction gives 0x10 - 0xFFFFFFF0 = 0x20, which is 32 ms.
    clock.Set(0x10u);  // 32 ms later, across the wrap
    EXPECT_FLOAT_EQ(timer.Tick(), 0.032f);
    EXPECT_FLOAT_EQ(target, 0.032f);
    EXPECT_EQ(timer.now, 0x10u);
    EXPECT_EQ(timer.last, 0x10u);
    clock.Advance(8);
    timer.Tick();
    EXPECT_FLOAT_EQ(timer.total, 0.040f);
}

// The cap applies to the total as well: after 1000 ms with a limit of 1/30 the total grows by
// 0.0333 s, so it can fall behind the clock.
TEST(KCFrameTimer, LargestDeltaCapsEveryTick) {
    struct Row {
        uint32_t elapsedMs;
        float largest;
        float expected;
    } rows[] = {
        {1000, 1.0f / 30.0f, 0.033333335f},
        {20, 1.0f / 30.0f, 0.020f},
        {5000, 0.0f, 5.0f},  // 0: no limit
    };
    for (const Row& row : rows) {
        test::FakeClock clock;
        float target = 0.0f;
        KCFrameTimer timer(&target, row.largest);
        clock.Advance(row.elapsedMs);
        EXPECT_FLOAT_EQ(timer.Tick(), row.expected);
        EXPECT_FLOAT_EQ(target, row.expected);
        EXPECT_FLOAT_EQ(timer.total, row.expected);
        // EXPECT_FLOAT_EQ tolerates a small rounding error; this check demands that the delta is
        // not above the limit at all.
        if (row.largest != 0.0f) {
            EXPECT_LE(timer.delta, row.largest);
        }
    }
}

TEST(KCFrameTimer, WithoutTargetOnlyItselfChanges) {
    test::FakeClock clock;
    KCFrameTimer timer;
    clock.Advance(16);
    EXPECT_FLOAT_EQ(timer.Tick(), 0.016f);
    EXPECT_FLOAT_EQ(timer.delta, 0.016f);
}

}  // namespace
}  // namespace KAV
