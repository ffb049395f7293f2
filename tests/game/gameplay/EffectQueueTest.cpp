/*
 * Runs queues of timed steps frame by frame and checks on which frame a step ends, its callback is
 * called and a finished queue is deleted. The length of a frame goes through the global
 * KAV::gFrameDelta, which has to be set before the update that uses it. The first tests call
 * Update() on one queue and note when it returns true; the later ones pass a vector to
 * KAV::UpdateEffects, which deletes finished queues and takes them out. Durations and frame
 * lengths are multiples of 1/8 second, which floats hold exactly, so the expected frame numbers
 * are exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "engine/objects/Bot.h"
#include "game/gameplay/EffectQueue.h"

using namespace gameplay_test;

namespace {

using KAV::G_EFFECT_BASE;
using CellQueue = KAV::G_EFFECT_T<gcElement*>;

// Counts its updates and its deletion; never ends by itself.
class CountingBot : public KAV::KC_BASE {
public:
    // Both counters belong to the test and are written through pointers, the second one from the
    // destructor, so they must outlive the bot.
    CountingBot(int* updates, int* deleted) : updates_(updates), deleted_(deleted) {}
    ~CountingBot() override { ++*deleted_; }
    int OnMessage(int msg, float, float, float, void*) override {
        // Other messages are let through uncounted, so the number equals the updates received.
        if (msg == KAV::BM_UPDATE) ++*updates_;
        return 0;
    }

private:
    int* updates_;
    int* deleted_;
};

// A queue that writes its deletion down.
class WatchedQueue : public CellQueue {
public:
    explicit WatchedQueue(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    // The log gets its entry during deletion, so it has to outlive the queue. The order of the
    // entries shows the order in which queues were deleted.
    ~WatchedQueue() override { log_->push_back("deleted " + name_); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

// A step of one tick that ends `duration` seconds after the frame it starts on.
void AddTickStep(CellQueue& queue, float duration, gcElement* target = nullptr, void* user = nullptr,
                 void (*function)(void*, gcElement*) = nullptr) {
    queue.AddStepWithCallback(target, user, function);
    // BackStep() is the step added just above, so the order of these two lines matters. The bot is
    // handed over to the queue and not deleted here.
    queue.BackStep().Add(new KAV::KCBot_Tick(duration));
}

class EffectQueueTest : public GameplayTest {
protected:
    void Frame(std::vector<G_EFFECT_BASE*>& effects, float delta) {
        KAV::gFrameDelta = delta;
        KAV::UpdateEffects(effects);
    }
};

// ----------------------------------------------------------------------------
// One queue

TEST_F(EffectQueueTest, QueueWithoutStepsIsNotDone) {
    // "Nothing to do" and "just finished" are kept apart: a queue that never had a step returns
    // false, so the scene does not delete it before it is filled.
    G_EFFECT_BASE base;
    EXPECT_FALSE(base.Update());
    CellQueue queue;
    EXPECT_FALSE(queue.Update());
}

TEST_F(EffectQueueTest, CallbacksGetTheirTargetsInStepOrderAsEachStepEnds) {
    Board board({"#.#"});
    struct Heard {
        std::vector<std::string> log;
        int frame = 0;
        static void Note(void* user, gcElement* cell) {
            auto* heard = static_cast<Heard*>(user);
            heard->log.push_back(std::to_string(heard->frame) + " " + Name(cell));
        }
    } heard;
    CellQueue queue;
    // The targets are deliberately not in board order, so the log can only match if callbacks
    // follow the order of the steps.
    AddTickStep(queue, 0.25f, board.At(2, 0), &heard, &Heard::Note);
    queue.AddStep();  // no bots, no callback: over on its first update
    AddTickStep(queue, 0.125f, board.At(0, 0), &heard, &Heard::Note);
    AddTickStep(queue, 0.0f, board.At(1, 0), &heard, &Heard::Note);
    std::vector<int> doneFrames;
    // The first tick starts on frame 1 and reaches 0.25 on frame 3. The empty step takes frame 4,
    // the second tick runs over frames 5 and 6, and the third over 7 and 8. Running on to frame 12
    // shows that a finished queue calls nothing more.
    for (heard.frame = 1; heard.frame <= 12; ++heard.frame) {
        KAV::gFrameDelta = 0.125f;
        if (queue.Update()) doneFrames.push_back(heard.frame);
    }
    // A tick starts on its first frame and ends `duration` later (the next frame for 0).
    EXPECT_EQ(heard.log, (std::vector<std::string>{"3 (2,0)", "6 (0,0)", "8 (1,0)"}));
    // True is returned once, on the frame the last step ends; from frame 9 on the queue is empty
    // and returns false again.
    EXPECT_EQ(doneFrames, (std::vector<int>{8}));
    EXPECT_TRUE(queue.steps.empty());
    EXPECT_TRUE(queue.callbacks.empty());
    EXPECT_TRUE(queue.targets.empty());
}

TEST_F(EffectQueueTest, BotsOfOneStepRunTogetherAndTheStepWaitsForTheLast) {
    CellQueue queue;
    queue.AddStep();
    queue.BackStep().Add(new KAV::KCBot_Tick(0.125f));
    queue.BackStep().Add(new KAV::KCBot_Tick(0.5f));
    int done = 0;
    for (int frame = 1; frame <= 10 && done == 0; ++frame) {
        KAV::gFrameDelta = 0.125f;
        if (queue.Update()) done = frame;
    }
    // Both ticks start on frame 1. The short one is over on frame 2, the long one after four more
    // frames of 0.125, on frame 5. Run one after the other they would take longer.
    EXPECT_EQ(done, 5);
}

TEST_F(EffectQueueTest, CallbackMayAddTheNextStep) {
    struct Chain {
        CellQueue* queue;
        int added = 0;
        static void More(void* user, gcElement*) {
            auto* chain = static_cast<Chain*>(user);
            // The counter goes up on each call, also on the one that adds nothing: two calls add a
            // step and the third ends the chain, so it stops at 3.
            if (chain->added++ < 2) AddTickStep(*chain->queue, 0.0f, nullptr, chain, &Chain::More);
        }
    };
    CellQueue queue;
    Chain chain{&queue};
    AddTickStep(queue, 0.0f, nullptr, &chain, &Chain::More);
    int done = 0;
    for (int frame = 1; frame <= 12 && done == 0; ++frame) {
        KAV::gFrameDelta = 0.125f;
        if (queue.Update()) done = frame;
    }
    EXPECT_EQ(chain.added, 3);
    // Three steps of two frames each. The step is added while the queue's last one is ending, so
    // the queue must look for new steps after the callback and before it reports being done;
    // otherwise it would stop at frame 2.
    EXPECT_EQ(done, 6);
}

// ----------------------------------------------------------------------------
// The scene's vector of queues

TEST_F(EffectQueueTest, QueuesEndingInOneFrameAllGoInThatFrame) {
    std::vector<std::string> log;
    std::vector<G_EFFECT_BASE*> effects;
    const char* names[] = {"a", "b", "c", "d", "e"};
    // a and b, and d and e, are neighbours ending on the same frame, with c still running between
    // the pairs. Skipping an entry after a removal would leave b or e for a later frame.
    const float durations[] = {0.25f, 0.25f, 0.5f, 0.25f, 0.25f};
    for (int i = 0; i < 5; ++i) {
        auto* queue = new WatchedQueue(&log, names[i]);
        AddTickStep(*queue, durations[i]);
        effects.push_back(queue);
    }
    Frame(effects, 0.125f);
    Frame(effects, 0.125f);
    // After two frames the ticks of 0.25 have started and counted 0.125, so nothing may be gone
    // yet.
    EXPECT_TRUE(log.empty());
    Frame(effects, 0.125f);
    EXPECT_EQ(log, (std::vector<std::string>{"deleted a", "deleted b", "deleted d", "deleted e"}));
    ASSERT_EQ(effects.size(), 1u);
    log.clear();
    Frame(effects, 0.125f);
    Frame(effects, 0.125f);
    EXPECT_EQ(log, (std::vector<std::string>{"deleted c"}));
    EXPECT_TRUE(effects.empty());
}

TEST_F(EffectQueueTest, EveryRunningQueueIsUpdatedOncePerFrame) {
    std::vector<std::string> log;
    std::vector<G_EFFECT_BASE*> effects;
    int updates[3] = {0, 0, 0};
    int deleted = 0;
    // Ending queues between the running ones: removing one must not skip the next.
    for (int i = 0; i < 3; ++i) {
        auto* ending = new WatchedQueue(&log, "ending " + std::to_string(i));
        // The ticks last 0.125, 0.25 and 0.375 and so end on frames 2, 3 and 4, each time directly
        // in front of a running queue.
        AddTickStep(*ending, 0.125f * float(i + 1));
        effects.push_back(ending);
        auto* running = new CellQueue;
        running->AddStep();
        running->BackStep().Add(new CountingBot(&updates[i], &deleted));
        effects.push_back(running);
    }
    for (int frame = 1; frame <= 6; ++frame) {
        Frame(effects, 0.125f);
        // Checked after each frame, so both a skipped update and a doubled one show on the frame
        // where they happen.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(updates[i], frame) << "queue " << i << ", frame " << frame;
    }
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(effects.size(), 3u);
    // The three remaining queues never finish, so they are deleted explicitly, and their bots go
    // with them.
    KAV::DeleteEffects(effects);
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(deleted, 3);
}

TEST_F(EffectQueueTest, QueueAddedByACallbackStartsOnTheNextFrame) {
    struct Spawner {
        std::vector<G_EFFECT_BASE*>* effects;
        int updates = 0;
        int deleted = 0;
        static void Spawn(void* user, gcElement*) {
            auto* spawner = static_cast<Spawner*>(user);
            auto* queue = new CellQueue;
            queue->AddStep();
            queue->BackStep().Add(new CountingBot(&spawner->updates, &spawner->deleted));
            // Enough to move the vector's storage while it is being walked.
            for (int i = 0; i < 64; ++i) spawner->effects->push_back(new CellQueue);
            spawner->effects->push_back(queue);
        }
    };
    std::vector<G_EFFECT_BASE*> effects;
    Spawner spawner{&effects};
    auto* first = new CellQueue;
    AddTickStep(*first, 0.0f, nullptr, &spawner, &Spawner::Spawn);
    effects.push_back(first);
    Frame(effects, 0.125f);  // the tick starts
    Frame(effects, 0.125f);  // ends: the callback adds queues, the first one goes
    // The walk over the vector stops at the queues that were there when the frame began, so the
    // new bot has not been updated yet.
    EXPECT_EQ(spawner.updates, 0);
    EXPECT_EQ(effects.size(), 65u);
    Frame(effects, 0.125f);  // the empty queues are never done: they stay
    EXPECT_EQ(spawner.updates, 1);
    KAV::DeleteEffects(effects);
    // The bot writes its deletion into the spawner, so the queues are deleted while the spawner
    // still exists.
    EXPECT_EQ(spawner.deleted, 1);
}

}  // namespace
