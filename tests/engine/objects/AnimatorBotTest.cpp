/*
 * Drives timed bots frame by frame and checks both what they write and the update on which they
 * end. Most tests build a bot on a transform, an animation, a fake widget tree or a function
 * pointer, pass frame deltas through the fixture's Update, and read the reply: 0 while running,
 * BM_REPLY_FINISHED at the end. A bot first waits on a timer held among its children, so a plain
 * bot with no delay starts on update 1 and does its own work from update 2; the expected update
 * numbers include that step. Callbacks report through a user pointer or through file-level
 * vectors, which must be cleared before reuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/FrameDeltaTest.h"
#include "engine/objects/AnimationBot.h"
#include "engine/objects/BlobBot.h"
#include "engine/objects/Bot.h"
#include "engine/objects/BotList.h"
#include "engine/objects/GuiFadeBots.h"
#include "engine/objects/LerpTickBot.h"
#include "engine/objects/MoveBot.h"
#include "engine/render/Animation.h"
#include "engine/runtime/FrameTimer.h"

using namespace KAV;

namespace {

class AnimatorBotTest : public FrameDeltaTest {};

// The user pointer is dereferenced unchecked, so a callback bound to Count needs a live int that
// outlasts the bot.
void Count(void* user) { ++*static_cast<int*>(user); }

// Records what a bot asks of it, in order.
class Log {
public:
    void Add(const std::string& entry) { entries.push_back(entry); }
    // Swapping empties the log as it is read, so each check sees just what was added since the
    // previous Take.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(entries);
        return out;
    }
    std::vector<std::string> entries;
};

// A bot that logs its operations; its Update ends it when told to.
class ProbeBot : public KCBot {
public:
    // The log is held by reference and must outlive the bot; the tests declare it first so that it
    // is destroyed last.
    ProbeBot(Log& log, float delay) : KCBot(delay), log(log) {}
    void Start() override { log.Add("start"); }
    int Update(float delta) override {
        // std::to_string prints six decimals, so a delta of 0.25 is logged as "update 0.250000".
        log.Add("update " + std::to_string(delta));
        return endNow ? BM_REPLY_FINISHED : 0;
    }
    void Finish() override { log.Add("finish"); }

    Log& log;
    bool endNow = false;
};

// A child that logs its updates and its destruction.
class ChildProbe : public KC_BASE {
public:
    ChildProbe(Log& log, std::string tag) : log(log), tag(std::move(tag)) {}
    // Runs when the owning bot deletes its children, so the log has to outlive that bot too.
    ~ChildProbe() override { log.Add("~" + tag); }
    // Just BM_UPDATE is logged, and the 0 reply keeps the child in its parent's list.
    int OnMessage(int msg, float, float, float, void*) override {
        if (msg == BM_UPDATE) log.Add(tag);
        return 0;
    }
    Log& log;
    std::string tag;
};

using Entries = std::vector<std::string>;

TEST_F(AnimatorBotTest, ADelayZeroBotStartsOnItsFirstUpdateAndRunsFromItsSecond) {
    Log log;
    ProbeBot bot(log, 0);
    EXPECT_FALSE(bot.IsRunning());
    EXPECT_EQ(bot.children.Size(), 1u);  // the delay timer
    EXPECT_EQ(bot.name, "nonamed");
    EXPECT_EQ(bot.priority, 0.0f);
    EXPECT_EQ(bot.drawGroup, 1);
    // The delta of the starting update is not passed on to the bot's own Update: the log holds
    // "start" alone.
    EXPECT_EQ(Update(bot, 0.5f), 0);
    EXPECT_EQ(log.Take(), Entries{"start"});
    EXPECT_TRUE(bot.IsRunning());
    // The spent timer leaves the children in the same pass that calls Start.
    EXPECT_TRUE(bot.children.Empty());
    EXPECT_EQ(Update(bot, 0.25f), 0);
    EXPECT_EQ(log.Take(), Entries{"update 0.250000"});
    bot.endNow = true;
    EXPECT_EQ(Update(bot, 0.125f), BM_REPLY_FINISHED);
}

TEST_F(AnimatorBotTest, DelayCountsFrameDeltasBeforeTheStart) {
    struct Row {
        float delay;
        std::vector<float> deltas;
        int startsAt;  // 1-based update that calls Start
    };
    // The start falls on the update whose running sum reaches the delay. With 0.5 and steps of 0.2
    // the sums are 0.2, 0.4 and 0.6, so it is the third. In the last row the zero delta counts as
    // an update but adds no time.
    for (const Row& row : {Row{0.5f, {0.25f, 0.25f, 0.25f}, 2}, Row{0.5f, {0.2f, 0.2f, 0.2f, 0.2f}, 3},
                           Row{1, {0.0f, 0.9f, 0.1f, 0.1f}, 3}}) {
        SCOPED_TRACE(row.delay);
        Log log;
        ProbeBot bot(log, row.delay);
        for (std::size_t i = 0; i < row.deltas.size(); ++i) {
            Update(bot, row.deltas[i]);
            const Entries entries = log.Take();
            const int update = int(i + 1);
            if (update < row.startsAt) {
                EXPECT_TRUE(entries.empty()) << update;
            } else if (update == row.startsAt) {
                EXPECT_EQ(entries, Entries{"start"});
            } else {
                EXPECT_EQ(entries.size(), 1u);
            }
        }
    }
}

TEST_F(AnimatorBotTest, ChildrenAreTickedBeforeTheBotsOwnUpdate) {
    Log log;
    ProbeBot bot(log, 0);
    bot.children.Add(new ChildProbe(log, "child"));
    Update(bot, 0.1f);
    // The timer was added before the child, so in this pass it starts the bot first and the child
    // is ticked after it. From the next pass on, the child comes before the bot's own update.
    EXPECT_EQ(log.Take(), (Entries{"start", "child"}));
    Update(bot, 0.1f);
    EXPECT_EQ(log.Take(), (Entries{"child", "update 0.100000"}));
}

TEST_F(AnimatorBotTest, ABotDeletedEarlyTakesItsTimerAndChildrenWithIt) {
    Log log;
    auto* bot = new ProbeBot(log, 5);
    bot->children.Add(new ChildProbe(log, "a"));
    bot->children.Add(new ChildProbe(log, "b"));
    Update(*bot, 0.1f);
    // Drops the children's update entries so that what follows is down to the deletion. Neither
    // "start" nor "finish" may appear then: deleting a waiting bot calls neither.
    log.Take();
    delete bot;  // the leak checker also sees the pending timer go
    EXPECT_EQ(log.Take(), (Entries{"~a", "~b"}));
}

TEST_F(AnimatorBotTest, FinishOnAWaitingBotRunsAndItsTimerKeepsCounting) {
    Log log;
    ProbeBot bot(log, 0.5f);
    Update(bot, 0.25f);
    // BM_FINISH calls Finish at once but leaves the timer alone. The delay has 0.25 of its 0.5 s
    // behind it, so the next 0.25 still starts the bot.
    EXPECT_EQ(bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(log.Take(), Entries{"finish"});
    Update(bot, 0.25f);
    EXPECT_EQ(log.Take(), Entries{"start"});
    EXPECT_EQ(bot.OnMessage(BM_DRAW, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(bot.OnMessage(BM_SET_FINISH_CALLBACK, 0, 0, 0, nullptr), 0);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(AnimatorBotTest, TickCountsDownItsDuration) {
    struct Row {
        float duration, delta;
        int endsAt;  // the update answering -113 (the first one only starts it)
    };
    // Update 1 starts the tick and later ones add their delta. For 0.5 s in steps of 0.2 the sums
    // are 0.2, 0.4 and 0.6, so the reply comes on update 4; a zero duration ends on update 2.
    for (const Row& row : {Row{0, 0.1f, 2}, Row{0.5f, 0.25f, 3}, Row{0.5f, 0.2f, 4}}) {
        SCOPED_TRACE(row.duration);
        int calls = 0;
        KCBot_Tick tick;
        tick.duration = row.duration;
        tick.finishCallback = KSBotCallback{&calls, &Count};
        int endsAt = 0;
        // The limit of 10 turns a tick that never ends into a failed check, with endsAt still 0,
        // where an open loop would hang.
        for (int i = 1; i <= 10 && endsAt == 0; ++i)
            if (Update(tick, row.delta) == BM_REPLY_FINISHED) endsAt = i;
        EXPECT_EQ(endsAt, row.endsAt);
        EXPECT_EQ(calls, 1);
    }
    KCBot_Tick jumped(100);
    Update(jumped, 0.1f);
    // BM_FINISH moves elapsed up to the duration, and the end is reported by the next update, even
    // one with a zero delta.
    jumped.OnMessage(BM_FINISH, 0, 0, 0, nullptr);
    EXPECT_EQ(jumped.elapsed, 100.0f);
    EXPECT_EQ(Update(jumped, 0.0f), BM_REPLY_FINISHED);
}

TEST_F(AnimatorBotTest, TicksInABareQueueRunOneAfterAnother) {
    int calls = 0;
    KCBotQueue queue;
    for (int i = 0; i < 2; ++i) {
        auto* tick = new KCBot_Tick(0.25f);
        tick->finishCallback = KSBotCallback{&calls, &Count};
        queue.push_back(tick);
    }
    // TickBotQueue takes no delta, so the frame time is set directly in gFrameDelta.
    gFrameDelta = 0.25f;
    for (int i = 0; i < 10 && TickBotQueue(queue); ++i) {
    }
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(calls, 2);
}

// x holds one entry for each update up to and including the finishing one, so its size equals
// endsAt. deltas may be longer, because the loop stops when the bot ends.
struct MoveRow {
    float delay, time;
    std::vector<float> deltas;
    std::vector<float> x;  // after each update
    int endsAt;
};

TEST_F(AnimatorBotTest, MoveTable) {
    // The move goes from x 2 to x 12. With time 1 and steps of 0.25 each running update adds 2.5,
    // after a first update that just starts the bot. In the third row the 0.5 s delay uses up two
    // updates at x 2. In the last, 0.4 and 0.8 give 6 and 10, and 1.2 is held at 1.
    const std::vector<MoveRow> rows = {
        {0, 1, std::vector<float>(8, 0.25f), {2, 4.5f, 7, 9.5f, 12}, 5},
        {0, 0, std::vector<float>(4, 0.25f), {2, 12}, 2},
        {0.5f, 1, std::vector<float>(8, 0.25f), {2, 2, 4.5f, 7, 9.5f, 12}, 6},
        {0, 1, std::vector<float>(8, 0.4f), {2, 6, 10, 12}, 4},  // clamped to the end
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const MoveRow& row = rows[r];
        SCOPED_TRACE(r);
        KS_TRANSFORM3 t;
        t.posX = -50;
        t.posY = -50;
        // The begin and end points carry z values of 100 and 200, so a write to z would show
        // against this 7.
        t.posZ = 7;
        int calls = 0;
        KCBot_Move bot(&t, {2, 4, 100}, {12, 24, 200}, row.time, row.delay);
        bot.finishCallback = KSBotCallback{&calls, &Count};
        EXPECT_EQ(t.posX, 2);  // at the begin point at once, even when delayed
        EXPECT_EQ(t.posY, 4);
        std::vector<float> xs;
        int endsAt = 0;
        for (std::size_t i = 0; i < row.deltas.size() && endsAt == 0; ++i) {
            if (Update(bot, row.deltas[i]) == BM_REPLY_FINISHED) endsAt = int(i + 1);
            xs.push_back(t.posX);
            // y covers 20 units while x covers 10, so it follows from x: at x 7, y is 4 + 5 * 2 =
            // 14.
            EXPECT_FLOAT_EQ(t.posY, 4 + (t.posX - 2) * 2);
            EXPECT_EQ(t.posZ, 7);  // z untouched
        }
        EXPECT_EQ(endsAt, row.endsAt);
        // Sizes are asserted before the loop below indexes both vectors.
        ASSERT_EQ(xs.size(), row.x.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i], row.x[i]) << "update " << i + 1;
        EXPECT_EQ(t.posY, 24);
        EXPECT_EQ(calls, 1);
    }
}

// begin + (end - begin) * t in single precision, t = elapsed / time clamped to [0, 1];
// at t = 1 that lands a rounding step off these end points, and the move leaves it there.
TEST_F(AnimatorBotTest, MoveFollowsTheLineInSinglePrecision) {
    const KS_VECTOR3 begin{-61.7f, -220.7f, 0}, end{88.6f, 833.5f, 0};
    const float time = 0.3f, delta = 0.1f;
    KS_TRANSFORM3 t;
    KCBot_Move bot(&t, begin, end, time, 0);
    Update(bot, delta);  // starts
    float elapsed = 0;
    int reply = 0;
    for (int i = 0; i < 10 && reply == 0; ++i) {
        reply = Update(bot, delta);
        // Summed step by step as the bot does. A product such as i * delta could round
        // differently, and the comparisons below are exact.
        elapsed += delta;
        const float f = std::clamp(elapsed / time, 0.0f, 1.0f);
        EXPECT_EQ(t.posX, begin.x + (end.x - begin.x) * f) << i;
        EXPECT_EQ(t.posY, begin.y + (end.y - begin.y) * f) << i;
    }
    EXPECT_EQ(reply, BM_REPLY_FINISHED);
    // Shows that the chosen points can tell the bare formula from a snap to the end point; with
    // rounder numbers the two would agree.
    EXPECT_NE(t.posX, end.x);
    EXPECT_NE(t.posY, end.y);
}

TEST_F(AnimatorBotTest, MoveFinishEndsOnTheEndPointOnItsNextUpdate) {
    KS_TRANSFORM3 t;
    int calls = 0;
    KCBot_Move bot(&t, {0, 0, 0}, {10, 10, 0}, 2, 0);
    bot.finishCallback = KSBotCallback{&calls, &Count};
    Update(bot, 0.25f);
    Update(bot, 0.25f);
    // For a move, BM_FINISH writes no position and calls nothing yet. The target stands at 1.25
    // after one running update, and the next update places it on the end point, calls back and
    // answers finished.
    bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Update(bot, 0.25f), BM_REPLY_FINISHED);
    EXPECT_EQ(t.posX, 10);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimatorBotTest, MoveLoopLegsAndDelayStep) {
    struct Row {
        float delayStep;
        std::vector<float> x;  // after each update, 0.25 s each, legs of 0.5 s
        std::vector<int> legsDone;
    };
    // Each leg lasts two updates. Without a pause, update 3 ends the first leg at 10 and update 4
    // is already back at 5. With a 0.5 s pause, the pass that ends the leg also counts 0.25
    // towards the pause and update 4 completes it, so 10 is seen just twice before update 5 moves
    // to 5.
    const std::vector<Row> rows = {
        // A new leg is reached in the pass that ended the previous one.
        {0, {0, 5, 10, 5, 0, 5, 10, 5, 0}, {0, 0, 1, 1, 2, 2, 3, 3, 4}},
        // A pause of 0.5 s keeps the target at the turning point.
        {0.5f, {0, 5, 10, 10, 5, 0, 0, 5, 10}, {0, 0, 1, 1, 1, 2, 2, 2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delayStep);
        KS_TRANSFORM3 t;
        // KCBot_Move places its target when it is built; the loop does not, and a value off its
        // path makes an early write visible.
        t.posX = 77;
        int legs = 0;
        KCBot_MoveLoop loop(&t, {0, 0, 0}, {10, 0, 0}, 0.5f, row.delayStep, 0);
        // For the loop this callback fires at the end of each leg, not once at the end of the bot.
        loop.finishCallback = KSBotCallback{&legs, &Count};
        EXPECT_EQ(t.posX, 77);  // nothing happens before the start
        for (std::size_t i = 0; i < row.x.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(Update(loop, 0.25f), 0);
            EXPECT_FLOAT_EQ(t.posX, row.x[i]);
            EXPECT_EQ(legs, row.legsDone[i]);
        }
        // It never ends by itself.
        for (int i = 0; i < 200; ++i) ASSERT_EQ(Update(loop, 0.25f), 0);
        // After 200 more updates there is still a single child: finished legs are removed and do
        // not pile up.
        EXPECT_EQ(loop.children.Size(), 1u);
        // BM_FINISH drops the running leg at once; the loop itself answers finished on its next
        // update.
        loop.OnMessage(BM_FINISH, 0, 0, 0, nullptr);
        EXPECT_TRUE(loop.children.Empty());
        EXPECT_EQ(Update(loop, 0.25f), BM_REPLY_FINISHED);
    }
}

TEST_F(AnimatorBotTest, MoveLoopCutShortBeforeItsFirstLegEnds) {
    KS_TRANSFORM3 t;
    KCBot_MoveLoop loop(&t, {0, 0, 0}, {10, 0, 0}, 0.5f, 0, 3);
    Update(loop, 0.25f);
    // The start delay of 3 s still has 2.75 s to go. Unlike the plain waiting bot above, which
    // starts later all the same, the loop ends on its next update without running a leg.
    loop.OnMessage(BM_FINISH, 0, 0, 0, nullptr);
    EXPECT_EQ(Update(loop, 0.25f), BM_REPLY_FINISHED);
    EXPECT_EQ(t.posX, 0);
}

// A widget tree as far as the fade bots see it.
class FakeGui : public KIGuiFadeTarget {
public:
    // Each call is logged as well as stored, so the tests can check the order of alpha and
    // visibility changes and that none is repeated.
    void SetAlpha(float value) override {
        alpha = value;
        log.push_back("alpha " + std::to_string(value));
    }
    void SetVisible(bool value) override {
        visible = value;
        log.push_back(value ? "show" : "hide");
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    float alpha = 1;
    bool visible = true;
    std::vector<std::string> log;
};

TEST_F(AnimatorBotTest, GuiShowFadesInAfterItsDelay) {
    FakeGui gui;
    KCBot_GuiShow bot(0.5f, 0.25f, &gui);
    // The tree is hidden on construction, before any update, so it is not seen at full alpha while
    // the delay runs.
    EXPECT_EQ(gui.Take(), (Entries{"hide", "alpha 0.000000"}));
    EXPECT_EQ(Update(bot, 0.25f), 0);  // the delay ends, the fade is reached in the same pass
    EXPECT_EQ(gui.Take(), (Entries{"show", "alpha 0.000000"}));
    EXPECT_EQ(Update(bot, 0.25f), 0);
    EXPECT_EQ(gui.Take(), (Entries{"alpha 0.500000"}));
    EXPECT_EQ(Update(bot, 0.25f), BM_REPLY_FINISHED);
    EXPECT_EQ(gui.Take(), (Entries{"alpha 1.000000"}));
    EXPECT_TRUE(gui.visible);
}

TEST_F(AnimatorBotTest, GuiShowAndHideWithTimeZero) {
    {
        FakeGui gui;
        KCBot_GuiShow show(0, 0, &gui);
        gui.Take();
        // With no fade time there is no value in between: the starting update shows the tree at
        // alpha 0 and the next one sets 1 and ends.
        EXPECT_EQ(Update(show, 0.016f), 0);
        EXPECT_EQ(gui.Take(), (Entries{"show", "alpha 0.000000"}));
        EXPECT_EQ(Update(show, 0.016f), BM_REPLY_FINISHED);
        EXPECT_EQ(gui.Take(), (Entries{"alpha 1.000000"}));
    }
    {
        FakeGui gui;
        KCBot_GuiHide hide(0, 0.5f, &gui);
        EXPECT_TRUE(gui.Take().empty());  // the hide bot leaves the tree alone until it starts
        EXPECT_EQ(Update(hide, 0.25f), 0);
        EXPECT_TRUE(gui.Take().empty());
        EXPECT_EQ(Update(hide, 0.25f), 0);  // the delay ends: hidden at once
        EXPECT_EQ(gui.Take(), (Entries{"alpha 0.000000", "hide"}));
        // The tree was hidden on the previous update, but the finished reply comes one update
        // later.
        EXPECT_EQ(Update(hide, 0.25f), BM_REPLY_FINISHED);
        EXPECT_FALSE(gui.visible);
    }
}

TEST_F(AnimatorBotTest, GuiHideFadesOutThenHides) {
    FakeGui gui;
    KCBot_GuiHide bot(0.5f, 0, &gui);
    // Alpha runs as 1 - elapsed / 0.5. The starting update writes the value for 0 s, the next two
    // give 0.5 and 0, and hiding comes after the last alpha so that the fade is seen to its end.
    EXPECT_EQ(Update(bot, 0.25f), 0);
    EXPECT_EQ(gui.Take(), (Entries{"alpha 1.000000"}));
    EXPECT_EQ(Update(bot, 0.25f), 0);
    EXPECT_EQ(gui.Take(), (Entries{"alpha 0.500000"}));
    EXPECT_TRUE(gui.visible);
    EXPECT_EQ(Update(bot, 0.25f), BM_REPLY_FINISHED);
    EXPECT_EQ(gui.Take(), (Entries{"alpha 0.000000", "hide"}));
}

TEST_F(AnimatorBotTest, GuiFinishJumpsToTheEndState) {
    FakeGui gui;
    KCBot_GuiShow show(1, 0, &gui);
    Update(show, 0.25f);
    gui.Take();
    // The fade bots reach their end state inside the BM_FINISH call itself, without waiting for an
    // update as the move does. The show call is sent again although the tree is already visible.
    show.OnMessage(BM_FINISH, 0, 0, 0, nullptr);
    EXPECT_EQ(gui.Take(), (Entries{"show", "alpha 1.000000"}));
    KCBot_GuiHide hide(1, 0, &gui);
    // This bot has had no update at all, and finishing still applies the full end state.
    hide.OnMessage(BM_FINISH, 0, 0, 0, nullptr);
    EXPECT_EQ(gui.Take(), (Entries{"alpha 0.000000", "hide"}));
}

TEST_F(AnimatorBotTest, GuiBotsWithoutATreeStillEnd) {
    KCBot_GuiShow show(0.25f, 0, nullptr);
    KCBot_GuiHide hide(0.25f, 0, nullptr);
    int showEnd = 0, hideEnd = 0;
    for (int i = 1; i <= 10; ++i) {
        // Testing showEnd first keeps a bot that has ended from being updated again. A null tree
        // changes nothing in the timing: one update to start, one to cover 0.25 s.
        if (showEnd == 0 && Update(show, 0.25f) == BM_REPLY_FINISHED) showEnd = i;
        if (hideEnd == 0 && Update(hide, 0.25f) == BM_REPLY_FINISHED) hideEnd = i;
    }
    EXPECT_EQ(showEnd, 2);
    EXPECT_EQ(hideEnd, 2);
    // Finishing must also cope with the null tree, here on bots that have already ended.
    show.OnMessage(BM_FINISH, 0, 0, 0, nullptr);
    hide.OnMessage(BM_FINISH, 0, 0, 0, nullptr);
}

// Collects the values handed to SeeFloat. Its address also serves as the user pointer, which lets
// the callback check that the pointer arrives unchanged.
std::vector<float> gSeen;
void SeeFloat(void* user, float* value) {
    EXPECT_EQ(user, &gSeen);
    gSeen.push_back(*value);
}
std::vector<KS_COLORf> gSeenColors;
void SeeColor(void*, KS_COLORf* value) { gSeenColors.push_back(*value); }

TEST_F(AnimatorBotTest, LerpTickFloat) {
    struct Row {
        float duration, delay, delta;
        std::vector<float> values;  // handed over, in order
        int endsAt;
    };
    // The bot goes from 2 to 4, and the starting update hands over nothing, so five updates give
    // four values. A step of 0.25 gives 2 + 2 * 0.25 = 2.5. In the last row 0.4 and 0.8 give 2.8
    // and 3.6, and 1.2 is past the duration and gives 4. A zero duration hands over the end value
    // alone.
    const std::vector<Row> rows = {
        {1, 0, 0.25f, {2.5f, 3, 3.5f, 4}, 5},
        {0, 0, 0.25f, {4}, 2},
        {0.5f, 0.5f, 0.25f, {3, 4}, 4},
        {1, 0, 0.4f, {2.8f, 3.6f, 4}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.duration);
        gSeen.clear();
        int calls = 0;
        KCBot_LerpTick<float> bot(row.duration, 2, 4, row.delay, &gSeen, &SeeFloat);
        bot.finishCallback = KSBotCallback{&calls, &Count};
        int endsAt = 0;
        for (int i = 1; i <= 10 && endsAt == 0; ++i)
            if (Update(bot, row.delta) == BM_REPLY_FINISHED) endsAt = i;
        EXPECT_EQ(endsAt, row.endsAt);
        ASSERT_EQ(gSeen.size(), row.values.size());
        for (std::size_t i = 0; i < gSeen.size(); ++i) EXPECT_FLOAT_EQ(gSeen[i], row.values[i]);
        EXPECT_EQ(gSeen.back(), 4.0f);  // exactly the to value
        EXPECT_EQ(calls, 1);
    }
}

// from + (to - from) * (elapsed / duration) in single precision.
TEST_F(AnimatorBotTest, LerpTickFollowsItsFormulaInSinglePrecision) {
    const float duration = 0.7f, from = -61.7f, to = 88.6f, delta = 0.033f;
    gSeen.clear();
    KCBot_LerpTick<float> bot(duration, from, to, 0, &gSeen, &SeeFloat);
    Update(bot, delta);  // starts
    while (Update(bot, delta) == 0) {
    }
    std::vector<float> expected;
    bool orderMatters = false;
    float elapsed = 0;
    // With 0.033 steps, 21 sums stay below 0.7 (the last is about 0.693). The 22nd passes it, and
    // there the bot hands over the end value itself, not the formula's result.
    for (elapsed += delta; elapsed < duration; elapsed += delta) {
        const float f = elapsed / duration;
        expected.push_back(from + (to - from) * f);
        // Records whether the other common form of interpolation rounds differently somewhere in
        // this run. If it never did, the exact comparison could not tell the two apart.
        orderMatters |= expected.back() != from * (1 - f) + to * f;
    }
    expected.push_back(to);
    EXPECT_EQ(gSeen, expected);
    EXPECT_TRUE(orderMatters);

    gSeenColors.clear();
    const KS_COLORf a{0.1f, 0.7f, 0.33f, 0.9f}, b{0.9f, 0.2f, 0.66f, 0.05f};
    KCBot_LerpTick<KS_COLORf> colour(duration, a, b, 0, nullptr, &SeeColor);
    Update(colour, delta);
    Update(colour, delta);
    Update(colour, delta);
    ASSERT_EQ(gSeenColors.size(), 2u);
    // The first of the three updates started the bot, so the second colour belongs to two deltas
    // of elapsed time.
    const float f = (delta + delta) / duration;
    EXPECT_EQ(gSeenColors[1].r, a.r + (b.r - a.r) * f);
    EXPECT_EQ(gSeenColors[1].g, a.g + (b.g - a.g) * f);
    EXPECT_EQ(gSeenColors[1].b, a.b + (b.b - a.b) * f);
    EXPECT_EQ(gSeenColors[1].a, a.a + (b.a - a.a) * f);
}

TEST_F(AnimatorBotTest, LerpTickFinishHandsOverTheEndOnce) {
    gSeen.clear();
    int calls = 0;
    KCBot_LerpTick<float> bot(1, 0, 1, 0, &gSeen, &SeeFloat);
    bot.finishCallback = KSBotCallback{&calls, &Count};
    Update(bot, 0.25f);
    Update(bot, 0.25f);
    // The tick hands over its end value and calls back within this call. The later update and the
    // second BM_FINISH must repeat neither.
    bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr);
    EXPECT_EQ(gSeen, (std::vector<float>{0.25f, 1}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Update(bot, 0.25f), BM_REPLY_FINISHED);
    bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr);
    EXPECT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimatorBotTest, LerpTickColour) {
    gSeenColors.clear();
    const KS_COLORf from{0, 1, 0.5f, 0}, to{1, 0, 0.5f, 1};
    KCBot_LerpTick<KS_COLORf> bot(1, from, to, 0, nullptr, &SeeColor);
    // One update starts the bot and four hand over colours, so index 1 is the halfway colour and
    // index 3 the end.
    for (int i = 0; i < 5; ++i) Update(bot, 0.25f);
    ASSERT_EQ(gSeenColors.size(), 4u);
    EXPECT_FLOAT_EQ(gSeenColors[1].r, 0.5f);
    EXPECT_FLOAT_EQ(gSeenColors[1].g, 0.5f);
    EXPECT_FLOAT_EQ(gSeenColors[1].b, 0.5f);
    EXPECT_FLOAT_EQ(gSeenColors[1].a, 0.5f);
    EXPECT_EQ(gSeenColors[3].r, 1.0f);
    EXPECT_EQ(gSeenColors[3].g, 0.0f);
}

std::vector<KS_VECTOR2> gSeenVectors;
void SeeVector(void* user, KS_VECTOR2* value) {
    EXPECT_EQ(user, &gSeenVectors);
    gSeenVectors.push_back(*value);
}

// Binary fractions as frame times: every value is exact, so each axis is compared as is.
TEST_F(AnimatorBotTest, LerpTickVector) {
    struct Row {
        float duration, delay, delta;
        std::vector<KS_VECTOR2> values;
        int endsAt;
    };
    const KS_VECTOR2 from{-2, 8}, to{6, 0};
    // A quarter of the way adds 2 to x and takes 2 from y, so the first value is (0, 6). In the
    // third row two updates of 0.125 use up the delay, which moves the end to update 6. With steps
    // of 0.375 the values are (1, 5) and (4, 2), and 1.125 is past the duration and gives the end.
    const std::vector<Row> rows = {
        {1, 0, 0.25f, {{0, 6}, {2, 4}, {4, 2}, {6, 0}}, 5},
        {2, 0, 0.5f, {{0, 6}, {2, 4}, {4, 2}, {6, 0}}, 5},
        {0.5f, 0.25f, 0.125f, {{0, 6}, {2, 4}, {4, 2}, {6, 0}}, 6},
        {1, 0, 0.375f, {{1, 5}, {4, 2}, {6, 0}}, 4},
        {0, 0, 0.25f, {{6, 0}}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "duration " << row.duration << " delta " << row.delta);
        gSeenVectors.clear();
        int calls = 0;
        KCBot_LerpTick<KS_VECTOR2> bot(row.duration, from, to, row.delay, &gSeenVectors, &SeeVector);
        bot.finishCallback = KSBotCallback{&calls, &Count};
        int endsAt = 0;
        for (int i = 1; i <= 10 && endsAt == 0; ++i)
            if (Update(bot, row.delta) == BM_REPLY_FINISHED) endsAt = i;
        EXPECT_EQ(endsAt, row.endsAt);
        ASSERT_EQ(gSeenVectors.size(), row.values.size());
        for (std::size_t i = 0; i < gSeenVectors.size(); ++i) {
            EXPECT_EQ(gSeenVectors[i].x, row.values[i].x) << i;
            EXPECT_EQ(gSeenVectors[i].y, row.values[i].y) << i;
        }
        EXPECT_EQ(calls, 1);
    }

    // Finished early: the end at once, once.
    gSeenVectors.clear();
    KCBot_LerpTick<KS_VECTOR2> early(1, from, to, 0, &gSeenVectors, &SeeVector);
    Update(early, 0.25f);
    Update(early, 0.25f);
    // One value, (0, 6), has been handed over so far. The first finish adds (6, 0) and the second
    // adds nothing; value keeps the end afterwards.
    early.OnMessage(BM_FINISH, 0, 0, 0, nullptr);
    early.OnMessage(BM_FINISH, 0, 0, 0, nullptr);
    ASSERT_EQ(gSeenVectors.size(), 2u);
    EXPECT_EQ(gSeenVectors[1].x, 6.0f);
    EXPECT_EQ(gSeenVectors[1].y, 0.0f);
    EXPECT_EQ(early.value.x, 6.0f);

    EXPECT_EQ(Lerp(from, to, -1.0f).x, -2.0f);
    EXPECT_EQ(Lerp(from, to, 3.0f).y, 0.0f);
}

TEST_F(AnimatorBotTest, LerpClampsOutsideZeroToOne) {
    const KS_COLORf from{0.1f, 0.2f, 0.3f, 0.4f}, to{0.9f, 0.8f, 0.7f, 0.6f};
    // A factor below 0 gives the from value and one above 1 the to value, for colours and plain
    // floats alike; nothing is extrapolated.
    EXPECT_EQ(Lerp(from, to, -1).r, 0.1f);
    EXPECT_EQ(Lerp(from, to, 0).a, 0.4f);
    EXPECT_EQ(Lerp(from, to, 1).g, 0.8f);
    EXPECT_EQ(Lerp(from, to, 7).b, 0.7f);
    EXPECT_FLOAT_EQ(Lerp(from, to, 0.5f).a, 0.5f);
    EXPECT_EQ(Lerp(3.0f, 5.0f, 2.0f), 5.0f);
    EXPECT_EQ(Lerp(3.0f, 5.0f, -2.0f), 3.0f);
}

TEST_F(AnimatorBotTest, BlobGrowsThenWobblesAroundTheEnd) {
    KS_TRANSFORM3 t;
    t.scaleZ = 9;
    int calls = 0;
    const float amplitude = 0.3f, damping = 0.5f;
    KCBot_Blob bot(1, amplitude, &t, 2, damping, 0.5f, 1, 0);
    bot.finishCallback = KSBotCallback{&calls, &Count};
    EXPECT_EQ(bot.name, "KCBot_Blob");
    // The constructor already writes the scale: the start value to x and y, and 1 to z, replacing
    // the 9 set above.
    EXPECT_EQ(t.scaleX, 0.5f);
    EXPECT_EQ(t.scaleY, 0.5f);
    EXPECT_EQ(t.scaleZ, 1);
    EXPECT_EQ(Update(bot, 0.125f), 0);  // starts
    // u = 0, 1/8 ... 1/2: linear growth at twice the rate, settled on reaching 1.
    const float growth[] = {0.5f, 0.625f, 0.75f, 0.875f, 1.0f};
    // The first running update uses u = 0 because elapsed grows after the scale is written. Growth
    // is 0.5 + 0.5 * u * 2, so u = 1/8 gives 0.625 and u = 1/2 reaches 1, which sets settled.
    for (float expected : growth) {
        EXPECT_EQ(Update(bot, 0.125f), 0);
        EXPECT_FLOAT_EQ(t.scaleX, expected);
        EXPECT_EQ(t.scaleY, t.scaleX);
    }
    EXPECT_TRUE(bot.settled);
    // u = 5/8 ... 1: inside the decaying envelope, on both sides of 1.
    bool above = false, below = false;
    // At u = 5/8 the sine of 2.5 pi is 1 and the scale is about 1.042; at 7/8 the sine is -1 and
    // it is about 0.981. At 6/8 and 1 the sine is close to 0, so those two updates alone would
    // show neither side.
    for (int i = 5; i <= 8; ++i) {
        const float u = float(i) / 8;
        EXPECT_EQ(Update(bot, 0.125f), 0);
        EXPECT_LE(std::fabs(t.scaleX - 1), amplitude / std::exp(6.2831855f * damping * u) + 1e-6f);
        above |= t.scaleX > 1.0001f;
        below |= t.scaleX < 0.9999f;
        EXPECT_EQ(t.scaleZ, 1);
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);
    EXPECT_EQ(calls, 0);
    // u = 1 was still drawn. The bot ends when elapsed has gone past the duration, here at 1.125.
    EXPECT_EQ(Update(bot, 0.125f), BM_REPLY_FINISHED);
    EXPECT_EQ(calls, 1);
}

// The jelly in single precision: u = elapsed / duration; growing, start + (end - start)
// * u * frequency; settled, end + amplitude * sin(2 pi frequency u) / exp(2 pi damping u).
TEST_F(AnimatorBotTest, BlobFollowsItsFormulaInSinglePrecision) {
    const float duration = 0.7f, amplitude = 0.37f, frequency = 3.3f, damping = 0.45f;
    const float start = 0.3f, end = 1.7f, delta = 0.033f, twoPi = 6.2831855f;
    KS_TRANSFORM3 t;
    KCBot_Blob bot(duration, amplitude, &t, frequency, damping, start, end, 0);
    Update(bot, delta);  // starts
    float elapsed = 0;
    bool settled = false, growthOrderMatters = false, wobbleOrderMatters = false;
    int updates = 0;
    // Runs while elapsed is at most the duration, since the bot still writes a scale at that point
    // and answers 0.
    while (elapsed <= duration) {
        SCOPED_TRACE(updates);
        ASSERT_EQ(Update(bot, delta), 0);
        ++updates;
        const float u = elapsed / duration;
        float expected;
        if (!settled) {
            expected = start + (end - start) * u * frequency;
            // Regrouping the product can change the last bits. These flags confirm that the inputs
            // make the order of the operations visible; otherwise the exact comparison would prove
            // little.
            growthOrderMatters |= expected != start + (end - start) * (u * frequency);
            // The growing value that reaches the end is used as it is, without clamping: at seven
            // deltas u is 0.33 and the scale is about 1.82, above the end of 1.7. The wobble
            // formula takes over on the next update.
            settled = expected >= end;
        } else {
            expected = end + amplitude * std::sin(twoPi * frequency * u) / std::exp(twoPi * damping * u);
            wobbleOrderMatters |=
                expected != end + amplitude * (std::sin(twoPi * (frequency * u)) / std::exp(twoPi * (damping * u)));
        }
        EXPECT_EQ(t.scaleX, expected);
        EXPECT_EQ(t.scaleY, expected);
        elapsed += delta;
    }
    EXPECT_TRUE(growthOrderMatters);
    EXPECT_TRUE(wobbleOrderMatters);
    EXPECT_EQ(Update(bot, delta), BM_REPLY_FINISHED);
}

TEST_F(AnimatorBotTest, BlobWithEqualStartAndEndOnlyOscillates) {
    KS_TRANSFORM3 t;
    KCBot_Blob bot(1, 0.2f, &t, 1, 0, 1, 1, 0);
    Update(bot, 0.25f);
    EXPECT_EQ(Update(bot, 0.25f), 0);
    // The growth value equals the end on the first running update, so the bot is settled straight
    // away.
    EXPECT_TRUE(bot.settled);
    EXPECT_EQ(t.scaleX, 1);
    EXPECT_EQ(Update(bot, 0.25f), 0);  // u = 1/4: sin(pi / 2) without damping
    EXPECT_NEAR(t.scaleX, 1.2f, 1e-5);
}

TEST_F(AnimatorBotTest, BlobFinishAndStrongNegativeDamping) {
    KS_TRANSFORM3 t;
    // Negative damping turns the decay into growth: at u = 0.5 the factor exp(2 pi * 5 * 0.5) is
    // already above 6 million. The swing must nevertheless stay finite and within 1000 times the
    // amplitude, here 200.
    KCBot_Blob bot(1, 0.2f, &t, 3, -5, 1, 1, 0);
    for (int i = 0; i < 10; ++i) {
        Update(bot, 0.1f);
        EXPECT_TRUE(std::isfinite(t.scaleX));
        EXPECT_LE(std::fabs(t.scaleX - 1), 0.2f * 1000 + 1e-3f);
    }
    // Finishing sets elapsed to the duration and both scales to exactly the end value, with no
    // remainder of the wobble.
    bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr);
    EXPECT_EQ(bot.elapsed, 1.0f);
    EXPECT_EQ(t.scaleX, 1);
    EXPECT_EQ(t.scaleY, 1);
}

TEST_F(AnimatorBotTest, AnimationPlaysOnceAfterItsDelay) {
    G_ANIMATION animation;
    animation.SetFrameCount(3);
    animation.fps = 4;
    animation.loop = 0;
    // With this field at 1 playback starts on frame 0; with 0 it starts on the last frame, as the
    // next test shows.
    animation.reverese = 1;
    // This and the step below differ from what the bot must set when it starts: a startDelay of 0
    // and a step of 1.
    animation.startDelay = 9;
    animation.step = -1;
    KCBot_Animation bot(&animation, 0.5f);
    EXPECT_EQ(Update(bot, 0.25f), 0);
    EXPECT_FALSE(animation.playing);
    EXPECT_EQ(Update(bot, 0.25f), 0);  // the delay ends
    EXPECT_TRUE(animation.playing);
    EXPECT_EQ(animation.step, 1);
    EXPECT_EQ(animation.startDelay, 0.0f);
    EXPECT_EQ(animation.currentFrame, 0);
    int endsAt = 0;
    for (int i = 1; i <= 20 && endsAt == 0; ++i)
        if (Update(bot, 0.5f) == BM_REPLY_FINISHED) endsAt = i;
    // The exact update is left open. What counts is that the bot ends within 20 updates and that
    // the animation has stopped playing.
    EXPECT_GT(endsAt, 0);
    EXPECT_FALSE(animation.playing);
    bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr);  // nothing to do
}

TEST_F(AnimatorBotTest, AnimationWithoutReverseFlagStartsOnItsLastFrame) {
    G_ANIMATION animation;
    animation.SetFrameCount(5);
    animation.reverese = 0;
    KCBot_Animation bot(&animation, 0);
    // With no delay even a zero delta starts the bot, which puts the animation on frame 5 - 1 = 4.
    Update(bot, 0.0f);
    EXPECT_EQ(animation.currentFrame, 4);
    EXPECT_TRUE(animation.playing);

    // A null animation is accepted: one update starts the bot and the next ends it.
    KCBot_Animation none(nullptr, 0);
    Update(none, 0.1f);
    EXPECT_EQ(Update(none, 0.1f), BM_REPLY_FINISHED);
}

TEST_F(AnimatorBotTest, BotsInAListAreDeletedWhenTheyEnd) {
    KCBotList list;
    KS_TRANSFORM3 t;
    FakeGui gui;
    list.Add(new KCBot_Move(&t, {0, 0, 0}, {1, 1, 0}, 0.5f, 0.25f));
    list.Add(new KCBot_GuiShow(0.5f, 0, &gui));
    list.Add(new KCBot_MoveLoop(&t, {0, 0, 0}, {1, 0, 0}, 0.25f, 0, 0));
    gFrameDelta = 0.25f;
    // Both the move and the fade end on the third pass: the move's 0.25 s delay is used up by the
    // starting update, and each then needs two steps of 0.25. The remaining passes show that the
    // loop stays.
    for (int i = 0; i < 10; ++i) list.Update();
    EXPECT_EQ(list.Size(), 1u);  // only the loop remains
    // The list is declared before the transform and so is destroyed after it; this deletes the
    // loop while the target it points to still exists.
    list.DeleteAll();
}

}  // namespace
