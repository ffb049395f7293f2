// The pack and level screens in the whole game, driven by real clicks: the title's play
// button leads to the pack grid, a pack card to that pack's level grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Pack.h"
#include "engine/data/PackManager.h"
#include "engine/data/Pages.h"
#include "engine/gui/Label.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/WindowPack.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "support/RenderFixture.h"
#include "support/ScreenFixture.h"
#include "support/WindowSoundRecorder.h"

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

class PackScreens : public ScreenFixture {
protected:
    // A player made at the first start (the desktop edition asks the name instead).
    void SetUp() override {
        ScreenFixture::SetUp();
        edition().Set("default_player", true);
    }
    void ShowPacks() {
        ASSERT_TRUE(WaitOpen("Title"));
        Click(kPlayX, kPlayY);
        ASSERT_TRUE(WaitOpen("Packs"));
        ASSERT_TRUE(WaitIdle());
    }
    KAV::KCPack& Pack(int i) { return context().packs.GetPacks(KAV::PACK_NORMAL).at(size_t(i)); }
    std::wstring Label(KAV::KCPack& pack, const char* property) {
        auto* label = dynamic_cast<KAV::KC_GUI_WLABEL*>(CardWidget(pack, property));
        return label != nullptr ? label->text : L"(no label)";
    }
};

constexpr uint32_t kMarker = 0xFFFFD166;
// The marker ring (232 x 192 over a 160 px picture with a 5 px stroke 5 px in) runs
// about 108 px right of a card's centre.
constexpr int kRingDx = 108;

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

TEST_F(PackScreens, TheMarkerSitsOnTheLastOpenPackAndCardsShowScoresConditionsAndPrices) {
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowPacks());
    // Packs 1 to 3 open, 4 closed; seventeen stars in the first.
    for (int i : {1, 2}) Pack(i).properties.Set("is_open", true);
    KAV::KCPack& first = Pack(0);
    for (size_t i = 0; i < 9; ++i) first.GetLevel(i)->properties.Set("stars", i < 8 ? 2 : 1);
    Window("Packs")->Refresh();
    Frames(2);
    EXPECT_EQ(Label(first, "gui_score"), L"17/48");
    EXPECT_EQ(Label(Pack(3), "gui_required"), L"54");
    EXPECT_FALSE(CardWidget(Pack(1), "gui_active")->visible);
    EXPECT_TRUE(CardWidget(Pack(2), "gui_active")->visible);
    EXPECT_TRUE(CardWidget(Pack(3), "gui_close")->visible);
    EXPECT_FALSE(CardWidget(Pack(3), "gui_open")->visible);
    // In the picture: the ring right of the third card, none right of the second.
    EXPECT_TRUE(KAV::test::ColorNear(Pixel(kCardX[2] + kRingDx, kCardY[0]), kMarker, 24));
    EXPECT_FALSE(KAV::test::ColorNear(Pixel(kCardX[1] + kRingDx, kCardY[0]), kMarker, 24));
    EXPECT_TRUE(KAV::test::ColorNear(Pixel(kCardX[0] - 80, kCardY[1] + 60), kLockedFace, 6));
}

TEST_F(PackScreens, ThePageArrowTurnsToTheSecondPageWhereTheSoldPackShowsItsPrice) {
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowPacks());
    auto* packs = dynamic_cast<gcWindow_Pack*>(Window("Packs"));
    ASSERT_NE(packs, nullptr);
    EXPECT_TRUE(KAV::test::ColorNear(Pixel(kCardX[0] - 80, kCardY[0] + 60), kCream, 6));
    static std::vector<std::string> played;
    played.clear();
    const auto heard = packs->sound;
    packs->sound = {0, [](uintptr_t, const std::string& name) { played.push_back(name); }};
    Click(962, 700);  // the page-number widget's next arrow
    Frames(60);
    EXPECT_EQ(packs->pages->currentPage, 1);
    EXPECT_EQ(played, std::vector<std::string>{"pageslide"}) << "the turn made no sound";
    packs->sound = heard;
    // The seventh pack alone on the page: its closed face where the first card was, and
    // nothing where the second was.
    EXPECT_TRUE(KAV::test::ColorNear(Pixel(kCardX[0] - 80, kCardY[0] + 60), kLockedFace, 6));
    EXPECT_FALSE(KAV::test::ColorNear(Pixel(kCardX[1] - 80, kCardY[0] + 60), kLockedFace, 6));
    KAV::KCPack& sold = Pack(6);
    EXPECT_EQ(Label(sold, "gui_required"), std::to_wstring(sold.GetProperty("price").GetInt()));
    Click(302, 700);  // back
    Frames(60);
    EXPECT_EQ(packs->pages->currentPage, 0);
    EXPECT_TRUE(KAV::test::ColorNear(Pixel(kCardX[0] - 80, kCardY[0] + 60), kCream, 6));
}

