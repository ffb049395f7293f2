// The cover between screens ("Fade_Transition") in the running game: a screen change waits
// for it, runs once, and runs at once when the cover is up already.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/windows/Window.h"
#include "engine/windows/WindowManager.h"
#include "game/screens/ScreenKit.h"
#include "support/ScreenFixture.h"

namespace {

using KAV::test::ScreenFixture;

int gChanges = 0;
void CountChange(uintptr_t user) { gChanges += static_cast<int>(user); }

class ScreenCover : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        drawing = false;  // no pixels read here
        Start();
        ASSERT_TRUE(WaitOpen("Title"));
        ASSERT_TRUE(WaitIdle());
        gChanges = 0;
    }
    KAV::KCWindowManager* windows() { return ScreenWindows(); }
    KAV::KCWindow* fade() { return Window("Fade_Transition"); }
};

TEST_F(ScreenCover, AChangeWaitsForTheCoverAndRunsOnceEvenWhenTheCoverShowsAgain) {
    ASSERT_NE(fade(), nullptr);
    CoverScreenThen(windows(), 1, &CountChange);
    EXPECT_EQ(gChanges, 0) << "the change ran before the screen was covered";
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(gChanges, 1);
    UncoverScreen(windows());
    ASSERT_TRUE(WaitHidden("Fade_Transition"));
    // The cover shown again by itself calls nothing left over.
    windows()->Open("Fade_Transition");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(gChanges, 1);
}

TEST_F(ScreenCover, AChangeAskedWhileTheCoverIsUpRunsAtOnce) {
    CoverScreenThen(windows(), 1, &CountChange);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(gChanges, 1);
    ASSERT_TRUE(IsOpen("Fade_Transition"));
    // A second change while the screen is covered: the cover's shown hook would not come again.
    CoverScreenThen(windows(), 10, &CountChange);
    EXPECT_EQ(gChanges, 11);
    UncoverScreen(windows());
    EXPECT_TRUE(WaitHidden("Fade_Transition"));
}

TEST_F(ScreenCover, TheCoverTakenBackBeforeItCoversCancelsTheChange) {
    CoverScreenThen(windows(), 1, &CountChange);
    Frames(1);
    UncoverScreen(windows());
    ASSERT_TRUE(WaitHidden("Fade_Transition"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(gChanges, 0);
}

}  // namespace
