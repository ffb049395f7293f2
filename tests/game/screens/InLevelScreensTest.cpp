// The windows over a level in the whole game, played with real clicks: the start card, a
// level won to its finish window and on to the next, a level lost, the pause menu's
// resume, restart and leave, and what each of them costs, read back from the saved players.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/data/Pack.h"
#include "engine/data/PackManager.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/Label.h"
#include "engine/runtime/TransformMath.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/Element.h"
#include "game/gameplay/Gameplay.h"
#include "support/OnePlayer.h"
#include "support/ScreenFixture.h"

namespace {

// Where the shipped windows put their buttons (screen pixels).
constexpr int kPlayX = 512, kPlayY = 480;
constexpr int kPauseX = 52, kPauseY = 52;
constexpr int kMenuX = 512, kResumeY = 270, kRestartY = 340, kLeaveY = 410;
constexpr int kFinishY = 634, kLevelsX = 302, kFinishRestartX = 512, kNextX = 722;
constexpr int kStarX[] = {392, 512, 632}, kStarY[] = {204, 192, 204};

int Channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }
bool IsCoral(uint32_t pixel) { return Channel(pixel, 16) - Channel(pixel, 0) > 80; }
bool IsTeal(uint32_t pixel) { return Channel(pixel, 8) - Channel(pixel, 16) > 80; }
bool IsGrey(uint32_t pixel) { return std::abs(Channel(pixel, 16) - Channel(pixel, 0)) < 40; }
bool IsGold(uint32_t pixel) { return Channel(pixel, 16) > 230 && Channel(pixel, 0) < 180; }

class InLevelScreens : public KAV::test::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        edition().Set("heart", true);
        // The desktop edition makes no player on a first start.
        saves().Write(KAV::test::kProfilesFile, KAV::test::OnePlayerProfile());
        Start();
        ASSERT_TRUE(WaitIdle());
        ASSERT_NE(Player(), nullptr);
        Player()->health.refillPeriod = 36000;  // no life comes back during a test
    }

    gcPlayer* Player() { return dynamic_cast<gcPlayer*>(context().players.currentPlayer); }
    gcGameplay& Scene() { return *game().gameplay; }
    std::string LevelName() {
        const KAV::KCPack* pack = context().packs.currentPack;
        return pack != nullptr ? pack->currentLevel->GetProperty("name").GetString() : std::string();
    }

    // The level under its start card, then played: a real click on the card's button.
    // (A queued window counts as busy while it is open, so waits here are for the window.)
    void Play(const std::string& level) {
        // Straight from the title, as the -level option starts a level.
        if (KAV::KCWindow* title = Window("Title")) title->Hide(true);
        Frames(1);
        ASSERT_TRUE(game().StartLevel(level)) << level;
        ASSERT_TRUE(WaitOpen("GP_Start")) << level;
        EXPECT_TRUE(Scene().IsPaused()) << "the level runs under its start card";
        Click(kPlayX, kPlayY);
        ASSERT_TRUE(WaitHidden("GP_Start"));
        ASSERT_FALSE(Scene().IsPaused());
    }

    // The screen centres of the level's painted (true) or empty cells.
    std::vector<std::pair<int, int>> Cells(bool painted) {
        const auto& paintedList = Scene().process.List(gcProcess::PAINTED);
        const std::set<const gcElement*> paintedSet(paintedList.begin(), paintedList.end());
        std::vector<std::pair<int, int>> points;
        for (const gcElement* cell : Scene().process.List(gcProcess::ALL)) {
            if (paintedSet.count(cell) != 0 && !painted) continue;
            if (paintedSet.count(cell) == 0 && painted) continue;
            const KAV::KS_TRANSFORM3 world = KAV::GetWorldTransform(cell->transform);
            points.push_back({int(world.posX), int(world.posY)});
        }
        return points;
    }

    void ClickCells(const std::vector<std::pair<int, int>>& cells) {
        for (const auto& [x, y] : cells) {
            Click(x, y);
            Frames(2);
        }
    }

    // The question opened and answered yes with a real click.
    void Yes(const char* question) {
        ASSERT_TRUE(WaitOpen(question)) << question;
        // Wherever the question puts its yes button (3).
        const KAV::KC_GUI_OBJECT* yes = Window(question)->gui->root->FindChildById(3);
        ASSERT_NE(yes, nullptr) << question;
        const KAV::KS_TRANSFORM3 at = KAV::GetWorldTransform(*yes->transform);
        Click(int(at.posX), int(at.posY));
        ASSERT_TRUE(WaitHidden(question)) << question;
    }

    void OpenMenu() {
        Click(kPauseX, kPauseY);
        ASSERT_TRUE(WaitOpen("GP_Menu"));
        ASSERT_TRUE(Scene().IsPaused());
    }

    std::wstring Text(const std::string& window, int id) {
        KAV::KCWindow* found = Window(window);
        auto* label = found != nullptr ? dynamic_cast<KAV::KC_GUI_WLABEL*>(found->gui->root->FindChildById(id)) : nullptr;
        return label != nullptr ? label->text : L"(no label)";
    }

    // A won level may first earn trophies: each earned window closed with its OK button, as
    // a player would, until the finish window opens behind them.
    void CloseEarnedTrophies() {
        for (int i = 0; i < 900 && !IsOpen("GP_Finish"); ++i) {
            KAV::KCWindow* earned = Window("Trophy_Get");
            if (earned != nullptr && IsOpen("Trophy_Get") && !earned->inTransition) {
                Click(512, 530);
            } else {
                Frames(1);
            }
        }
    }

    // The lives the saved players file holds for the current player, read by a fresh game.
    int SavedLives() {
        Restart();
        if (HasFatalFailure()) return -1;
        EXPECT_TRUE(WaitIdle());
        gcPlayer* player = Player();
        if (player == nullptr) return -1;
        player->health.refillPeriod = 36000;
        return player->health.count;
    }
};

