// The trophy screen and the trophy-earned window in the whole game: cards following the
// trophies earned and the player selected, pages turned by real clicks, the earned window
// showing each award in turn, and its pause lifted only when it was its own.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/Trophies.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Image.h"
#include "engine/gui/Label.h"
#include "engine/render/Render.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/screens/WindowTrophy.h"
#include "game/screens/WindowTrophyGet.h"
#include "support/ScreenFixture.h"

namespace {

using KAV::test::ScreenFixture;
using Commands = std::vector<std::string>;

// The first card's centre and its picture's, the next-page arrow, the side bar's trophies
// button and the earned window's OK button, in screen pixels.
constexpr int kCardX = 632, kCardY = 176;
// Tests compare this one pixel before and after a card changes, so it has to lie where the locked
// and the earned picture differ in colour.
constexpr int kPictureX = 312, kPictureY = 180;
constexpr int kNextX = 962, kNextY = 700;
constexpr int kTrophiesX = 120, kTrophiesY = 320;
constexpr int kOkX = 512, kOkY = 530;

// The pointers stay null until StartWithPlayer has run, so each test here calls it first. It is
// wrapped in ASSERT_NO_FATAL_FAILURE because a failed ASSERT returns from the helper alone, and
// the test would otherwise run on with null pointers.
class Trophies : public ScreenFixture {
protected:
    void StartWithPlayer() {
        Start(false);
        // A fatal failure inside Start leaves only Start. Without this check the player would be
        // created in a game that did not come up.
        if (HasFatalFailure()) return;
        player = game().CreatePlayer(L"first");
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(context().players.SelectPlayer(L"first"));
        // dynamic_cast gives null for a null window as well as for one of another type, so the
        // asserts further down catch both.
        screen = dynamic_cast<gcWindow_Trophy*>(Window("Trophy"));
        earnedWindow = dynamic_cast<gcWindow_TrophyGet*>(Window("Trophy_Get"));
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(earnedWindow, nullptr);
    }
    void OpenTrophies() {
        game().ShowTrophies();
        ASSERT_TRUE(WaitOpen("Trophy"));
        ASSERT_TRUE(WaitIdle());
    }
    // Searches the whole grid, not just the page on show. Null means that no card carries this
    // trophy key or that the item is of another type.
    gcPagesItem_Trophy* Card(const std::string& trophy) {
        for (KAV::KCPagesItem* item : screen->grid.items)
            if (item->GetProperty("trophy").text == trophy) return dynamic_cast<gcPagesItem_Trophy*>(item);
        return nullptr;
    }
    // A missing widget counts as hidden, so looking for an id the card lacks gives false and does
    // not crash.
    static bool Visible(gcPagesItem_Trophy* card, int id) {
        KAV::KC_GUI_OBJECT* widget = card->gui->root->FindChildById(id);
        return widget != nullptr && widget->visible;
    }
    // Earned picture shown, locked one hidden.
    static bool ShowsEarned(gcPagesItem_Trophy* card) { return Visible(card, 1) && !Visible(card, 0); }
    // This is not the opposite of ShowsEarned: with both pictures visible, or neither, both
    // functions return false. Tests therefore expect one state by name and do not negate the
    // other.
    static bool ShowsLocked(gcPagesItem_Trophy* card) { return Visible(card, 0) && !Visible(card, 1); }
    // Runs a frame before reading, since a change made just now is not in the picture drawn
    // earlier.
    uint32_t FramePixel(int x, int y) {
        Frames(1);
        return Pixel(x, y);
    }
    // Compares an area where FramePixel compares a point: text is thin, and one pixel could fall
    // between its strokes.
    std::vector<uint32_t> Region(int x, int y, int w, int h) {
        Frames(1);
        return KAV::gRender->ReadBackBuffer(x, y, w, h);
    }
    // Most callers use the result unchecked, so the name has to be one the game's trophy data
    // holds.
    KAV::G_TROPHY* Trophy(const char* name) { return context().trophies.FindTrophy(name); }

