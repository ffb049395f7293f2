/*
 * Checks that KCTimer adds up frame deltas, calls its callback once when the sum reaches the
 * duration, and then goes inactive. The tests send updates either directly, with a chosen delta
 * per call, or through a KCBotList that runs on gFrameDelta. The callback gets the address of the
 * fixture's counter as its user pointer, so fired holds the number of calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/FrameDeltaTest.h"
#include "engine/objects/BotList.h"
#include "engine/objects/Timer.h"
#include "engine/runtime/FrameTimer.h"

using namespace KAV;

namespace {

class TimerTest : public FrameDeltaTest {
protected:
    static void Count(void* user) { ++*static_cast<int*>(user); }

    int fired = 0;
};

TEST_F(TimerTest, FiresOnTheUpdateThatReachesItsDuration) {
    struct Row {
        float duration;
        std::vector<float> deltas;
        int firesAt;  // 1-based
    };
    const std::vector<Row> rows = {
        {0, {0.016f}, 1},
        {0, {0.0f}, 1},  // even a zero-length frame
        {0.5f, {0.25f, 0.25f, 0.25f}, 2},
        {0.5f, {0.2f, 0.2f, 0.2f, 0.2f}, 3},
        {1, {0.0f, 0.0f, 1.0f}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.duration);
        // All rows share this counter through the callback, so it has to start again at 0 for each
        // one.
        fired = 0;
        KCTimer timer(row.duration, KSBotCallback{&fired, &TimerTest::Count});
        int firesAt = 0;
        for (std::size_t i = 0; i < row.deltas.size(); ++i) {
            // With frames of 0.2 and a duration of 0.5 the sums are 0.2, 0.4 and 0.6: the third
            // update fires, and the extra 0.1 is not kept, as elapsed ends at 0.
            const int reply = Update(timer, row.deltas[i]);
            if (reply == BM_REPLY_FINISHED) {
                firesAt = int(i + 1);
                break;
            }
            EXPECT_EQ(reply, 0);
            EXPECT_EQ(fired, 0);
        }
        EXPECT_EQ(firesAt, row.firesAt);
        EXPECT_EQ(fired, 1);
        EXPECT_FALSE(timer.active);
        EXPECT_EQ(timer.elapsed, 0.0f);
    }
}

TEST_F(TimerTest, AnInactiveTimerAnswersZeroAndNeverFiresAgain) {
    KCTimer timer(0, KSBotCallback{&fired, &TimerTest::Count});
    EXPECT_EQ(Update(timer, 0.1f), BM_REPLY_FINISHED);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Update(timer, 1.0f), 0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timer.elapsed, 0.0f);
}

TEST_F(TimerTest, FinishMakesItFireOnItsNextUpdate) {
    KCTimer timer(10, KSBotCallback{&fired, &TimerTest::Count});
    EXPECT_EQ(Update(timer, 1.0f), 0);
    // The message only raises elapsed to the duration. The callback waits for the next update,
    // where even a zero-length frame is enough.
    EXPECT_EQ(timer.OnMessage(BM_FINISH, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(timer.elapsed, 10.0f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(Update(timer, 0.0f), BM_REPLY_FINISHED);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, WithoutCallbackItStillEnds) {
    KCTimer timer(0.1f, KSBotCallback{});
    EXPECT_EQ(Update(timer, 0.05f), 0);
    EXPECT_EQ(Update(timer, 0.05f), BM_REPLY_FINISHED);
}

TEST_F(TimerTest, ABotListDeletesItWhenItFires) {
    KCBotList list;
    // Allocated with new because the list deletes the timer once it answers finished: 0.3 stays
    // below 0.5, 0.6 passes it.
    list.Add(new KCTimer(0.5f, KSBotCallback{&fired, &TimerTest::Count}));
    gFrameDelta = 0.3f;
    list.Update();
    EXPECT_EQ(list.Size(), 1u);
    list.Update();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, OtherMessagesAnswerZero) {
    // A duration of 0 fires on the first update, so a count of 0 shows that neither message is
    // taken for one.
    KCTimer timer(0, KSBotCallback{&fired, &TimerTest::Count});
    EXPECT_EQ(timer.OnMessage(BM_DRAW, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(timer.OnMessage(BM_SET_FINISH_CALLBACK, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer.active);
}

}  // namespace
