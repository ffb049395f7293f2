// The reset-selection button as a state table driven by real moves and releases, its
// colours read back; the store button's press; and loading with a broken pause file.
#include <gtest/gtest.h>

#include <algorithm>

#include "ControlFixture.h"
#include "engine/gui/Button5.h"
#include "engine/objects/MessageIds.h"
#include "engine/windows/Window.h"
#include "game/gameplay/ControlButtonHint.h"
#include "game/gameplay/ControlButtonPause.h"
#include "game/gameplay/ControlButtonStore.h"
#include "game/gameplay/ControlCheckMode.h"
#include "game/gameplay/ControlResetSelection.h"

namespace gameplay_test {
namespace {

using namespace controls;

constexpr int kResetMidX = kResetLeft + kResetSide / 2, kResetMidY = kResetTop + kResetSide / 2;
constexpr int kResetRight = kResetLeft + kResetSide, kResetBottom = kResetTop + kResetSide;

class ResetButton : public ControlTest {
protected:
    void FirstCell() {
        gcElement cell(GEElement::FILL, 0, 0);
        bus.PostSelection(KAV::MSG_SELECTION_FIRST_CELL, &cell, GEElement::FILL);
    }
    uint32_t Shown() {
        Frames(1);  // the fade (of no time) runs
        DrawControls();
        const uint32_t pixel = Pixel(kResetMidX, kResetMidY);
        EndFrame();
        return pixel;
    }
    gcControl_ButtonResetSelection& reset() { return *set->ResetSelection(); }
};

// idle -> armed -> focused -> released on it: event 4, handled, idle again; moving out
// unfocuses; the colour of each state drawn.
TEST_F(ResetButton, StateTable) {
    ASSERT_TRUE(Build());
    events.heard.clear();
    struct Row {
        const char* step;
        bool armed, focused;
        uint32_t color;
        std::vector<int> events;
    };
    const Row rows[] = {
        {"idle", false, false, kBegin, {}},
        {"first cell", true, false, kMid, {}},
        {"move inside", true, true, kEnd, {}},
        {"move outside", true, false, kMid, {}},
        {"move onto the upper-left edge", true, true, kEnd, {}},
        {"move just left of it", true, false, kMid, {}},
        {"move onto the lower-right edge", true, true, kEnd, {}},
        {"release", false, false, kBegin, {4}},
    };
    for (const Row& row : rows) {
        const std::string step = row.step;
        if (step == "first cell") FirstCell();
        if (step == "move inside") MoveTo(kResetMidX, kResetMidY);
        if (step == "move outside") MoveTo(kResetRight + 1, kResetMidY);
        if (step == "move onto the upper-left edge") MoveTo(kResetLeft, kResetTop);
        if (step == "move just left of it") MoveTo(kResetLeft - 1, kResetTop);
        if (step == "move onto the lower-right edge") MoveTo(kResetRight, kResetBottom);
        if (step == "release") {
            PressButton();
            ReleaseButton();
            EXPECT_EQ(upAnswer, gcControl_Base::kHandled);
        }
        EXPECT_EQ(reset().armed, row.armed) << row.step;
        EXPECT_EQ(reset().focused, row.focused) << row.step;
        EXPECT_EQ(events.heard, row.events) << row.step;
        EXPECT_TRUE(KAV::test::ColorNear(Shown(), row.color, 8)) << row.step;
    }
    EXPECT_FALSE(windows->FindOpenWindow(gcControl_ButtonResetSelection::kFeedbackWindow));
}

// Armed but not focused, a release is nothing; blocked, moves and releases are nothing.
TEST_F(ResetButton, ReleaseAwayAndBlocked) {
    ASSERT_TRUE(Build());
    events.heard.clear();
    FirstCell();
    MoveTo(kResetLeft - 5, kResetMidY);
    PressButton();
    ReleaseButton();
    EXPECT_EQ(upAnswer, 0);
    EXPECT_TRUE(reset().armed);
    set->CommandAll({"reset_selection", "is_block", "true"});
    MoveTo(kResetMidX, kResetMidY);
    EXPECT_FALSE(reset().focused);
    PressButton();
    ReleaseButton();
    EXPECT_EQ(upAnswer, 0);
    EXPECT_TRUE(reset().armed);
    EXPECT_TRUE(events.heard.empty());
    // Commands work blocked.
    set->CommandAll({"reset_selection", "focus", "true"});
    EXPECT_TRUE(reset().focused);
    EXPECT_TRUE(KAV::test::ColorNear(Shown(), kEnd, 8));
    set->CommandAll({"reset_selection", "reset"});
    EXPECT_FALSE(reset().armed);
    EXPECT_EQ(events.heard, std::vector<int>{4});
}

// A release on the idle button shows "GP_FeedBack_Reset", which closes itself once shown,
// and no delegate hears anything; away from the button nothing opens.
TEST_F(ResetButton, UnarmedReleaseShowsTheFeedbackOnce) {
    ASSERT_TRUE(Build());
    events.heard.clear();
    const char* name = gcControl_ButtonResetSelection::kFeedbackWindow;
    MoveTo(kResetLeft - 1, kResetMidY);
    PressButton();
    ReleaseButton();
    EXPECT_FALSE(windows->FindOpenWindow(name));
    MoveTo(kResetLeft, kResetMidY);
    PressButton();
    ReleaseButton();
    EXPECT_EQ(upAnswer, 0);
    KAV::KCWindow* window = windows->FindOpenWindow(name);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window->shown.function, nullptr);
    Frames(1);  // shown: the callback hides it
    EXPECT_EQ(window->shown.function, nullptr);
    Frames(3);
    EXPECT_FALSE(windows->FindOpenWindow(name));
    EXPECT_TRUE(events.heard.empty());
    EXPECT_FALSE(reset().armed);
}

struct StoreCase {
    int hints;
    bool shopListed;  // the manager has a "Shop" window
    bool opened;
    int answer;
};

void PrintTo(const StoreCase& c, std::ostream* out) {
    *out << c.hints << " hints" << (c.shopListed ? "" : ", no Shop window");
}

class StorePress : public ControlTest, public testing::WithParamInterface<StoreCase> {};

// The store acts on the press, only without hints, and answers handled only when "Shop"
// opened.
TEST_P(StorePress, OpensShopOnThePress) {
    const StoreCase& c = GetParam();
    if (!c.shopListed) WriteFile("shop.xml", "<w _type='G_WINDOW_SIMPLE' _name='NotTheShop'/>");
    ASSERT_TRUE(Build());
    set->SetHintCount(c.hints);
    Frames(40);
    hintCountAfterUse = c.hints;
    MoveTo(kStoreX, kStoreY);
    MoveTo(kStoreX, kStoreY);
    PressButton();
    EXPECT_EQ(downAnswer, c.answer);
    EXPECT_EQ(windows->FindOpenWindow("Shop") != nullptr, c.opened);
    ReleaseButton();
    Frames(2);
    EXPECT_EQ(windows->FindOpenWindow("Shop") != nullptr, c.opened);
}

INSTANTIATE_TEST_SUITE_P(Table, StorePress,
                         testing::Values(StoreCase{0, true, true, gcControl_Base::kHandled},
                                         StoreCase{0, false, false, 0},
                                         // the press goes to the hint counter under it instead
                                         StoreCase{1, true, false, gcControl_Base::kHandled}));

// The store slides into view when the hints run out and out again when one comes back.
// A level started again (a restart after a lost level) leaves no selection: an armed or
// focused button is idle again, in its first colour, with no event; its next release shows
// the feedback. An idle button stays idle.
TEST_F(ResetButton, ALevelStartLeavesTheButtonIdle) {
    ASSERT_TRUE(Build());
    for (const bool focus : {false, true}) {
        SCOPED_TRACE(focus ? "armed and focused" : "armed");
        MoveTo(kResetLeft - 5, kResetMidY);
        events.heard.clear();
        FirstCell();
        if (focus) MoveTo(kResetMidX, kResetMidY);
        ASSERT_EQ(reset().focused, focus);
        StartLevel();
        EXPECT_FALSE(reset().armed);
        EXPECT_FALSE(reset().focused);
        EXPECT_EQ(std::count(events.heard.begin(), events.heard.end(), 4), 0) << "no reset";
        EXPECT_TRUE(KAV::test::ColorNear(Shown(), kBegin, 8));
        MoveTo(kResetMidX, kResetMidY);
        PressButton();
        ReleaseButton();
        EXPECT_NE(windows->FindOpenWindow(gcControl_ButtonResetSelection::kFeedbackWindow), nullptr);
        Frames(4);
    }
    // Idle at the start: idle after it.
    events.heard.clear();
    StartLevel();
    EXPECT_FALSE(reset().armed);
    EXPECT_EQ(std::count(events.heard.begin(), events.heard.end(), 4), 0);
}

TEST_F(ControlTest, StoreSlidesUpWhenHintsRunOut) {
    ASSERT_TRUE(Build());
    set->SetHintCount(1);
    Frames(40);
    gcControl_ButtonStore& store = *set->Store();
    ASSERT_NE(store.button, nullptr);
    EXPECT_FLOAT_EQ(store.button->transform->posY, float(kStoreY + 20));
    set->SetHintCount(0);
    Frames(15);  // half way
    EXPECT_NEAR(store.button->transform->posY, float(kStoreY + 10), 1.0f);
    Frames(25);
    EXPECT_FLOAT_EQ(store.button->transform->posY, float(kStoreY));
    set->SetHintCount(2);
    Frames(40);
    EXPECT_FLOAT_EQ(store.button->transform->posY, float(kStoreY + 20));
}

// A pause file without its button stops the loading there: false, the store and the reset
// button left unread, and standard error says which control failed and why.
TEST_F(ControlTest, PauseWithoutButtonStopsTheLoading) {
    xml["pause_button"] = "<pause><BUTTON ID='1' TEXTURE='pause.png'/></pause>";
    testing::internal::CaptureStderr();
    Build(false);
    const bool loaded = set->LoadAll();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(set->Pause()->button, nullptr);
    EXPECT_EQ(set->Store()->button, nullptr);
    EXPECT_TRUE(set->ResetSelection()->animation.textureName.empty());
    EXPECT_NE(said.find("gameplay.pause_button"), std::string::npos) << said;
    EXPECT_NE(said.find("BUTTON5"), std::string::npos) << said;
    EXPECT_NE(said.find("\"pause\""), std::string::npos) << said;
    EXPECT_NE(said.find("store reset_selection"), std::string::npos) << said;
    // The controls read before it are there.
    EXPECT_NE(set->CheckMode()->checkBox, nullptr);
    EXPECT_EQ(set->Hint()->counter.textureName, "counter.png");
}

}  // namespace
}  // namespace gameplay_test

namespace gameplay_test {
namespace {

// Read again, the pause and store buttons give their old pictures back to the repository.
TEST_F(ControlTest, ReloadedButtonsGiveTheirPicturesBack) {
    ASSERT_TRUE(Build());
    EXPECT_EQ(Refs("pause.png"), 1);
    EXPECT_EQ(Refs("store.png"), 1);
    EXPECT_TRUE(set->Pause()->Load());
    EXPECT_TRUE(set->Store()->Load());
    EXPECT_EQ(Refs("pause.png"), 0);
    EXPECT_EQ(Refs("store.png"), 0);
}

}  // namespace
}  // namespace gameplay_test
