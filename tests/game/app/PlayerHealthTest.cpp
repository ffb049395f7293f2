// Lives on a hand-driven wall clock: lost, bought and coming back over real time, and
// what a clock set back or a file from far ahead must not do.
#include "game/app/GamePlayer.h"
#include "support/FakeWallClock.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using KAV::test::FakeWallClock;

// The stored times in the XML texts below repeat this number as plain digits, so changing it means
// changing them too.
constexpr int64_t T = 1700000000;
constexpr int64_t P = 100;

// The maximum is not part of the health: it is the number of "life" items, and the health looks it
// up there. Count and item number must agree for the player to start full.
void MakeFull(gcPlayer& player, int max = 3) {
    player.items["life"] = max;
    player.health.count = max;
    player.health.refillPeriod = P;
}

// Turned into offsets from T, so the tables can hold small numbers.
std::vector<int64_t> Queue(const gcPlayer& player) {
    std::vector<int64_t> out;
    for (int64_t time : player.health.refillTimes) out.push_back(time - T);
    return out;
}

struct Step {
    char op;     // 'l' lose, 'g' gain, 'r' refresh
    int64_t at;  // seconds after T
    // For 'l' and 'g' it tells whether a life was taken or given. For 'r' it is true while a
    // refill is still under way, so in these tables it matches refilling.
    bool result;
    int count;
    bool refilling;
    // Seconds until the next life.
    double countdown;
    // An entry is the moment its refill begins, not when the life was lost, and the life arrives
    // one period later. Two lives lost at 0 give {0, P} and come back at P and 2P.
    std::vector<int64_t> queue;  // seconds after T
};

struct Timeline {
    const char* what;
    std::vector<Step> steps;
};

// A loss joins the end of the queue. With one refill running since 0, a life lost at 50 is queued
// at 100 and returns at 200, while the countdown stays at the 50 left of the first. A bought life
// takes away the oldest entry: {0, 100} becomes {100}, so at 50 the next life is 150 away. Refused
// calls leave count, queue and countdown as they were.
TEST(PlayerHealthTest, LivesFollowTheTimeline) {
    const Timeline timelines[] = {
        {"three lost at once come back one period apart",
         {{'l', 0, true, 2, true, P, {0}},
          {'l', 0, true, 1, true, P, {0, P}},
          {'l', 0, true, 0, true, P, {0, P, 2 * P}},
          {'r', P - 1, true, 0, true, 1, {0, P, 2 * P}},
          {'r', P, true, 1, true, P, {P, 2 * P}},
          {'r', 2 * P, true, 2, true, P, {2 * P}},
          {'r', 3 * P, false, 3, false, 0, {}}}},
        {"focus back after two and a half periods",
         {{'l', 0, true, 2, true, P, {0}},
          {'l', 0, true, 1, true, P, {0, P}},
          {'l', 0, true, 0, true, P, {0, P, 2 * P}},
          {'r', 5 * P / 2, true, 2, true, P / 2, {2 * P}}}},
        {"a second loss half a period later queues one period after the first",
         {{'l', 0, true, 2, true, P, {0}},
          {'l', P / 2, true, 1, true, P / 2, {0, P}},
          {'r', P, true, 2, true, P, {P}},
          {'r', 2 * P - 1, true, 2, true, 1, {P}},
          {'r', 2 * P, false, 3, false, 0, {}}}},
        {"a loss long after all came back starts at its own time",
         {{'l', 0, true, 2, true, P, {0}},
          {'r', 10 * P, false, 3, false, 0, {}},
          {'l', 50 * P, true, 2, true, P, {50 * P}}}},
        {"a bought life drops the oldest refill",
         {{'l', 0, true, 2, true, P, {0}},
          {'l', 0, true, 1, true, P, {0, P}},
          {'g', P / 2, true, 2, true, P + P / 2, {P}},
          {'r', 2 * P, false, 3, false, 0, {}}}},
        {"nothing to lose at 0, nothing to gain at the maximum",
         {{'g', 0, false, 3, false, 0, {}},
          {'r', 0, false, 3, false, 0, {}},
          {'l', 0, true, 2, true, P, {0}},
          {'l', 0, true, 1, true, P, {0, P}},
          {'l', 0, true, 0, true, P, {0, P, 2 * P}},
          {'l', 0, false, 0, true, P, {0, P, 2 * P}}}},
        {"all three bought back",
         {{'l', 0, true, 2, true, P, {0}},
          {'l', 0, true, 1, true, P, {0, P}},
          {'g', 0, true, 2, true, 2 * P, {P}},
          {'g', 0, true, 3, false, 0, {}},
          {'g', 0, false, 3, false, 0, {}}}},
    };
    for (const Timeline& timeline : timelines) {
        SCOPED_TRACE(timeline.what);
        // Clock and player are new for each timeline, so no step depends on an earlier row.
        FakeWallClock clock(T);
        gcPlayer player;
        MakeFull(player);
        for (size_t i = 0; i < timeline.steps.size(); ++i) {
            const Step& step = timeline.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            // Offsets count from T and not from the step before, so a step can be read alone.
            clock.Set(T + step.at);
            // An operation other than 'l' or 'g' falls through to Refresh.
            const bool result = step.op == 'l'   ? player.health.LoseLife()
                                : step.op == 'g' ? player.health.GainLife()
                                                 : player.health.Refresh();
            EXPECT_EQ(result, step.result);
            EXPECT_EQ(player.health.count, step.count);
            EXPECT_EQ(player.health.refilling, step.refilling);
            // These times are whole seconds, so the comparison has no rounding to allow for.
            EXPECT_DOUBLE_EQ(player.health.countdown, step.countdown);
            EXPECT_EQ(Queue(player), step.queue);
        }
    }
}

