// The game's own cursor in the whole game, in pixels read back: with the player's game
// cursor on, the system cursor is hidden and the cursor picture is drawn over every
// window, the screen-change cover included, its tip on the pointer's pixel; off (the
// options' box, or a saved profile), the system cursor shows and nothing is drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/Player.h"
#include "engine/render/Render.h"
#include "engine/windows/Window.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "support/BuiltPicture.h"
#include "support/OnePlayer.h"
#include "support/ScreenFixture.h"

namespace {

using KAV::test::BuiltPicture;
using KAV::test::MatchPicture;
using KAV::test::ScreenPatch;

constexpr int kAwayX = 1000, kAwayY = 740;
// Around the picture: what lies left of and above the tip must stay as it was.
constexpr int kMargin = 3;
// The options' game cursor box and OK button.
constexpr int kCursorBoxX = 372, kCursorBoxY = 432;
constexpr int kOptionsOkX = 392, kOptionsOkY = 600;

bool SystemCursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

class ScreenCursor : public KAV::test::ScreenFixture {
protected:
    // The title up with one saved player whose game cursor is as given.
    void StartWithCursor(bool gameCursor) {
        std::string profile = KAV::test::OnePlayerProfile();
        if (!gameCursor) {
            const std::string on = "game_cursor=\"true\"";
            const size_t at = profile.find(on);
            ASSERT_NE(at, std::string::npos);
            profile.replace(at, on.size(), "game_cursor=\"false\"");
        }
        saves().Write(KAV::test::kProfilesFile, profile);
        Start();
        ASSERT_TRUE(WaitOpen("Title"));
        ASSERT_TRUE(WaitIdle());
        ASSERT_NE(context().players.currentPlayer, nullptr);
        ASSERT_EQ(context().players.currentPlayer->gameCursor, gameCursor);
        cursor_ = KAV::test::ReadBuiltPicture("cursor");
        ASSERT_TRUE(cursor_) << "the cursor picture is not built";
    }

    // The screen around (x, y) with the pointer away, then with the pointer there.
    ScreenPatch Around(int x, int y) {
        ScreenPatch patch;
        patch.x = x - kMargin;
        patch.y = y - kMargin;
        patch.width = cursor_->width + 2 * kMargin;
        patch.height = cursor_->height + 2 * kMargin;
        MoveTo(kAwayX, kAwayY);
        Frames(1);
        patch.behind = KAV::gRender->ReadBackBuffer(patch.x, patch.y, patch.width, patch.height);
        MoveTo(x, y);
        Frames(1);
        patch.drawn = KAV::gRender->ReadBackBuffer(patch.x, patch.y, patch.width, patch.height);
        return patch;
    }

    // Every pixel around the pointer is the cursor picture drawn from the pointer's pixel
    // over what was there (drawn), or what was there alone (not drawn).
    void ExpectCursorAt(int x, int y, bool drawn) {
        SCOPED_TRACE(testing::Message() << "pointer at " << x << ", " << y);
        const ScreenPatch patch = Around(x, y);
        int changed = 0;
        for (size_t i = 0; i < patch.drawn.size(); ++i) changed += patch.drawn[i] != patch.behind[i] ? 1 : 0;
        if (!drawn) {
            EXPECT_EQ(changed, 0) << "something is drawn at the pointer";
            return;
        }
        EXPECT_GT(changed, cursor_->width * cursor_->height / 4) << "no cursor drawn at the pointer";
        // The screen camera puts pictures a fraction of a pixel off the grid, so a pixel
        // may show its neighbours' texels (two pixels off is out), and the filtering darkens
        // the outline's see-through edge a little.
        const auto match = MatchPicture(patch, *cursor_, -kMargin, -kMargin, 8, nullptr, 1);
        EXPECT_EQ(match.matched, match.counted) << "the cursor is not its picture with its tip on the pointer";
        // The tip: the pointer's pixel is the cursor's, nothing is drawn two pixels left
        // of it or above it.
        auto at = [&](const std::vector<uint32_t>& pixels, int dx, int dy) {
            return pixels[size_t(kMargin + dy) * size_t(patch.width) + size_t(kMargin + dx)];
        };
        EXPECT_NE(at(patch.drawn, 0, 0), at(patch.behind, 0, 0)) << "the pointer's pixel is not the cursor's tip";
        for (int d = 0; d < 8; ++d) {
            EXPECT_EQ(at(patch.drawn, -2, d), at(patch.behind, -2, d)) << "drawn left of the tip, row " << d;
            EXPECT_EQ(at(patch.drawn, d, -2), at(patch.behind, d, -2)) << "drawn above the tip, column " << d;
        }
    }