    gcPlayer* player = nullptr;
    gcWindow_Trophy* screen = nullptr;
    gcWindow_TrophyGet* earnedWindow = nullptr;
};

TEST_F(Trophies, ACardTurnsEarnedOnTheAnnouncementOfItsOwnTrophyOnly) {
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
    ASSERT_NO_FATAL_FAILURE(OpenTrophies());
    // The name is taken from the grid because the picture's pixel belongs to whichever card stands
    // first. That card must not be the bronze coin's, or the two cards compared here would be one.
    const std::string first = screen->grid.items.front()->GetProperty("trophy").text;
    gcPagesItem_Trophy* card = Card(first);
    gcPagesItem_Trophy* other = Card("tr_bronze_coin");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(ShowsLocked(card));
    ASSERT_TRUE(ShowsLocked(other));
    const uint32_t locked = FramePixel(kPictureX, kPictureY);

    // Another trophy's announcement leaves the card alone.
    KAV::G_TROPHY* bronze = Trophy("tr_bronze_coin");
    // The flag is set by hand and the announcement posted straight to the bus, without
    // AwardTrophy. No Refresh follows, so the card has to change through the announcement itself.
    bronze->achieved = true;
    context().bus.PostTrophyEarned(bronze);
    EXPECT_TRUE(ShowsLocked(card));
    EXPECT_TRUE(ShowsEarned(other));
    EXPECT_EQ(FramePixel(kPictureX, kPictureY), locked);

    KAV::G_TROPHY* own = Trophy(first.c_str());
    own->achieved = true;
    context().bus.PostTrophyEarned(own);
    EXPECT_TRUE(ShowsEarned(card));
    EXPECT_NE(FramePixel(kPictureX, kPictureY), locked);
    // Unearned again (another player's numbers): the next refresh locks it.
    own->achieved = false;
    // Clearing the flag posts nothing, so the card learns of it through this call. The pixel must
    // then return to exactly the colour read at the start.
    screen->Refresh();
    EXPECT_TRUE(ShowsLocked(card));
    EXPECT_EQ(FramePixel(kPictureX, kPictureY), locked);
}

TEST_F(Trophies, SelectingAnotherPlayerUpdatesTheCards) {
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
    gcPlayer* rich = game().CreatePlayer(L"rich");
    ASSERT_NE(rich, nullptr);
    // The amount has to reach the bronze and silver goals and stay short of gold's. The three
    // expectations after the selection rest on that.
    rich->statistic.Set("money_max", 2500);
    ASSERT_NO_FATAL_FAILURE(OpenTrophies());
    gcPagesItem_Trophy* bronze = Card("tr_bronze_coin");
    gcPagesItem_Trophy* silver = Card("tr_silver_coin");
    gcPagesItem_Trophy* gold = Card("tr_gold_coin");
    ASSERT_TRUE(bronze && silver && gold);
    // Creating the second player must leave the cards on the first one's numbers; otherwise the
    // change expected after the selection would prove nothing.
    ASSERT_TRUE(ShowsLocked(bronze));

    ASSERT_TRUE(context().players.SelectPlayer(L"rich"));
    // No Refresh comes before these checks: selecting the player must update the open cards by
    // itself. On the way back the test calls Refresh first, so that half shows what a refresh
    // does.
    EXPECT_TRUE(ShowsEarned(bronze));
    EXPECT_TRUE(ShowsEarned(silver));
    EXPECT_TRUE(ShowsLocked(gold));

    ASSERT_TRUE(context().players.SelectPlayer(L"first"));
    screen->Refresh();
    EXPECT_TRUE(ShowsLocked(bronze));
    EXPECT_TRUE(ShowsLocked(silver));
}

TEST_F(Trophies, TheScreenOpensFromTheSideBarAndTheArrowTurnsItsPage) {
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
    game().ShowPacks();
    ASSERT_TRUE(WaitOpen("Sidebar"));
    ASSERT_TRUE(WaitIdle());
    Click(kTrophiesX, kTrophiesY);
    ASSERT_TRUE(WaitOpen("Trophy"));
    ASSERT_TRUE(WaitOpen("Trophy_Title"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(IsOpen("Packs"));
    ASSERT_EQ(screen->grid.currentPage, 0);
    KAV::KC_GUI_WLABEL* title =
        static_cast<KAV::KC_GUI_WLABEL*>(screen->grid.items.front()->gui->root->FindChildById(2));
    // The static_cast is unchecked, so the widget's kind is confirmed before its text is read.
    ASSERT_EQ(title->kind, KAV::GK_WLABEL);
    EXPECT_FALSE(title->text.empty()) << "the card's title is the trophy's";
    // The first card's title row, left of its coin.
    const std::vector<uint32_t> firstPage = Region(kCardX - 266, kCardY - 31, 220, 26);

    // A card is no button.
    TakeWindowEvents();
    // What opening the screen sent is dropped here, so that anything found after the click comes
    // from the click.
    TakeCommands();
    Click(kCardX, kCardY);
    Frames(10);
    EXPECT_TRUE(TakeWindowEvents().empty());
    EXPECT_TRUE(TakeCommands().empty());

    Click(kNextX, kNextY);
    ASSERT_TRUE(WaitIdle());
    // The extra frames let the page come to rest. A region read while it still moved would differ
    // from the first page's whichever title ended up there.
    Frames(90);
    EXPECT_EQ(screen->grid.currentPage, 1);
    EXPECT_NE(Region(kCardX - 266, kCardY - 31, 220, 26), firstPage) << "another trophy's title there";
}

TEST_F(Trophies, TwoAwardsShowTheEarnedWindowTwiceNewestFirst) {
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
    game().ShowPacks();
    ASSERT_TRUE(WaitIdle());
    const int money = player->statistic.GetInt("money");
    game().AwardTrophy("tr_stars_1");
    game().AwardTrophy("tr_bronze_coin");
    // Both bonuses are in the player's money as soon as the awards are made, before either window
    // has been closed with OK.
    EXPECT_EQ(player->statistic.GetInt("money"), money + Trophy("tr_stars_1")->bonus + Trophy("tr_bronze_coin")->bonus);
    ASSERT_TRUE(WaitOpen("Trophy_Get"));
    EXPECT_EQ(earnedWindow->titleText, context().strings.Get("tr_stars_1"));
    EXPECT_EQ(earnedWindow->descriptionText, context().strings.Get("tr_stars_1_desc"));
    EXPECT_EQ(earnedWindow->bonusLabel->text, L"Bonus: " + std::to_wstring(Trophy("tr_stars_1")->bonus));
    // The list holds the trophies still to be shown; the one on show has already left it. Here
    // tr_stars_1, awarded first, is on show and tr_bronze_coin waits, so the size is 1, and it
    // falls to 0 at the second showing.
    ASSERT_EQ(earnedWindow->earned.size(), 1u) << "the second waits in the list";

    TakeWindowEvents();
    Click(kOkX, kOkY);
    EXPECT_EQ(TakeClicks(), Commands{"Trophy_Get.1"});
    // Closed, then opened again for the award waiting behind it.
    for (int frame = 0; frame < 600 && !earnedWindow->earned.empty(); ++frame) Frames(1);
    // The loop waits for the list to empty, which marks the second showing. WaitOpen alone could
    // be satisfied by the first one before it had closed.
    ASSERT_TRUE(WaitOpen("Trophy_Get"));
    EXPECT_EQ(TakeWindowEvents(), (Commands{"-Trophy_Get", "+Trophy_Get"}));
    EXPECT_EQ(earnedWindow->titleText, context().strings.Get("tr_bronze_coin"));
    EXPECT_EQ(earnedWindow->bonusLabel->text, L"Bonus: " + std::to_wstring(Trophy("tr_bronze_coin")->bonus));
    EXPECT_TRUE(earnedWindow->earned.empty());
    Click(kOkX, kOkY);
    ASSERT_TRUE(WaitHidden("Trophy_Get"));
    // Time for a third showing to turn up if one were wrongly queued.
    Frames(30);
    EXPECT_FALSE(IsOpen("Trophy_Get"));
}

TEST_F(Trophies, TheTitleAndDescriptionArePrintedAtTheirShifts) {
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
    earnedWindow->earned.push_back(Trophy("tr_stars_1"));
    context().windows.Open("Trophy_Get", true);
    Frames(1);
    // Just the vertical shifts are read. Horizontally both regions are centred on the middle of
    // the 1024-pixel screen: 412 + 200 / 2 = 512 and 362 + 300 / 2 = 512.
    const int titleY = int(earnedWindow->titleShift.y), descriptionY = int(earnedWindow->descriptionShift.y);
    const std::vector<uint32_t> title = Region(412, titleY - 14, 200, 28);
    const std::vector<uint32_t> description = Region(362, descriptionY - 9, 300, 18);
    // The window stays open and just its texts are emptied, so a difference in a region comes from
    // text that had been drawn there.
    earnedWindow->titleText.clear();
    earnedWindow->descriptionText.clear();
    EXPECT_NE(Region(412, titleY - 14, 200, 28), title) << "the title is drawn there";
    EXPECT_NE(Region(362, descriptionY - 9, 300, 18), description) << "the description is drawn there";
}

TEST_F(Trophies, TheBonusTemplateIsKeptFromTheFirstShowingAndTheTextCutAt200) {
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
    ASSERT_NE(earnedWindow->bonusLabel, nullptr);
    // A translation that runs long: the number shows, the text stops at 200 characters.
    earnedWindow->bonusLabel->SetText("%d " + std::string(300, 'x'));
    // The second showing formats the template again, not the text the first one left.
    for (const char* name : {"tr_stars_1", "tr_silver_coin"}) {
        KAV::G_TROPHY* trophy = Trophy(name);
        // With a bonus of 50, say, the full text would be "50 " and 300 letters, 303 characters
        // cut to 200, and it would begin with "50 x". If the second showing formatted the first
        // one's text, it would find no %d and keep the old number; the check notices that as long
        // as the two bonuses differ.
        const std::wstring start = std::to_wstring(trophy->bonus) + L" x";
        earnedWindow->earned.push_back(trophy);
        context().windows.Open("Trophy_Get", true);
        Frames(1);
        EXPECT_EQ(earnedWindow->bonusLabel->text.size(), 200u) << name;
        EXPECT_EQ(earnedWindow->bonusLabel->text.substr(0, start.size()), start) << name;
        // The window has to be gone before the next round, so that Open starts a new showing that
        // takes the next trophy.
        earnedWindow->Hide(true);
        ASSERT_TRUE(WaitHidden("Trophy_Get"));
    }
}

TEST_F(Trophies, ClosingResumesOnlyTheLevelItsOwnShowingPausedWithNothingElseHoldingIt) {
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
    // The rows vary one condition at a time around the second, the single one that expects a
    // resume: a level running, not paused before, nothing opened over it. openAtHide names a
    // window opened after the earned one and still open when that closes; null means none.
    const struct {
        const char* row;
        bool level;
        bool pausedBefore;
        const char* openAtHide;
        bool resumes;
    } kRows[] = {
        {"outside a level", false, false, nullptr, false},
        {"its own pause, nothing over the level", true, false, nullptr, true},
        {"the level was paused already", true, true, nullptr, false},
        {"the pause menu open", true, false, "GP_Menu", false},
        {"the start card open", true, false, "GP_Start", false},
        {"a question open", true, false, "Confirm_Restart_Level", false},
        {"the store open", true, false, "Shop", false},
    };
    auto has = [](const Commands& commands, const char* command) {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.row);
        // A row whose window is not in the window list is skipped without a failure.
        if (row.openAtHide != nullptr && Window(row.openAtHide) == nullptr) continue;
        if (row.level) {
            ASSERT_TRUE(game().StartLevel("pack01.02"));
            ASSERT_TRUE(WaitOpen("GP_Start"));
            Window("GP_Start")->OnClick(1);
            ASSERT_TRUE(WaitHidden("GP_Start"));
            // The level must be running and unpaused here, so that a pause seen later is known to
            // come from the earned window, or from the row's own pausedBefore.
            ASSERT_TRUE(game().gameplay->IsRunning());
            ASSERT_FALSE(game().gameplay->IsPaused());
            if (row.pausedBefore) game().RouteEvent("gameplay::pause");
        }
        // Drops the pause a pausedBefore row has just sent, which would otherwise pass for the
        // earned window's own.
        TakeCommands();
        earnedWindow->earned.push_back(Trophy("tr_stars_1"));
        context().windows.Open("Trophy_Get");
        ASSERT_TRUE(WaitOpen("Trophy_Get"));
        // The pause is requested in each row, even outside a level or when already paused. What
        // depends on the row is the resume at closing.
        EXPECT_TRUE(has(TakeCommands(), "gameplay::pause"));
        if (row.level) {
            EXPECT_TRUE(game().gameplay->IsPaused());
        }
        if (row.openAtHide != nullptr) {
            context().windows.Open(row.openAtHide);
            ASSERT_TRUE(WaitOpen(row.openAtHide));
        }
        // Opening the other window may route commands too; they are dropped so that the list read
        // after closing holds the closing's own.
        TakeCommands();
        // The handler is called directly because the window opened on top could take a real click
        // at the OK button's place.
        earnedWindow->OnClick(1);
        ASSERT_TRUE(WaitHidden("Trophy_Get"));
        const Commands routed = TakeCommands();
        EXPECT_EQ(has(routed, "gameplay::resume"), row.resumes);
        if (row.level) {
            EXPECT_EQ(game().gameplay->IsPaused(), !row.resumes);
        }
        // Puts the game back for the next row, which expects to start its level afresh with
        // nothing left open over it.
        if (row.openAtHide != nullptr) context().windows.FindWindow(row.openAtHide)->Hide(true);
        if (row.level) game().ReturnToMenu();
        ASSERT_TRUE(WaitIdle());
    }
}

// Needs no game, as ReadShift is static. A half-readable text gives nothing at all: "10" yields 0,
// 0 and not 10, 0, and a third number voids the first two. Extra spaces around the numbers do no
// harm.
TEST(TrophyShift, TwoNumbersOrNothing) {
    const struct {
        const char* text;
        float x, y;
    } kCases[] = {{"10 20", 10, 20}, {"-3.5 4", -3.5f, 4}, {"  7   8 ", 7, 8}, {"", 0, 0},       {"10", 0, 0},
                  {"a b", 0, 0},     {"1 x", 0, 0},       {"1 2 3", 0, 0},    {nullptr, 0, 0}};
    for (const auto& row : kCases) {
        const KAV::KS_VECTOR2 shift = gcWindow_TrophyGet::ReadShift(row.text);
        // Exact comparison works here because the expected values, -3.5 included, have exact float
        // forms.
        EXPECT_EQ(shift.x, row.x) << (row.text ? row.text : "null");
        EXPECT_EQ(shift.y, row.y) << (row.text ? row.text : "null");
    }
}

TEST_F(Trophies, ACardNamingNoTrophyIsLockedBlankAndReportedOnce) {
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
    ASSERT_NO_FATAL_FAILURE(OpenTrophies());
    pugi::xml_document grid;
    ASSERT_TRUE(grid.load_string(
        "<trophy size='360 170'><GUI><IMAGE ID='0' TEXTURE='data/share/image/gui trophy_closed.png'/>"
        "<IMAGE ID='1' TEXTURE='data/share/image/gui trophy_open.png'/>"
        "<WLABEL ID='2' FONT='data/share/font small.xml' FONT_TEXTURE='data/share/font small.png' TEXT='x'/>"
        "<WLABEL ID='3' FONT='data/share/font small.xml' FONT_TEXTURE='data/share/font small.png' TEXT='y'/>"
        "<WLABEL ID='4' FONT='data/share/font small.xml' FONT_TEXTURE='data/share/font small.png' TEXT='z'/>"
        "</GUI><property><param key='trophy' value='tr_no_such'/></property></trophy>"));
    // Built by hand, outside the screen's grid, so that its key can name a trophy that does not
    // exist. The last argument is the file name the error message is expected to quote.
    gcPagesItem_Trophy card(grid.first_child(), 3, &context().strings, "cards.xml");
    testing::internal::CaptureStderr();
    card.LoadResources();
    card.ReleaseResources();
    // The second load and the refresh meet the unknown name again, yet the captured output must
    // hold a single line break, meaning one report.
    card.LoadResources();
    card.Refresh();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("cards.xml"), std::string::npos) << errors;
    EXPECT_NE(errors.find("tr_no_such"), std::string::npos) << errors;
    EXPECT_TRUE(ShowsLocked(&card));
    // The labels start as x, y and z in the XML, so empty texts show that the card cleared them.
    for (int id : {2, 3, 4})
        EXPECT_EQ(static_cast<KAV::KC_GUI_WLABEL*>(card.gui->root->FindChildById(id))->text, L"") << id;
    // Its trophy's announcement has no name to match.
    KAV::G_TROPHY* bronze = Trophy("tr_bronze_coin");
    bronze->achieved = true;
    context().bus.PostTrophyEarned(bronze);
    EXPECT_TRUE(ShowsLocked(&card));
}

TEST_F(Trophies, AnEarnedPictureThatDoesNotLoadDrawsTheDefaultTexture) {
    ASSERT_NO_FATAL_FAILURE(StartWithPlayer());
    const std::string first = "tr_complete_tutorial";
    KAV::G_TROPHY* trophy = Trophy(first.c_str());
    ASSERT_NE(trophy, nullptr);
    // Set before the screen opens, so that the card comes up earned and the pixel read next is the
    // real cup picture.
    trophy->achieved = true;
    ASSERT_NO_FATAL_FAILURE(OpenTrophies());
    // The pixel belongs to the first card, so the trophy changed here has to be the one standing
    // there.
    ASSERT_EQ(screen->grid.items.front()->GetProperty("trophy").text, first);
    const uint32_t earned = FramePixel(kPictureX, kPictureY);
    trophy->imageOpenName = "data/share/image/gui no_such_picture.png";
    // The new picture name is set after the card has loaded its old one, so the card has to load
    // again to try it.
    screen->grid.items.front()->LoadResources();
    auto* picture = static_cast<KAV::KC_GUI_IMAGE*>(screen->grid.items.front()->gui->root->FindChildById(1));
    EXPECT_EQ(picture->GetTexture(), KAV::gRender->defaultTexture);
    // The default texture is clear: the card shows through where the cup was.
    EXPECT_NE(FramePixel(kPictureX, kPictureY), earned);
}

}  // namespace