// Puts the given health text unchanged beside a life item that holds the maximum. The maximum has
// to be in the file because loading brings the count down to it.
void Load(gcPlayer& player, const std::string& health, int max = 3) {
    pugi::xml_document document;
    const std::string xml = "<player><playeritems><item name=\"life\" count=\"" + std::to_string(max) +
                            "\"/></playeritems>" + health + "</player>";
    // Guards against a typing slip in a test's own XML; the tests mean to try odd values, not text
    // that fails to parse.
    ASSERT_TRUE(document.load_string(xml.c_str()));
    player.LoadXml(document.document_element());
}

TEST(PlayerHealthTest, ProfilesWithoutHealthOrWithOddHealthLoadSafely) {
    gcPlayer none;
    // Without a health element the lives stay at 0 although the maximum is 3, and with a period of
    // 0.
    Load(none, "");
    EXPECT_EQ(none.health.count, 0);
    EXPECT_FALSE(none.health.refilling);
    EXPECT_EQ(none.health.refillPeriod, 0);
    EXPECT_TRUE(none.health.refillTimes.empty());

    gcPlayer odd;
    // Negative numbers all become 0, while "yes" is accepted as true for the refill flag.
    Load(odd, R"(<health increment="yes" count="-2" countdown="-5" time_refill_heart="-60"/>)");
    EXPECT_EQ(odd.health.count, 0);
    EXPECT_TRUE(odd.health.refilling);
    EXPECT_EQ(odd.health.countdown, 0.0);
    EXPECT_EQ(odd.health.refillPeriod, 0);

    gcPlayer wide;
    // The names of the children do not matter: each element is one time, kept in file order. The
    // text between them is skipped, and an element without a value counts as 0. 1800.9 is cut to
    // 1800, and 4102444800 is past the signed 32-bit limit of 2147483647, so it must be read as 64
    // bits.
    Load(wide, R"(<health count="1" countdown="12.5" time_refill_heart="1800.9">
        <lost_name value="1700000000"/> text <anything value="4102444800"/><lost_name/></health>)");
    EXPECT_EQ(wide.health.refillPeriod, 1800);
    EXPECT_DOUBLE_EQ(wide.health.countdown, 12.5);
    EXPECT_EQ(std::vector<int64_t>(wide.health.refillTimes.begin(), wide.health.refillTimes.end()),
              (std::vector<int64_t>{1700000000, 4102444800, 0}));
}