TEST_F(InLevelScreens, AWonLevelShowsItsStarsInItsFinishWindowAndNextStartsTheNextLevel) {
    Play("pack01.02");
    const int coins = Player()->statistic.Get("money").GetInt();
    ClickCells(Cells(true));
    ASSERT_TRUE(Scene().IsEnded());
    CloseEarnedTrophies();
    ASSERT_TRUE(WaitOpen("GP_Finish", 900));
    EXPECT_TRUE(Scene().IsPaused());
    EXPECT_EQ(Text("GP_Finish", 6), L"0");  // no mistakes
    EXPECT_EQ(Text("GP_Finish", 5), L"0");  // no hints
    EXPECT_EQ(Text("GP_Finish", 10), std::to_wstring(Player()->statistic.Get("money").GetInt()));
    EXPECT_GT(Player()->statistic.Get("money").GetInt(), coins);
    // Three stars, the last one two star times after the show.
    Frames(60);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsGold(Pixel(kStarX[i], kStarY[i]))) << i << ": " << std::hex << Pixel(kStarX[i], kStarY[i]);
    Click(kNextX, kFinishY);
    ASSERT_TRUE(WaitOpen("GP_Start"));
    EXPECT_FALSE(IsOpen("GP_Finish"));
    EXPECT_EQ(LevelName(), "pack01.03");
}

TEST_F(InLevelScreens, ALostLevelTakesALifeAsksToRestartAndNeverShowsAFinishWindow) {
    const int lives = Player()->health.count;
    ASSERT_GT(lives, 0);
    Play("pack01.03");
    TakeWindowEvents();
    ClickCells(Cells(false));
    ASSERT_TRUE(Scene().IsEnded());
    ASSERT_FALSE(Scene().won);
    // The second chance is offered first where the store sells it; its first button, too,
    // starts the level again.
    for (int i = 0; i < 600 && !IsOpen("Confirm_SecondChance") && !IsOpen("Confirm_Restart_Finish"); ++i) Frames(1);
    Yes(IsOpen("Confirm_SecondChance") ? "Confirm_SecondChance" : "Confirm_Restart_Finish");
    Frames(60);
    EXPECT_TRUE(Scene().IsRunning());
    EXPECT_FALSE(Scene().IsEnded()) << "the level did not start again";
    const std::vector<std::string> events = TakeWindowEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "+GP_Finish"), 0);
    EXPECT_EQ(Player()->health.count, lives - 1);
    EXPECT_EQ(SavedLives(), lives - 1);
}

