// The help windows in the whole game: the section buttons by their settings (in order, an
// absent key matching nothing), a page of the solving help starting the tutorial under the
// cover, a page of the game help doing nothing, and the arrows turning the pages (pixels).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/Pages.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/screens/WindowHelp.h"
#include "game/screens/WindowHelpEx.h"
#include "support/RenderFixture.h"
#include "support/ScreenFixture.h"

namespace {

using KAV::test::ColorNear;
using Events = std::vector<std::string>;

// Where the help files put their controls.
constexpr int kCellX = 512, kCellY = 350;
// The arrows lie 330 pixels to either side of the centre column: 512 - 330 = 182 and 512 + 330 =
// 842.
constexpr int kPreviousX = 182, kNextX = 842, kArrowsY = 590;
constexpr int kBackX = 392, kCloseX = 632, kButtonsY = 650;
// The hub's buttons are in the centre column, so the tests pair these heights with kCellX.
constexpr int kHubSolvingY = 436, kHubCloseY = 650;
constexpr int kOptionsX = 512, kOptionsY = 510;  // on the title
constexpr int kOptionsHelpX = 392, kOptionsHelpY = 514;
// The pictures of the game help's first two pages: the tools' fill square, the hint's bulb.
constexpr int kChipX = 450, kChipY = 240;
// Both points are read on both pages: each shows its picture on one page and must not show it on
// the other.
constexpr int kBulbX = 512, kBulbY = 230;
// Alpha, red, green and blue from the high byte down: coral is red 255, green 138, blue 91. Cream
// is the ground seen where the chip is missing.
constexpr uint32_t kCoral = 0xFFFF8A5B, kSun = 0xFFFFD166, kCream = 0xFFFFF7EC;

// Every test starts the whole game at its title. Show then opens a window by name and drops the
// events so far, so that a later TakeWindowEvents tells only what the test itself caused.
class HelpScreens : public KAV::test::ScreenFixture {
protected:
    void StartAtTitle() {
        // Set before Start, because the player is made during the first start; the desktop edition
        // would otherwise ask for a name.
        edition().Set("default_player", true);
        Start();
        ASSERT_TRUE(WaitOpen("Title"));
        ASSERT_TRUE(WaitIdle());
    }
    void Show(const std::string& name) {
        ASSERT_NE(context().windows.Open(name), nullptr);
        ASSERT_TRUE(WaitOpen(name));
        ASSERT_TRUE(WaitIdle());
        TakeWindowEvents();
    }
    // Moves on to the button first: a real pointer reaches it over several moves.
    void ClickButton(int x, int y) {
        // For the next arrow the pointer stops at 822 before it clicks at 842.
        MoveTo(x - 20, y);
        Click(x, y);
    }
    // The cast is dereferenced at once, so the name must belong to a loaded gcWindow_HelpEx.
    gcWindow_HelpEx& HelpEx(const std::string& name) { return *dynamic_cast<gcWindow_HelpEx*>(Window(name)); }
};

// The ids go straight to OnClick instead of through the pointer, so a row can also send an id that
// no button has, such as 9.
TEST_F(HelpScreens, SectionButtonsMatchTheirSettingsInOrderAndAnAbsentKeyMatchesNothing) {
    struct Setting {
        const char* key;
        int id;
    };
    struct Case {
        const char* label;
        const char* window;
        std::vector<Setting> settings;  // empty: as shipped
        int clicked;
        const char* opens;  // null: nothing happens
    };
    // Where settings are given they replace the shipped ones. With only "gui_close" set to 4, the
    // id 3 that leads back as shipped matches nothing; with tips and close both on 7, tips wins.
    const Case cases[] = {
        {"solving", "Help", {}, 3, "Help_Solving"},
        {"gameplay", "Help", {}, 4, "Help_Gameplay"},
        {"tips", "Help", {}, 5, "Help_TipsTricks"},
        {"close", "Help", {}, 6, "Options"},
        // The hub has no "gui_back": an absent key is no id 0.
        {"absent back", "Help", {}, 0, nullptr},
        {"no such button", "Help", {}, 9, nullptr},
        {"first match wins", "Help", {{"gui_tips", 7}, {"gui_close", 7}}, 7, "Help_TipsTricks"},
        {"back", "Help_Solving", {}, 3, "Help"},
        {"page without back", "Help_Solving", {{"gui_close", 4}}, 3, nullptr},
        {"its close still works", "Help_Solving", {{"gui_close", 4}}, 4, "Options"},
    };
    StartAtTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Show(c.window);
        gcWindow_HelpEx& window = HelpEx(c.window);
        // A copy, not a reference: the window's own map is overwritten below and put back from
        // this one, as later rows open the same window.
        const KAV::KCPropertyMap shipped = window.settings;
        if (!c.settings.empty()) {
            window.settings = KAV::KCPropertyMap();
            for (const Setting& s : c.settings) window.settings.Set(s.key, s.id);
        }
        window.OnClick(c.clicked);
        // Two frames are enough for the new window's event but not for the old one's fade to end,
        // so the list holds a single "+" and no "-".
        Frames(2);
        EXPECT_EQ(TakeWindowEvents(), c.opens != nullptr ? Events{std::string("+") + c.opens} : Events{});
        EXPECT_EQ(window.IsHiding(), c.opens != nullptr) << "the window hides itself on a match";
        window.settings = shipped;
        // Hides whatever the row opened or left open, so that the next one starts from the title
        // again.
        for (const char* name : {"Help", "Help_Solving", "Help_TipsTricks", "Help_Gameplay", "Options"})
            if (KAV::KCWindow* open = context().windows.FindOpenWindow(name)) open->Hide(true);
        ASSERT_TRUE(WaitIdle());
        TakeWindowEvents();
    }
}

