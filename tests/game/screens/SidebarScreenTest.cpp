// The side bar of the running game under real clicks: each button from each menu page, and
// back from the level grid to its pack grid and from the pack grid to the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Pack.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "support/ScreenFixture.h"

namespace {

using KAV::test::ScreenFixture;

enum class Page { Packs, Levels, TutorialLevels };

struct BarCase {
    const char* button;
    int y;  // the button's centre; every button is at x 120
    Page from;
    const char* opens;          // open afterwards
    std::vector<const char*> gone;  // not open afterwards
};

std::string Joined(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& item : list) out += item + " ";
    return out;
}

class SidebarScreen : public ScreenFixture {
protected:
    // A player made at the first start (the desktop edition asks the name instead).
    void SetUp() override {
        ScreenFixture::SetUp();
        drawing = false;  // no pixels read here
        edition().Set("default_player", true);
    }
    void ShowPage(Page page) {
        ASSERT_TRUE(WaitOpen("Title"));
        Click(512, 430);
        ASSERT_TRUE(WaitOpen("Packs"));
        ASSERT_TRUE(WaitIdle());
        if (page == Page::TutorialLevels) {
            Click(120, 237);
            ASSERT_TRUE(WaitOpen("Tutorial"));
            ASSERT_TRUE(WaitIdle());
        }
        if (page != Page::Packs) {
            Click(384, 324);
            ASSERT_TRUE(WaitOpen("Levels"));
            ASSERT_TRUE(WaitIdle());
        }
        TakeWindowEvents();
    }
};

TEST_F(SidebarScreen, EachButtonLeadsToItsPageAndBackGoesUpOneStep) {
    const BarCase cases[] = {
        {"trophies from the packs", 317, Page::Packs, "Trophy", {"Packs", "Pack_Title"}},
        {"trophies from the levels", 317, Page::Levels, "Trophy", {"Levels", "Level_Title"}},
        {"packs from the levels", 157, Page::Levels, "Packs", {"Levels", "Level_Title"}},
        {"packs on the packs", 157, Page::Packs, "Packs", {}},
        {"tutorial from the packs", 237, Page::Packs, "Tutorial", {"Packs", "Pack_Title"}},
        {"tutorial from the levels", 237, Page::Levels, "Tutorial", {"Levels", "Level_Title"}},
        {"back from the levels", 697, Page::Levels, "Packs", {"Levels"}},
        {"back from the tutorial's levels", 697, Page::TutorialLevels, "Tutorial", {"Levels"}},
        {"back from the packs", 697, Page::Packs, "Title", {"Packs", "Pack_Title", "Sidebar"}},
        {"store from the packs", 397, Page::Packs, "Shop", {}},
        {"options from the packs", 477, Page::Packs, "Options", {}},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case from a fresh start (the save folder stays).
        if (Started()) {
            Restart();
        } else {
            Start();
        }
        ASSERT_NE(Window(c.opens), nullptr) << "not shipped";
        ASSERT_NO_FATAL_FAILURE(ShowPage(c.from));
        Click(120, c.y);
        ASSERT_TRUE(WaitOpen(c.opens)) << Joined(TakeWindowEvents());
        ASSERT_TRUE(WaitIdle());
        for (const char* name : c.gone) EXPECT_FALSE(IsOpen(name)) << name;
        EXPECT_FALSE(IsOpen("Fade_Transition"));
    }
}

}  // namespace