TEST(PlayerHealthTest, WithoutLivesOrAQueueALifeStillComesBack) {
    FakeWallClock clock(T);
    gcPlayer player;
    Load(player, R"(<health count="0" time_refill_heart="100"/>)");
    // No refill is queued, so nothing would ever fall due. Refresh therefore starts one at the
    // present moment, which gives the full 100 s.
    EXPECT_TRUE(player.health.Refresh());
    EXPECT_EQ(Queue(player), std::vector<int64_t>{0});
    EXPECT_DOUBLE_EQ(player.health.countdown, P);
    clock.Advance(P);
    player.health.Refresh();
    // Only the one refill it started has fallen due, so one life is back and not all three.
    EXPECT_EQ(player.health.count, 1);
}

TEST(PlayerHealthTest, AFullOrNearlyFullProfileDropsQueuedTimesItCannotUse) {
    FakeWallClock clock(T);
    // T, T + 100, T + 200 and T + 300: four refills, more than a maximum of three lives can ever
    // need.
    const std::string times = R"(<lost_name value="1700000000"/><lost_name value="1700000100"/>
        <lost_name value="1700000200"/><lost_name value="1700000300"/>)";
    gcPlayer full;
    Load(full, "<health count=\"3\" time_refill_heart=\"100\">" + times + "</health>");
    // With no life missing the queue must end up empty. An old entry left in it would give the
    // next lost life a start that is not its own.
    EXPECT_FALSE(full.health.Refresh());
    EXPECT_TRUE(full.health.refillTimes.empty());
    full.health.LoseLife();  // starts now, not from a stale entry
    EXPECT_EQ(Queue(full), std::vector<int64_t>{0});
    EXPECT_DOUBLE_EQ(full.health.countdown, P);

    gcPlayer two;
    Load(two, "<health count=\"2\" time_refill_heart=\"100\">" + times + "</health>");
    EXPECT_TRUE(two.health.Refresh());
    // One life is missing, so one entry stays, the oldest at T. It falls due at T + 100, so the
    // count does not change yet.
    EXPECT_EQ(Queue(two), std::vector<int64_t>{0});  // the newest go first
}

