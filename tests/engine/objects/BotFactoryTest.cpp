/*
 * Checks that the CreateBot functions turn a map of string properties into a bot of the expected
 * class, with numbers parsed from the strings and defaults for absent keys. A test builds a map,
 * passes it to a factory with the address of a local target, takes ownership of the returned KCBot
 * and casts it down to read its fields. Some factories also write to the target at creation,
 * before any update, so targets are inspected as well as bots. The last test passes null targets
 * and drives the bots through OnMessage.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/FrameDeltaTest.h"
#include "engine/objects/AnimationBot.h"
#include "engine/objects/BotFactories.h"
#include "engine/objects/GuiFadeBots.h"
#include "engine/objects/MoveBot.h"
#include "engine/render/Animation.h"
#include "engine/runtime/FrameTimer.h"

using namespace KAV;

namespace {

class BotFactoryTest : public FrameDeltaTest {};

KCPropertyMap Description(const std::vector<std::pair<std::string, std::string>>& entries) {
    KCPropertyMap map;
    for (const auto& [key, value] : entries) map.Set(key, value);
    return map;
}

// Starts at alpha 0.5 and visible, so a bot that hides its target at creation has to change both
// fields.
class FakeGui : public KIGuiFadeTarget {
public:
    void SetAlpha(float value) override { alpha = value; }
    void SetVisible(bool value) override { visible = value; }
    float alpha = 0.5f;
    bool visible = true;
};

TEST_F(BotFactoryTest, MoveReadsItsKeys) {
    const KCPropertyMap description = Description({{"type", "move"},
                                                   {"gui", "3"},
                                                   {"delay", "0.25"},
                                                   {"time", "1.5"},
                                                   {"position_begin", "1 2 3"},
                                                   {"position_end", "10 20 30"}});
    // The bot keeps the address of t, so t is declared first and outlives it.
    KS_TRANSFORM3 t;
    std::unique_ptr<KCBot> bot(CreateBotMove(description, &t));
    auto* move = dynamic_cast<KCBot_Move*>(bot.get());
    // Stops the test on a wrong class, since the lines below dereference the cast pointer.
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->delay, 0.25f);
    EXPECT_EQ(move->time, 1.5f);
    EXPECT_EQ(move->beginX, 1);
    EXPECT_EQ(move->beginZ, 3);
    EXPECT_EQ(move->endY, 20);
    EXPECT_EQ(move->endZ, 30);
    EXPECT_EQ(move->target, &t);
    // No update has been sent yet: creating the bot already moves the target to position_begin.
    EXPECT_EQ(t.posX, 1);
    EXPECT_EQ(t.posY, 2);
}

TEST_F(BotFactoryTest, MissingKeysReadAsZero) {
    const KCPropertyMap empty;
    KS_TRANSFORM3 t;
    // Non-zero start values prove that the factory writes the zero begin point and does not merely
    // leave the target alone.
    t.posX = 5;
    t.posY = 6;
    std::unique_ptr<KCBot> bot(CreateBotMove(empty, &t));
    auto* move = dynamic_cast<KCBot_Move*>(bot.get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->delay, 0.0f);
    EXPECT_EQ(move->time, 0.0f);
    EXPECT_EQ(move->endX, 0.0f);
    EXPECT_EQ(t.posX, 0);  // begin 0 0 0
    EXPECT_EQ(t.posY, 0);

    // A point with too few numbers stays 0 0 0 as well.
    std::unique_ptr<KCBot> loopBot(CreateBotMoveLoop(Description({{"position_end", "4 5"}}), &t));
    auto* loop = dynamic_cast<KCBot_MoveLoop*>(loopBot.get());
    ASSERT_NE(loop, nullptr);
    // "4 5" holds two of the three numbers, and the point is dropped as a whole: endX is 0, not 4.
    EXPECT_EQ(loop->endX, 0.0f);
    EXPECT_EQ(loop->delay_step, 0.0f);
    EXPECT_EQ(loop->time, 0.0f);

    FakeGui gui;
    std::unique_ptr<KCBot> show(CreateBotGuiShow(empty, &gui));
    std::unique_ptr<KCBot> hide(CreateBotGuiHide(empty, &gui));
    EXPECT_EQ(dynamic_cast<KCBot_GuiShow*>(show.get())->time, 0.0f);
    EXPECT_EQ(show->delay, 0.0f);
    EXPECT_EQ(dynamic_cast<KCBot_GuiHide*>(hide.get())->time, 0.0f);

    G_ANIMATION animation;
    std::unique_ptr<KCBot> play(CreateBotAnimation(empty, &animation));
    EXPECT_EQ(play->delay, 0.0f);
}

TEST_F(BotFactoryTest, MoveLoopReadsItsKeys) {
    // Three different numbers for delay_step, delay and time, so a value read from the wrong key
    // would show.
    const KCPropertyMap description = Description({{"delay_step", "0.75"},
                                                   {"delay", "2"},
                                                   {"time", "0.5"},
                                                   {"position_begin", "0 0 0"},
                                                   {"position_end", "-8 16 1"}});
    KS_TRANSFORM3 t;
    std::unique_ptr<KCBot> bot(CreateBotMoveLoop(description, &t));
    auto* loop = dynamic_cast<KCBot_MoveLoop*>(bot.get());
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->delay_step, 0.75f);
    EXPECT_EQ(loop->delay, 2.0f);
    EXPECT_EQ(loop->time, 0.5f);
    EXPECT_EQ(loop->endX, -8);
    EXPECT_EQ(loop->endY, 16);
    EXPECT_EQ(loop->target, &t);
}

TEST_F(BotFactoryTest, AnimationAndFadesReadTheirKeys) {
    G_ANIMATION animation;
    std::unique_ptr<KCBot> play(CreateBotAnimation(Description({{"delay", "1.25"}, {"time", "9"}}), &animation));
    auto* animationBot = dynamic_cast<KCBot_Animation*>(play.get());
    ASSERT_NE(animationBot, nullptr);
    EXPECT_EQ(animationBot->delay, 1.25f);
    EXPECT_EQ(animationBot->animation, &animation);

    FakeGui gui;
    // 0.3 has no exact binary form; the comparison below holds because the parsed text must round
    // to the same float as the literal 0.3f.
    const KCPropertyMap fade = Description({{"delay", "0.5"}, {"time", "0.3"}});
    std::unique_ptr<KCBot> show(CreateBotGuiShow(fade, &gui));
    auto* showBot = dynamic_cast<KCBot_GuiShow*>(show.get());
    ASSERT_NE(showBot, nullptr);
    EXPECT_EQ(showBot->delay, 0.5f);
    EXPECT_EQ(showBot->time, 0.3f);
    EXPECT_FALSE(gui.visible);  // hidden at alpha 0 at once
    EXPECT_EQ(gui.alpha, 0.0f);

    std::unique_ptr<KCBot> hide(CreateBotGuiHide(fade, &gui));
    auto* hideBot = dynamic_cast<KCBot_GuiHide*>(hide.get());
    ASSERT_NE(hideBot, nullptr);
    EXPECT_EQ(hideBot->delay, 0.5f);
    EXPECT_EQ(hideBot->time, 0.3f);
    EXPECT_EQ(hideBot->gui, &gui);
}

TEST_F(BotFactoryTest, NullTargetsGiveBotsThatChangeNothingAndEnd) {
    const KCPropertyMap description = Description({{"time", "0.25"}});
    std::vector<std::unique_ptr<KCBot>> bots;
    bots.emplace_back(CreateBotMove(description, nullptr));
    bots.emplace_back(CreateBotAnimation(description, nullptr));
    bots.emplace_back(CreateBotGuiShow(description, nullptr));
    bots.emplace_back(CreateBotGuiHide(description, nullptr));
    // One frame lasts as long as the described time of 0.25, so the ten updates allowed below are
    // ample.
    gFrameDelta = 0.25f;
    for (auto& bot : bots) {
        // 0 means not finished yet; the first finished reply sets it and ends the loop, so a
        // finished bot gets no further update.
        int endsAt = 0;
        for (int i = 1; i <= 10 && endsAt == 0; ++i)
            if (bot->OnMessage(BM_UPDATE, 0, 0, 0, nullptr) == BM_REPLY_FINISHED) endsAt = i;
        EXPECT_GT(endsAt, 0);
    }
    std::unique_ptr<KCBot> loop(CreateBotMoveLoop(description, nullptr));
    // Ten frames of 0.25 cover 2.5, ten times the described time, yet the looping bot must keep
    // answering 0 and not finish.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(loop->OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
}

}  // namespace
