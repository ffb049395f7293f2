// The pack and level screens in the whole game, driven by real clicks: the title's play
// button leads to the pack grid, a pack card to that pack's level grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/Pack.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "support/RenderFixture.h"
#include "support/ScreenFixture.h"

namespace {

using KAV::test::ScreenFixture;

// Card centres of the pack grid's first page (three by two, 220 x 180, gaps 28 and 40,
// centred on 632 434).
constexpr int kCardX[] = {384, 632, 880};
constexpr int kCardY[] = {324, 544};
constexpr int kPlayX = 512, kPlayY = 430;
constexpr uint32_t kCream = 0xFFFFF7EC;
constexpr uint32_t kLockedFace = 0xFF26304B;

bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class PackScreens : public ScreenFixture {};

TEST_F(PackScreens, PlayOnTheTitleOpensThePacksAndTheFirstCardItsLevels) {
    Start();
    ASSERT_TRUE(WaitOpen("Title"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Has(TakeWindowEvents(), "+Title"));
    const uint32_t playButton = Pixel(kPlayX, kPlayY);
    Click(kPlayX, kPlayY);
    ASSERT_TRUE(WaitOpen("Packs"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(IsOpen("Title"));
    const std::vector<std::string> events = TakeWindowEvents();
    EXPECT_TRUE(Has(events, "-Title"));
    EXPECT_TRUE(Has(events, "+Packs"));
    EXPECT_TRUE(Has(TakeClicks(), "Title.1"));
    // Where the play button was, the pack screen shows something else.
    EXPECT_NE(Pixel(kPlayX, kPlayY), playButton);
    // The first pack is open (its cream face), the second closed (its night face).
    EXPECT_TRUE(KAV::test::ColorNear(Pixel(kCardX[0] - 80, kCardY[0] + 60), kCream, 6));
    EXPECT_TRUE(KAV::test::ColorNear(Pixel(kCardX[1] - 80, kCardY[0] + 60), kLockedFace, 6));

    Click(kCardX[0], kCardY[0]);
    ASSERT_TRUE(WaitOpen("Levels"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(IsOpen("Packs"));
    ASSERT_NE(context().packs.currentPack, nullptr);
    EXPECT_NE(context().packs.currentPack->GetFolder().find("pack01"), std::string::npos);
}

TEST_F(PackScreens, ARestartKeepsTheSaveFolderAndItsPlayer) {
    Start();
    ASSERT_TRUE(WaitOpen("Title"));
    ASSERT_NE(context().players.currentPlayer, nullptr);
    const std::wstring name = context().players.currentPlayer->name;
    const std::string players = saves().Read("Kavro/Nonogram/players.xml");
    ASSERT_NE(players.find("<player"), std::string::npos);
    Restart();
    ASSERT_TRUE(WaitOpen("Title"));
    ASSERT_NE(context().players.currentPlayer, nullptr);
    EXPECT_EQ(context().players.currentPlayer->name, name);
    EXPECT_EQ(context().players.Players().size(), 1u) << "a second default player was made";
}

}  // namespace
