/*
 * Drives a bot that holds a command text back for a delay and then hands it to the routeCommand
 * callback of GameplayServices. The fixture installs a callback that collects the texts; the tests
 * step the bot with Update or cut it short with BM_FINISH, then compare what was collected.
 * Between them they pin down that a text goes out at most once, whichever way the bot ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/MessageBot.h"

using namespace gameplay_test;

namespace {

constexpr int kEnded = KAV::BM_REPLY_FINISHED;

// The router the game sets later, writing down what it is handed.
class MessageBotTest : public GameplayTest {
protected:
    MessageBotTest() {
        GameplayServices().routeCommand = [this](const std::string& command) { routed.push_back(command); };
    }
    // The installed lambda captures this fixture, so leaving it in place would let a later call
    // write into a destroyed object.
    ~MessageBotTest() override { GameplayServices().routeCommand = nullptr; }

    std::vector<std::string> routed;
};

struct Finished {
    int calls = 0;
    static void Count(void* user) { ++static_cast<Finished*>(user)->calls; }
};

TEST_F(MessageBotTest, RoutesOnceAfterItsDelayAndEndsOnTheNextUpdate) {
    gcBot_Message bot("process::undo", 0.5f);
    const std::vector<std::string> once{"process::undo"};
    std::vector<size_t> routedAfter;
    int end = 0;
    for (int frame = 1; frame <= 8 && end == 0; ++frame) {
        if (Update(bot, 0.125f) == kEnded) end = frame;
        routedAfter.push_back(routed.size());
    }
    // Four updates of 0.125 add up to exactly 0.5, so the fourth routes the text; the fifth
    // returns kEnded and stops the loop.
    EXPECT_EQ(routedAfter, (std::vector<size_t>{0, 0, 0, 1, 1}));
    EXPECT_EQ(end, 5);
    EXPECT_EQ(routed, once);
}

TEST_F(MessageBotTest, JumpToTheEndDuringTheDelayRoutesFromFinishAndNotAgain) {
    Finished finished;
    gcBot_Message bot("gameplay::pause", 0.5f);
    bot.finishCallback = KAV::KSBotCallback{&finished, &Finished::Count};
    Update(bot, 0.125f);
    EXPECT_TRUE(routed.empty());
    bot.OnMessage(KAV::BM_FINISH, 0, 0, 0, nullptr);
    EXPECT_EQ(routed, (std::vector<std::string>{"gameplay::pause"}));
    EXPECT_EQ(finished.calls, 1);
    // Left in its list, its delay still runs out: the start routes nothing more.
    for (int frame = 0; frame < 6; ++frame) Update(bot, 0.125f);
    EXPECT_EQ(routed.size(), 1u);
}

TEST_F(MessageBotTest, JumpToTheEndAfterTheStartDoesNotRouteAgain) {
    Finished finished;
    gcBot_Message bot("windows::open::menu", 0.0f);
    bot.finishCallback = KAV::KSBotCallback{&finished, &Finished::Count};
    // With no delay the first update already routes, yet it still returns 0.
    EXPECT_EQ(Update(bot, 0.125f), 0);
    bot.OnMessage(KAV::BM_FINISH, 0, 0, 0, nullptr);
    EXPECT_EQ(routed, (std::vector<std::string>{"windows::open::menu"}));
    EXPECT_EQ(finished.calls, 1);
}

TEST_F(MessageBotTest, WithoutARouterTheTextIsDropped) {
    GameplayServices().routeCommand = nullptr;
    gcBot_Message bot("process::undo", 0.0f);
    EXPECT_EQ(Update(bot, 0.125f), 0);
    EXPECT_EQ(Update(bot, 0.125f), kEnded);
    EXPECT_TRUE(routed.empty());
}

}  // namespace