// A click on a pack card is heard, on an open pack, a closed one and a tutorial pack
// alike; a release on the grid's bare background plays nothing.
TEST_F(PackScreens, EveryPackCardClicksAndTheBareBackgroundIsSilent) {
    drawing = false;
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowPacks());
    const std::vector<std::string> click = {"buttonclick"}, none;
    {
        KAV::test::WindowSoundRecorder packs(*Window("Packs"));
        Click(kCardX[2], 120);  // above the cards
        Frames(2);
        EXPECT_EQ(packs.Take(), none) << "the background sounded";
        Click(kCardX[1], kCardY[0]);  // the second pack, closed
        ASSERT_TRUE(WaitOpen("confirm_pack_is_close"));
        EXPECT_EQ(packs.Take(), click) << "the closed pack's card";
    }
    HideWindow("confirm_pack_is_close", true);
    ASSERT_TRUE(WaitIdle());
    {
        KAV::test::WindowSoundRecorder packs(*Window("Packs"));
        Click(kCardX[0], kCardY[0]);  // the first pack, open
        ASSERT_TRUE(WaitOpen("Levels"));
        EXPECT_EQ(packs.Take(), click) << "the open pack's card";
    }
    ASSERT_TRUE(WaitIdle());
    Click(120, 237);  // the side bar's tutorial button
    ASSERT_TRUE(WaitOpen("Tutorial"));
    ASSERT_TRUE(WaitIdle());
    KAV::test::WindowSoundRecorder tutorial(*Window("Tutorial"));
    Click(kCardX[0], kCardY[0]);
    ASSERT_TRUE(WaitOpen("Levels"));
    EXPECT_EQ(tutorial.Take(), click) << "the tutorial pack's card";
}

// The score of an open pack: its stars over three a level, here a pack cut to ten levels.
TEST_F(PackScreens, APackOfTenLevelsWithSeventeenStarsShowsSeventeenOfThirty) {
    std::vector<std::unique_ptr<KAV::KCPagesItem>> cut;
    afterLoading = [this, &cut](ScreenFixture&) {
        KAV::KCPages& levels = Pack(0).GetLevels();
        while (levels.items.size() > 10) {
            KAV::KCPagesItem* last = levels.items.back();
            ASSERT_TRUE(levels.RemoveItem(last));
            cut.emplace_back(last);
        }
    };
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowPacks());
    ASSERT_EQ(Pack(0).LevelCount(), 10u);
    for (size_t i = 0; i < 10; ++i) Pack(0).GetLevel(i)->properties.Set("stars", i < 7 ? 2 : 1);
    Window("Packs")->Refresh();
    Frames(1);
    EXPECT_EQ(Label(Pack(0), "gui_score"), L"17/30");
    EXPECT_TRUE(CardWidget(Pack(0), "gui_score")->visible);
    EXPECT_TRUE(CardWidget(Pack(0), "gui_open")->visible);
    // Without a star the same pack shows none of thirty.
    for (size_t i = 0; i < 10; ++i) Pack(0).GetLevel(i)->properties.Set("stars", 0);
    Window("Packs")->Refresh();
    Frames(1);
    EXPECT_EQ(Label(Pack(0), "gui_score"), L"0/30");
}

// The grids hold the pack manager's packs: a grid going first leaves them whole (the
// sanitizer build reads every one after the window is gone).
TEST_F(PackScreens, APackGridDeletedBeforeThePackManagerLeavesEveryPackWhole) {
    drawing = false;
    Start();
    ASSERT_TRUE(WaitOpen("Title"));
    for (const char* name : {"Packs", "Tutorial"}) {
        KAV::KCWindow* grid = Window(name);
        ASSERT_NE(grid, nullptr);
        auto& windows = context().windows.windows;
        windows.erase(std::find(windows.begin(), windows.end(), grid));
        context().windows.openWindows.remove(grid);
        delete grid;
    }
    for (int type : {KAV::PACK_NORMAL, KAV::PACK_TUTORIAL}) {
        for (KAV::KCPack& pack : context().packs.GetPacks(type)) {
            EXPECT_FALSE(pack.GetProperty("name").GetString().empty());
            EXPECT_GT(pack.LevelCount(), 0u);
            EXPECT_NE(pack.gui, nullptr);
        }
    }
}

TEST_F(PackScreens, ARestartKeepsTheSaveFolderAndItsPlayer) {
    drawing = false;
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