// Times long past, one period of 1000 s: the refill that is kept decides the countdown,
// so keeping the newest instead of the oldest would show.
TEST(PlayerHealthTest, SurplusRefillTimesGoNewestFirst) {
    // Longer than the oldest entry's age of 950 s, so no life falls due at T and only the trimming
    // shows.
    constexpr int64_t kLong = 1000;
    struct Case {
        // One entry may stay for each missing life: one with 2 of 3, two with 1 of 3.
        int count;                   // of 3
        std::vector<int64_t> kept;   // seconds after T
        double countdown;
    } cases[] = {
        {2, {-950}, 50},
        {1, {-950, -500}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        FakeWallClock clock(T);
        gcPlayer player;
        Load(player, "<health count=\"" + std::to_string(c.count) + "\" time_refill_heart=\"" +
                         std::to_string(kLong) + "\"><lost_name value=\"" + std::to_string(T - 950) +
                         "\"/><lost_name value=\"" + std::to_string(T - 500) + "\"/><lost_name value=\"" +
                         std::to_string(T - 100) + "\"/></health>");
        EXPECT_TRUE(player.health.Refresh());
        EXPECT_EQ(player.health.count, c.count);
        EXPECT_EQ(Queue(player), c.kept);
        // Entry -950 falls due at 50. Had -100 been kept in the first case, the countdown would be
        // 900.
        EXPECT_DOUBLE_EQ(player.health.countdown, c.countdown);
    }
}

// More lives than the maximum, from a file edited by hand or a maximum lowered since:
// brought down to it, on load and on every settling; at or below it nothing changes.
TEST(PlayerHealthTest, LivesAboveTheMaximumComeDownToIt) {
    struct Case {
        const char* what;
        // The count and maximum written to the file, and the count right after loading, before any
        // Refresh.
        int stored, max, loaded;
        int lowered, settled;  // the maximum set after loading, and the count Refresh leaves
    } cases[] = {
        {"far above", 1000000, 3, 3, 3, 3},
        {"one above", 4, 3, 3, 3, 3},
        {"at the maximum", 3, 3, 3, 3, 3},
        {"below it", 2, 3, 2, 3, 2},
        {"maximum lowered after loading", 5, 5, 5, 2, 2},
        {"maximum lowered to the count", 2, 5, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWallClock clock(T);
        gcPlayer player;
        Load(player, "<health count=\"" + std::to_string(c.stored) + "\" time_refill_heart=\"100\"/>", c.max);
        EXPECT_EQ(player.health.count, c.loaded);
        // Lowered behind the health's back. The next Refresh has to look up the maximum again
        // rather than use the one from loading.
        player.items["life"] = c.lowered;
        player.health.Refresh();
        EXPECT_EQ(player.health.count, c.settled);
        // Only the row "below it", 2 of 3, has room for another life; in the others the call must
        // refuse.
        EXPECT_EQ(player.health.GainLife(), c.settled < c.lowered);  // never one beyond
    }
}

struct Abuse {
    const char* what;
    std::string health;       // the stored health, max 3
    // The clocks are visited in order, and only the state after the last one is compared.
    std::vector<int64_t> at;  // clock for each Refresh, seconds after T
    int count;
    double countdown;
};

// An entry too far ahead is started again at the present clock, so a clock set back a day costs
// 100 s and not a day more. Being ahead is not wrong in itself: three lives lost at T and one
// bought leave {100, 200}, whose first life is rightly 200 s away, and that wait must stay. Lives
// already given are kept when the clock returns. The last row has the largest int64 as both period
// and time, where a plain sum would overflow; the expected wait is INT64_MAX - T.
TEST(PlayerHealthTest, ClockAbuseNeitherGrantsLivesNorWaitsForEver) {
    constexpr int64_t kDay = 86400;
    constexpr int64_t kTenYears = 3652 * kDay;
    const Abuse cases[] = {
        {"clock set back a day",
         R"(<health count="2" time_refill_heart="100"><lost_name value="1700000000"/></health>)", {-kDay}, 2, P},
        {"back a day, then forward to where it was",
         R"(<health count="2" time_refill_heart="100"><lost_name value="1700000000"/></health>)", {-kDay, 0}, 3,
         0},
        {"saved ten years ahead",
         R"(<health count="0" time_refill_heart="100"><lost_name value="2015600000"/><lost_name value="2015600100"/><lost_name value="2015600200"/></health>)",
         {0}, 0, P},
        {"a bought life's own time stays",
         R"(<health count="1" time_refill_heart="100"><lost_name value="1700000100"/><lost_name value="1700000200"/></health>)",
         {0}, 1, 2 * P},
        {"ten years on and back",
         R"(<health count="0" time_refill_heart="100"><lost_name value="1700000000"/><lost_name value="1700000100"/><lost_name value="1700000200"/></health>)",
         {kTenYears, 0}, 3, 0},
        {"old negative 32-bit times",
         R"(<health count="0" time_refill_heart="100"><lost_name value="-2147483000"/><lost_name value="-2147482900"/></health>)",
         {0}, 2, 0},
        {"largest period and time",
         R"(<health count="0" time_refill_heart="9223372036854775807"><lost_name value="9223372036854775807"/></health>)",
         {0}, 0, double(INT64_MAX - T)},
    };
    for (const Abuse& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWallClock clock(T);
        gcPlayer player;
        // The clock stands at T while loading; the times under test come in only with the Refresh
        // calls.
        Load(player, c.health);
        for (int64_t at : c.at) {
            clock.Set(T + at);
            player.health.Refresh();
        }
        EXPECT_EQ(player.health.count, c.count);
        EXPECT_DOUBLE_EQ(player.health.countdown, c.countdown);
    }
}

TEST(PlayerHealthTest, TimesPast2038AreSavedWhole) {
    // 2^31 + 1000 no longer fits a signed 32-bit time, so a narrow type anywhere on the way out or
    // back would change it.
    const int64_t later = (int64_t(1) << 31) + 1000;
    FakeWallClock clock(later);
    gcPlayer player;
    MakeFull(player);
    // The queue is empty, so the loss is entered at exactly the current time, which makes the
    // stored value known.
    player.health.LoseLife();
    pugi::xml_document document;
    player.SaveXml(document.append_child("player"));
    gcPlayer read;
    read.LoadXml(document.document_element());
    ASSERT_EQ(read.health.refillTimes.size(), 1u);
    EXPECT_EQ(read.health.refillTimes.front(), later);
    clock.Advance(P / 2);
    // Shows that count, maximum and period came through the file as well: a refill is still under
    // way and has 50 of its 100 s left.
    EXPECT_TRUE(read.health.Refresh());
    EXPECT_DOUBLE_EQ(read.health.countdown, P / 2);
}

TEST(PlayerHealthTest, ARandomWalkOfTheClockKeepsLivesInBounds) {
    const unsigned seed = std::random_device{}();
    // Printed with a failure, so that the walk can be run again from the same seed.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    FakeWallClock clock(T);
    gcPlayer player;
    const int max = 5;
    MakeFull(player, max);
    // From one second to a hundred years, so jumps fall within a period, across several, and far
    // beyond the whole queue.
    static const int64_t kSpans[] = {1, P / 3, P, 7 * P, 86400, 3652LL * 86400, 100LL * 365 * 86400};
    for (int i = 0; i < 5000; ++i) {
        // Taken before the action, for the check on jumps back at the end of the loop.
        const int before = player.health.count;
        bool wentBack = false;
        // Two of the six values lose a life and one gains one, so the walk does not settle at the
        // maximum and refills keep being queued.
        switch (random() % 6) {
            case 0: {
                const int64_t span = kSpans[random() % 7];
                // The first part lies between 0 and span - 1, and half of the time a whole span is
                // taken off, so the jump ranges from -span to span - 1. For a span of 100 that is
                // -100 to 99.
                const int64_t jump = int64_t(random() % uint64_t(span)) - (random() % 2 ? span : 0);
                wentBack = jump < 0;
                clock.Advance(jump);
                player.health.Refresh();
                break;
            }
            case 1:
            case 2: player.health.LoseLife(); break;
            case 3: player.health.GainLife(); break;
            default: player.health.Refresh(); break;
        }
        ASSERT_GE(player.health.count, 0) << i;
        ASSERT_LE(player.health.count, max) << i;
        ASSERT_GE(player.health.countdown, 0.0) << i;
        // The longest honest wait is one period for each life, 500 s here, however far the clock
        // has jumped.
        ASSERT_LE(player.health.countdown, double(max * P)) << i;
        // No more refills than missing lives. The bounds checked above keep the difference from
        // being negative, which as a size_t would be huge and let any queue pass.
        ASSERT_LE(player.health.refillTimes.size(), size_t(max - player.health.count)) << i;
        // Setting the clock back must never earn a life, even when refills were queued at the
        // time.
        if (wentBack) {
            ASSERT_LE(player.health.count, before) << i;
        }
    }
}

}  // namespace