TEST_F(HelpScreens, FromTheOptionsThroughTheHubToAPageAndBackWithRealClicks) {
    StartAtTitle();
    ClickButton(kOptionsX, kOptionsY);
    ASSERT_TRUE(WaitOpen("Options"));
    ASSERT_TRUE(WaitIdle());
    // Drops the opening of the options, so the list checked at the end begins with the hub.
    TakeWindowEvents();
    ClickButton(kOptionsHelpX, kOptionsHelpY);
    ASSERT_TRUE(WaitOpen("Help"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(IsOpen("Options"));
    ClickButton(kCellX, kHubSolvingY);
    ASSERT_TRUE(WaitOpen("Help_Solving"));
    ASSERT_TRUE(WaitIdle());
    ClickButton(kBackX, kButtonsY);
    ASSERT_TRUE(WaitOpen("Help"));
    ASSERT_TRUE(WaitIdle());
    ClickButton(kCellX, kHubCloseY);
    ASSERT_TRUE(WaitOpen("Options"));
    ASSERT_TRUE(WaitIdle());
    // Each window opens while the one it leaves still fades out.
    EXPECT_EQ(TakeWindowEvents(), (Events{"+Help", "-Options", "+Help_Solving", "-Help", "+Help", "-Help_Solving",
                                          "+Options", "-Help"}));
}

TEST_F(HelpScreens, ASolvingPageClickFadesIntoTheTutorialClosingThePauseMenuAndTheTitle) {
    StartAtTitle();
    Show("GP_Menu");
    Show("Help_Solving");
    // The title must still be open under the two windows, or finding it closed later would prove
    // nothing.
    ASSERT_TRUE(IsOpen("Title"));
    Click(kCellX, kCellY);
    ASSERT_TRUE(WaitOpen("Tutorial"));
    // The tutorial opens under the cover, so the test waits for the cover to go before it looks at
    // what is left.
    ASSERT_TRUE(WaitHidden("Fade_Transition"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(IsOpen("GP_Menu"));
    EXPECT_FALSE(IsOpen("Title"));
    EXPECT_FALSE(IsOpen("Help_Solving"));
    const Events events = TakeWindowEvents();
    // An empty list has no front to read, so the test stops here in that case.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "+Fade_Transition") << "the cover first";
    // Gives the end of the list for an event that is missing. Only the cover's place is checked;
    // the other events may come in whatever order.
    auto at = [&events](const std::string& event) { return std::find(events.begin(), events.end(), event); };
    ASSERT_NE(at("+Tutorial"), events.end());
    EXPECT_NE(at("-GP_Menu"), events.end());
    EXPECT_NE(at("-Title"), events.end());
    EXPECT_NE(at("-Help_Solving"), events.end());
    EXPECT_NE(at("-Fade_Transition"), events.end());
}

TEST_F(HelpScreens, AGamePageClickDoesNothing) {
    StartAtTitle();
    Show("Help_Gameplay");
    // The same point that starts the tutorial in the solving help, so only the window makes the
    // difference.
    Click(kCellX, kCellY);
    Frames(60);
    EXPECT_EQ(TakeWindowEvents(), Events{});
    EXPECT_TRUE(IsOpen("Help_Gameplay"));
    EXPECT_FALSE(IsOpen("Tutorial"));
}

TEST_F(HelpScreens, TheArrowsTurnToTheSecondPageAndBack) {
    StartAtTitle();
    Show("Help_Gameplay");
    KAV::KCPages& grid = HelpEx("Help_Gameplay").pages.grid;
    // Pages count from 0, so the second page is currentPage 1 and needs a count of at least 2.
    ASSERT_GE(grid.pageCount, 2);
    EXPECT_TRUE(ColorNear(Pixel(kChipX, kChipY), kCoral, 6)) << "page 1: the tools";
    // The wider tolerance makes this check stricter: a colour within 30 of the bulb's would
    // already fail.
    EXPECT_FALSE(ColorNear(Pixel(kBulbX, kBulbY), kSun, 30));

    ClickButton(kNextX, kArrowsY);
    // Time for the slide to end, as the pixels are read at fixed places.
    Frames(90);
    EXPECT_EQ(grid.currentPage, 1);
    EXPECT_TRUE(ColorNear(Pixel(kBulbX, kBulbY), kSun, 6)) << "page 2: the hint's bulb";
    EXPECT_TRUE(ColorNear(Pixel(kChipX, kChipY), kCream, 6)) << "no chip on page 2";

    ClickButton(kPreviousX, kArrowsY);
    Frames(90);
    EXPECT_EQ(grid.currentPage, 0);
    EXPECT_TRUE(ColorNear(Pixel(kChipX, kChipY), kCoral, 6)) << "page 1 again";
}

// Both kinds of paged window: a turn by the arrow plays the page sound, a release on the
// page's plain ground plays nothing.
TEST_F(HelpScreens, AnArrowTurnPlaysThePageSoundAndThePlainPageIsSilent) {
    StartAtTitle();
    for (const char* name : {"Help_Gameplay", "Credits"}) {
        SCOPED_TRACE(name);
        Show(name);
        KAV::KCWindow* window = Window(name);
        ASSERT_NE(window, nullptr);
        auto* help = dynamic_cast<gcWindow_Help*>(window);
        auto* helpEx = dynamic_cast<gcWindow_HelpEx*>(window);
        ASSERT_TRUE(help != nullptr || helpEx != nullptr);
        // The two windows are of different classes, so the grid comes from whichever cast
        // succeeded.
        KAV::KCPages& grid = help != nullptr ? help->pages.grid : helpEx->pages.grid;
        ASSERT_GE(grid.pageCount, 2);
        // Static, because the callback below captures nothing and could not reach an ordinary
        // local; it therefore has to be cleared for each window.
        static std::vector<std::string> played;
        played.clear();
        const auto heard = window->sound;
        window->sound = {0, [](uintptr_t, const std::string& sound) { played.push_back(sound); }};
        ClickButton(kNextX, kArrowsY);
        Frames(90);
        EXPECT_EQ(grid.currentPage, 1);
        // The whole list is compared, so a second sound, such as a button click on top of the page
        // sound, would fail as well.
        EXPECT_EQ(played, std::vector<std::string>{"pageslide"}) << "the turn made no sound";
        played.clear();
        // At 212, 160 the click is well away from both arrows, which lie at a height of 590.
        ClickButton(kCellX - 300, 160);
        Frames(10);
        EXPECT_EQ(played, std::vector<std::string>{}) << "the plain page sounded";
        // Gives the window its own sound back, so it no longer calls into the test's list.
        window->sound = heard;
        context().windows.FindWindow(name)->Hide(true);
        Frames(10);
    }
}

}  // namespace