    std::optional<BuiltPicture> cursor_;
};

// Each window the game shows, up and settled, with the pointer over it at two places
// (one odd): the cursor is drawn over it, the cover of screen changes included.
TEST_F(ScreenCursor, OnTheSystemCursorIsHiddenAndThePictureIsDrawnOverEveryWindowWithItsTipOnThePointer) {
    StartWithCursor(true);
    EXPECT_FALSE(SystemCursorShown());
    EXPECT_TRUE(game().drawGameCursor);
    struct Case {
        const char* window;  // opened over what is open
        int x, y;
    };
    const Case cases[] = {
        {"Title", 512, 300},      {"Title", 101, 653},        {"Options", 512, 470},
        {"Confirm_Exit", 517, 347}, {"Players", 500, 300},    {"Fade_Transition", 512, 384},
        {"Fade_Transition", 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        if (!IsOpen(c.window)) {
            ASSERT_NE(context().windows.Open(c.window), nullptr);
            ASSERT_TRUE(WaitOpen(c.window));
            ASSERT_TRUE(WaitIdle());
        }
        ExpectCursorAt(c.x, c.y, true);
        EXPECT_FALSE(SystemCursorShown());
    }
    // The cover is on top of everything else: only the cursor is above it.
    const KAV::KCWindow* top = context().windows.openWindows.front();
    EXPECT_EQ(top->name, "Fade_Transition");
}

// The options' box turns the game cursor off and on again; each way the system cursor
// and the drawn picture swap, and the choice holds after a restart.
TEST_F(ScreenCursor, TheOptionsBoxSwapsItBothWaysAndASavedChoiceHoldsAtTheStart) {
    StartWithCursor(true);
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "turned on" : "turned off");
        ASSERT_NE(context().windows.Open("Options"), nullptr);
        ASSERT_TRUE(WaitOpen("Options"));
        ASSERT_TRUE(WaitIdle());
        // Each control reached by a move beside it first: the move out of the box is its
        // leave alone.
        MoveTo(kCursorBoxX - 20, kCursorBoxY);
        Click(kCursorBoxX, kCursorBoxY);
        MoveTo(kOptionsOkX - 20, kOptionsOkY);
        Click(kOptionsOkX, kOptionsOkY);
        ASSERT_TRUE(WaitHidden("Options"));
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(context().players.currentPlayer->gameCursor, on);
        EXPECT_EQ(SystemCursorShown(), !on);
        ExpectCursorAt(512, 300, on);
        ExpectCursorAt(130, 700, on);
    }

    // Saved off: the start shows the system cursor and draws none; saved on: the reverse.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "saved on" : "saved off");
        context().players.currentPlayer->gameCursor = on;
        game().SaveAll();
        Restart();
        ASSERT_TRUE(WaitOpen("Title"));
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(SystemCursorShown(), !on);
        EXPECT_EQ(game().drawGameCursor, on);
        ExpectCursorAt(512, 300, on);
    }
}

TEST_F(ScreenCursor, SavedOffTheFirstFrameShowsTheSystemCursorAndDrawsNone) {
    StartWithCursor(false);
    EXPECT_TRUE(SystemCursorShown());
    EXPECT_FALSE(game().drawGameCursor);
    ExpectCursorAt(512, 300, false);
    ExpectCursorAt(8, 8, false);
}

// Over a level: the scene and the in-level windows above it; the pause menu (a modal card
// over the dimmed board) and its cover when leaving.
TEST_F(ScreenCursor, OverALevelItIsDrawnAboveThePauseMenuAndTheCoverOverIt) {
    StartWithCursor(true);
    Window("Title")->Hide(true);
    Frames(1);
    ASSERT_TRUE(game().StartLevel("pack01.02"));  // the first level asks about the tutorial
    ASSERT_TRUE(WaitOpen("GP_Start"));
    ExpectCursorAt(300, 200, true);
    Click(512, 480);  // the start card's play
    ASSERT_TRUE(WaitHidden("GP_Start"));
    Click(52, 52);  // pause
    ASSERT_TRUE(WaitOpen("GP_Menu"));
    ASSERT_TRUE(WaitIdle());
    ExpectCursorAt(700, 600, true);
    ExpectCursorAt(40, 700, true);
    ASSERT_NE(context().windows.Open("Fade_Transition"), nullptr);
    ASSERT_TRUE(WaitOpen("Fade_Transition"));
    ExpectCursorAt(700, 600, true);
    EXPECT_FALSE(SystemCursorShown());
}

}  // namespace