TEST_F(InLevelScreens, PauseResumeAndLeaveToTheLevelGridWhichCostsALife) {
    const int lives = Player()->health.count;
    Play("pack01.02");
    OpenMenu();
    Click(kMenuX, kResumeY);
    ASSERT_TRUE(WaitHidden("GP_Menu"));
    EXPECT_FALSE(Scene().IsPaused());
    EXPECT_EQ(Player()->health.count, lives) << "resuming is free";
    OpenMenu();
    Click(kMenuX, kLeaveY);
    Yes("Confirm_Close_Lvl");
    ASSERT_TRUE(WaitOpen("Levels"));
    ASSERT_TRUE(WaitHidden("Fade_Transition"));
    EXPECT_FALSE(IsOpen("GP_Menu"));
    EXPECT_FALSE(IsOpen("Fade_Transition"));
    EXPECT_FALSE(Scene().IsRunning());
    EXPECT_EQ(SavedLives(), lives - 1);
}

TEST_F(InLevelScreens, TheMenuRestartCostsALifeAndTheFinishRestartDoesNot) {
    const int lives = Player()->health.count;
    ASSERT_GE(lives, 2);
    Play("pack01.02");
    OpenMenu();
    Click(kMenuX, kRestartY);
    Yes("Confirm_Restart_Level");
    ASSERT_TRUE(WaitHidden("GP_Menu"));
    Frames(30);
    EXPECT_EQ(Player()->health.count, lives - 1);
    // The restarted level won, then played again from its finish window.
    if (IsOpen("GP_Start")) {
        Click(kPlayX, kPlayY);
        ASSERT_TRUE(WaitHidden("GP_Start"));
    }
    ClickCells(Cells(true));
    CloseEarnedTrophies();
    ASSERT_TRUE(WaitOpen("GP_Finish", 900));
    Click(kFinishRestartX, kFinishY);
    Yes("Confirm_Restart_In_Finish");
    ASSERT_TRUE(WaitHidden("GP_Finish"));
    EXPECT_TRUE(Scene().IsRunning());
    EXPECT_FALSE(Scene().IsEnded());
    EXPECT_EQ(Player()->health.count, lives - 1);
    EXPECT_EQ(SavedLives(), lives - 1);
}

TEST_F(InLevelScreens, TheMenuOffersRestartOnlyWithALifeLeft) {
    Play("pack01.02");
    struct Case {
        int lives;
        bool offered;
    };
    // Offered, withdrawn, and offered again once a life is back.
    for (const Case& c : {Case{2, true}, Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.lives);
        Player()->health.count = c.lives;
        OpenMenu();
        const uint32_t restart = Pixel(kMenuX - 80, kRestartY);
        EXPECT_TRUE(IsCoral(Pixel(kMenuX - 80, kResumeY))) << "resume is the menu's main action";
        if (c.offered) {
            EXPECT_TRUE(IsTeal(restart)) << std::hex << restart;  // a secondary action
        } else {
            EXPECT_TRUE(IsGrey(restart)) << std::hex << restart;
            // A click on it asks nothing.
            Click(kMenuX, kRestartY);
            Frames(30);
            EXPECT_FALSE(IsOpen("Confirm_Restart_Level"));
        }
        Click(kMenuX, kResumeY);
        ASSERT_TRUE(WaitHidden("GP_Menu"));
    }
}

TEST_F(InLevelScreens, TheFinishWindowsLevelsButtonLeavesForTheLevelGridForFree) {
    const int lives = Player()->health.count;
    Play("pack01.02");
    ClickCells(Cells(true));
    CloseEarnedTrophies();
    ASSERT_TRUE(WaitOpen("GP_Finish", 900));
    Click(kLevelsX, kFinishY);
    ASSERT_TRUE(WaitOpen("Levels"));
    ASSERT_TRUE(WaitHidden("Fade_Transition"));
    EXPECT_FALSE(IsOpen("GP_Finish"));
    EXPECT_FALSE(Scene().IsRunning());
    EXPECT_EQ(Player()->health.count, lives);
}

}  // namespace
