// The level grid of the running game under real clicks: what a level card shows, which
// clicks start a level, and the order of a level start under the fading cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/Pack.h"
#include "engine/windows/Window.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/WindowPack.h"
#include "support/RenderFixture.h"
#include "support/ScreenFixture.h"
#include "support/WindowSoundRecorder.h"

namespace {

using KAV::test::ColorNear;
using KAV::test::ScreenFixture;

// Card centres: the pack grid's first card, the level grid's columns and rows (150 px
// cards, gaps 24 and 18, centred on 632 420); a level card's stars sit 38 px below its
// centre, 34 px apart.
constexpr int kFirstPackX = 384, kFirstPackY = 324;
constexpr int kLevelX[] = {371, 545, 719, 893};
constexpr int kLevelY[] = {168, 336, 504, 672};
constexpr int kStarDy = 38, kStarDx = 34;
// The side bar's pack and tutorial buttons.
constexpr int kBarX = 120, kBarPacksY = 157, kBarTutorialY = 237;

constexpr uint32_t kCream = 0xFFFFF7EC;
constexpr uint32_t kNight = 0xFF26304B;
constexpr uint32_t kGold = 0xFFFFD166;
constexpr uint32_t kGrey = 0xFFEADBC8;
constexpr uint32_t kMarker = 0xFFFFD166;

size_t IndexOf(const std::vector<std::string>& list, const std::string& item) {
    return size_t(std::find(list.begin(), list.end(), item) - list.begin());
}

std::string Joined(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& item : list) out += item + " ";
    return out;
}

class LevelScreen : public ScreenFixture {
protected:
    // A player made at the first start (the desktop edition asks the name instead).
    void SetUp() override {
        ScreenFixture::SetUp();
        edition().Set("default_player", true);
    }
    gcPlayer& Player() { return *dynamic_cast<gcPlayer*>(context().players.currentPlayer); }

    // The title's play button, then a pack card (or the tutorial's first one).
    void ShowLevelsOf(bool tutorial) {
        ASSERT_TRUE(WaitOpen("Title"));
        Click(512, 430);
        ASSERT_TRUE(WaitOpen("Packs"));
        ASSERT_TRUE(WaitIdle());
        if (tutorial) {
            Click(kBarX, kBarTutorialY);
            ASSERT_TRUE(WaitOpen("Tutorial"));
            ASSERT_TRUE(WaitIdle());
        }
        Click(kFirstPackX, kFirstPackY);
        ASSERT_TRUE(WaitOpen("Levels"));
        ASSERT_TRUE(WaitIdle());
        TakeWindowEvents();
        TakeClicks();
    }
    KAV::KCLevel& Level(size_t i) { return *context().packs.currentPack->GetLevel(i); }
};

TEST_F(LevelScreen, TheFirstLevelIsOpenWithItsStarsByHalvesAndTheRestAreLocked) {
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowLevelsOf(false));
    // Two stars on the first level, as a player's file would give them.
    Level(0).properties.Set("stars", 2);
    Window("Levels")->Refresh();
    Frames(1);
    EXPECT_TRUE(ColorNear(Pixel(kLevelX[0] - 55, kLevelY[0] - 50), kCream, 6)) << "level 1 is not open";
    EXPECT_TRUE(ColorNear(Pixel(kLevelX[0] - kStarDx, kLevelY[0] + kStarDy), kGold, 10));
    EXPECT_TRUE(ColorNear(Pixel(kLevelX[0], kLevelY[0] + kStarDy), kGold, 10));
    EXPECT_TRUE(ColorNear(Pixel(kLevelX[0] + kStarDx, kLevelY[0] + kStarDy), kGrey, 10));
    for (int i = 1; i < 16; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(ColorNear(Pixel(kLevelX[i % 4] - 55, kLevelY[i / 4] - 50), kNight, 6)) << "not locked";
    }
    // The marker ring on the last open level, the first.
    EXPECT_TRUE(ColorNear(Pixel(kLevelX[0], kLevelY[0] - 75), kMarker, 24));
    EXPECT_FALSE(ColorNear(Pixel(kLevelX[1], kLevelY[0] - 75), kMarker, 24));
}

TEST_F(LevelScreen, AClosedLevelDoesNothingAndWithoutLivesANormalPackAsksFirst) {
    drawing = false;
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowLevelsOf(false));
    Player().health.count = 3;
    Click(kLevelX[1], kLevelY[0]);  // the second level, closed
    Frames(30);
    EXPECT_TRUE(TakeWindowEvents().empty());
    EXPECT_FALSE(game().gameplay->IsRunning());

    Player().health.count = 0;
    Click(kLevelX[0], kLevelY[0]);
    ASSERT_TRUE(WaitOpen("confirm_health_is_empty"));
    EXPECT_FALSE(IsOpen("Fade_Transition"));
    EXPECT_FALSE(game().gameplay->IsRunning());
    TakeWindowEvents();
    Click(392, 450);  // yes
    ASSERT_TRUE(WaitIdle());
    const std::vector<std::string> events = TakeWindowEvents();
    // Yes leads to the store where the game has one.
    EXPECT_EQ(IndexOf(events, "+Shop") < events.size(), Window("Shop") != nullptr) << Joined(events);
    EXPECT_FALSE(game().gameplay->IsRunning());
}

