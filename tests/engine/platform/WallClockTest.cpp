// The wall clock in seconds since 1970 and its replacement for tests.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/platform/Clock.h"
#include "support/FakeWallClock.h"

namespace KAV {
namespace {

// Whether the clock reads the system's time now (bracketed by two readings of time()).
// time() reads the kernel's coarse clock, which trails the precise one by up to a tick: a
// second that has just begun can show in the clock before time() reaches it.
bool ReadsSystemTime() {
    const int64_t before = int64_t(std::time(nullptr));
    const int64_t now = platform::WallClockSeconds();
    const int64_t after = int64_t(std::time(nullptr));
    return before <= now && now <= after + 1;
}

TEST(WallClock, ReadsSecondsSince1970) {
    EXPECT_TRUE(ReadsSystemTime());
    EXPECT_GT(platform::WallClockSeconds(), int64_t(1577836800));  // after 2020-01-01
}

TEST(WallClock, FakeMovesOnlyByHandAndKeepsAllSixtyFourBits) {
    {
        test::FakeWallClock clock;
        EXPECT_EQ(platform::WallClockSeconds(), 1700000000);
        struct Step {
            bool set;
            int64_t seconds;
            int64_t expected;
        } steps[] = {
            {false, 3600, 1700003600},
            {false, -7200, 1699996400},                 // set back by the user
            {true, int64_t(5000000000), 5000000000},    // beyond 2^32 (the year 2128)
            {false, int64_t(1) << 33, 5000000000 + (int64_t(1) << 33)},
            {true, 0, 0},
        };
        for (const Step& s : steps) {
            if (s.set)
                clock.Set(s.seconds);
            else
                clock.Advance(s.seconds);
            EXPECT_EQ(platform::WallClockSeconds(), s.expected);
            EXPECT_EQ(clock.Now(), s.expected);
        }
    }
    EXPECT_TRUE(ReadsSystemTime());  // the fixture gave the real clock back
}

TEST(WallClock, NullSourceRestoresTheSystemClock) {
    platform::SetWallClock(+[]() -> int64_t { return -5; });
    EXPECT_EQ(platform::WallClockSeconds(), -5);
    platform::SetWallClock(nullptr);
    EXPECT_TRUE(ReadsSystemTime());
}

}  // namespace
}  // namespace KAV