// A level card that answers is heard: an open level, and one that asks for lives first;
// a closed level does nothing, not even a click.
TEST_F(LevelScreen, OnlyACardThatAnswersClicks) {
    drawing = false;
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowLevelsOf(false));
    KAV::test::WindowSoundRecorder levels(*Window("Levels"));
    const std::vector<std::string> click = {"buttonclick"}, none;
    Player().health.count = 3;
    Click(kLevelX[1], kLevelY[0]);  // closed
    Frames(10);
    EXPECT_EQ(levels.Take(), none) << "the closed level sounded";
    Player().health.count = 0;
    Click(kLevelX[0], kLevelY[0]);
    ASSERT_TRUE(WaitOpen("confirm_health_is_empty"));
    EXPECT_EQ(levels.Take(), click) << "the level that asks for lives";
    HideWindow("confirm_health_is_empty", true);
    ASSERT_TRUE(WaitIdle());
    Player().health.count = 3;
    Click(kLevelX[0], kLevelY[0]);
    ASSERT_TRUE(WaitOpen("Fade_Transition"));
    EXPECT_EQ(levels.Take(), click) << "the open level";
}

TEST_F(LevelScreen, WithoutLivesATutorialLevelStartsAllTheSame) {
    drawing = false;
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowLevelsOf(true));
    ASSERT_EQ(context().packs.currentPack->GetType(), KAV::PACK_TUTORIAL);
    Player().health.count = 0;
    Click(kLevelX[0], kLevelY[0]);
    for (int i = 0; i < 600 && !game().gameplay->IsRunning(); ++i) Frames(1);
    EXPECT_TRUE(game().gameplay->IsRunning());
    EXPECT_FALSE(IsOpen("confirm_health_is_empty"));
}

TEST_F(LevelScreen, ALevelStartsUnderTheCoverThenTheCoverGoesAndTheWindowsUnload) {
    drawing = false;
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowLevelsOf(false));
    Player().health.count = 3;
    KAV::KCWindow* fade = Window("Fade_Transition");
    ASSERT_NE(fade, nullptr);
    Click(kLevelX[0], kLevelY[0]);
    std::vector<std::string> timeline;
    bool started = false, uncovering = false, levelsUnloaded = false, fadeUnloaded = false, clickedDuringFade = false;
    for (int frame = 0; frame < 600 && !fadeUnloaded; ++frame) {
        Frames(1);
        for (const std::string& e : TakeWindowEvents()) timeline.push_back(e);
        if (!started && game().gameplay->IsRunning()) {
            started = true;
            timeline.push_back("level " + game().gameplay->LevelName());
        }
        if (started && !uncovering && fade->IsHiding()) {
            uncovering = true;
            timeline.push_back("uncovering");
        }
        if (!levelsUnloaded && !Window("Levels")->loaded) {
            levelsUnloaded = true;
            timeline.push_back("unloaded Levels");
        }
        if (started && !fadeUnloaded && !fade->loaded) {
            fadeUnloaded = true;
            timeline.push_back("unloaded Fade_Transition");
        }
        // A click while the cover fades in reaches no window below it.
        if (!clickedDuringFade && IsOpen("Fade_Transition") && fade->inTransition && !started) {
            clickedDuringFade = true;
            TakeClicks();
            Click(kBarX, kBarPacksY);
            for (const std::string& e : TakeWindowEvents()) timeline.push_back(e);
            EXPECT_TRUE(TakeClicks().empty());
        }
    }
    SCOPED_TRACE(Joined(timeline));
    EXPECT_TRUE(clickedDuringFade);
    ASSERT_TRUE(started);
    EXPECT_EQ(game().gameplay->LevelName(), Level(0).GetProperty("path").GetString());
    const size_t cover = IndexOf(timeline, "+Fade_Transition");
    // The level waits for the first menu bar that hides (the coins, the hearts or the side bar).
    size_t bars = timeline.size();
    for (const char* bar : {"-Sumie", "-Stars", "-Heart", "-Sidebar"}) bars = std::min(bars, IndexOf(timeline, bar));
    const size_t level = IndexOf(timeline, "level " + game().gameplay->LevelName());
    const size_t uncover = IndexOf(timeline, "uncovering");
    const size_t windowsGone = IndexOf(timeline, "unloaded Levels");
    const size_t covered = IndexOf(timeline, "-Fade_Transition");
    const size_t coverGone = IndexOf(timeline, "unloaded Fade_Transition");
    // Cover, bars away, the level, the cover fading out while every other window unloads
    // at once, and the cover itself unloaded only when its fade has ended.
    EXPECT_LT(cover, bars);
    EXPECT_LT(bars, level);
    EXPECT_LT(level, uncover);
    EXPECT_LT(uncover, windowsGone);
    EXPECT_LT(windowsGone, covered);
    EXPECT_LT(covered, coverGone);
    EXPECT_LT(coverGone, timeline.size());
    EXPECT_EQ(IndexOf(timeline, "+Packs"), timeline.size()) << "the click under the cover went through";
}

TEST_F(LevelScreen, APackClickHidesThePackGridOnceThoughTheLevelsHideItAgain) {
    drawing = false;
    Start();
    ASSERT_TRUE(WaitOpen("Title"));
    Click(512, 430);
    ASSERT_TRUE(WaitOpen("Packs"));
    ASSERT_TRUE(WaitIdle());
    static int hideBegins = 0;
    hideBegins = 0;
    Window("Packs")->hideBegin = {0, [](uintptr_t) { ++hideBegins; }};
    Click(kFirstPackX, kFirstPackY);
    ASSERT_TRUE(WaitOpen("Levels"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(hideBegins, 1);
    Window("Packs")->hideBegin = {};
}

}  // namespace
