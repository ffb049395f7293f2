// The control command words routed by the set: blocking and showing each control or all,
// the tool, and what a level start puts back; and the pause button, which works blocked.
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "engine/objects/MessageIds.h"
#include "engine/runtime/TextConvert.h"
#include "game/gameplay/ControlCheckMode.h"

namespace gameplay_test {
namespace {

using namespace controls;

const char* const kNames[] = {"check_mode", "hint", "pause", "store", "reset_selection"};

// "b" blocked, "-" not, one letter per control in key order.
std::string Blocked(const gcControlSet& set) {
    std::string out;
    for (const auto& [key, control] : set.controls) out += control->blocked ? 'b' : '-';
    return out;
}
std::string Visible(const gcControlSet& set) {
    std::string out;
    for (const auto& [key, control] : set.controls) out += control->visible ? 'v' : '-';
    return out;
}

struct CommandCase {
    const char* command;
    const char* blocked;
    const char* visible;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << '"' << c.command << '"'; }

class ControlCommands : public ControlTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(ControlCommands, ReachTheControlNamed) {
    const CommandCase& c = GetParam();
    ASSERT_TRUE(Build());
    set->SetHintCount(1);
    Frames(40);
    ASSERT_EQ(Blocked(*set), "-----");
    set->CommandAll(KAV::SplitStringBy(c.command, "::"));
    EXPECT_EQ(Blocked(*set), c.blocked);
    EXPECT_EQ(Visible(*set), c.visible);
    // A level start unblocks every control, whatever blocked it; visibility stays.
    StartLevel();
    EXPECT_EQ(Blocked(*set), "-----");
    EXPECT_EQ(Visible(*set), c.visible);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ControlCommands,
    testing::Values(CommandCase{"is_block::true", "bbbbb", "vvvvv"}, CommandCase{"is_block::1", "bbbbb", "vvvvv"},
                    CommandCase{"is_block::false", "-----", "vvvvv"}, CommandCase{"is_block", "-----", "vvvvv"},
                    CommandCase{"check_mode::is_block::true", "b----", "vvvvv"},
                    CommandCase{"hint::is_block::true", "-b---", "vvvvv"},
                    CommandCase{"pause::is_block::true", "--b--", "vvvvv"},
                    CommandCase{"store::is_block::true", "---b-", "vvvvv"},
                    CommandCase{"reset_selection::is_block::true", "----b", "vvvvv"},
                    CommandCase{"check_mode::visible::false", "-----", "-vvvv"},
                    CommandCase{"hint::visible::false", "-----", "v-vvv"},
                    CommandCase{"pause::visible::0", "-----", "vv-vv"},
                    CommandCase{"store::visible::false", "-----", "vvv-v"},
                    CommandCase{"reset_selection::visible::false", "-----", "vvvv-"},
                    // names and words matched exactly; a value is needed
                    CommandCase{"Hint::is_block::true", "-----", "vvvvv"},
                    CommandCase{"hint_button::is_block::true", "-----", "vvvvv"},
                    CommandCase{"hin::is_block::true", "-----", "vvvvv"},
                    CommandCase{"hint::block::true", "-----", "vvvvv"},
                    CommandCase{"hint::is_block", "-----", "vvvvv"},
                    CommandCase{"hint::Visible::false", "-----", "vvvvv"},
                    CommandCase{"control::hint::is_block::true", "-----", "vvvvv"},
                    CommandCase{"", "-----", "vvvvv"}));

// A hidden hint button draws nothing and a shown one its animation; the switch and the
// pause button draw whatever the flag says.
TEST_F(ControlTest, VisibleFlagHidesTheHintButtonOnly) {
    ASSERT_TRUE(Build());
    set->SetHintCount(1);
    Frames(40);
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        const std::string value = shown ? "true" : "false";
        for (const char* name : kNames) set->CommandAll({name, "visible", value});
        DrawControls();
        EXPECT_EQ(KAV::test::ColorNear(Pixel(kHintX, kHintY), kHintColor, 8), shown);
        EXPECT_TRUE(KAV::test::ColorNear(Pixel(kPauseX, kPauseY), 0xFF00FFFF, 8)) << "pause drawn";
        EXPECT_TRUE(KAV::test::ColorNear(Pixel(kSwitchX + 30, kSwitchY), 0xFF404040, 8)) << "switch drawn";
        EndFrame();
    }
}

// Blocked or not, a click on the pause button opens "GP_Menu": on the release, not the press.
TEST_F(ControlTest, PauseOpensTheMenuOnTheReleaseEvenBlocked) {
    ASSERT_TRUE(Build());
    for (const bool block : {true, false}) {
        SCOPED_TRACE(block);
        set->CommandAll({"is_block", block ? "true" : "false"});
        MoveTo(kPauseX, kPauseY);
        MoveTo(kPauseX, kPauseY);
        PressButton();
        EXPECT_EQ(downAnswer, gcControl_Base::kHandled);
        EXPECT_FALSE(windows->FindOpenWindow("GP_Menu"));
        ReleaseButton();
        EXPECT_EQ(upAnswer, gcControl_Base::kHandled);
        Frames(2);
        EXPECT_TRUE(windows->FindOpenWindow("GP_Menu"));
        windows->FindWindow("GP_Menu")->Hide(true);
        Frames(2);
        ASSERT_FALSE(windows->FindOpenWindow("GP_Menu"));
        MoveTo(0, 0);
    }
    // A release away from it: nothing.
    MoveTo(kPauseX + 30, kPauseY);
    PressButton();
    ReleaseButton();
    EXPECT_EQ(upAnswer, 0);
    Frames(2);
    EXPECT_FALSE(windows->FindOpenWindow("GP_Menu"));
}

// The tool: the command sets it (event 0 each time), a press on the switch toggles it, and
// every level starts on the fill tool, blocked or not before.
TEST_F(ControlTest, ToolCommandPressAndLevelStart) {
    ASSERT_TRUE(Build());
    ASSERT_NE(set->CheckMode()->checkBox, nullptr);
    events.heard.clear();
    EXPECT_TRUE(set->IsFillMode());
    set->CommandAll({"check_mode", "tool", "false"});
    EXPECT_FALSE(set->IsFillMode());
    EXPECT_EQ(events.heard, std::vector<int>{0});
    Frames(30);  // the knob's glide
    set->CommandAll({"check_mode", "tool", "true"});
    EXPECT_TRUE(set->IsFillMode());
    EXPECT_EQ(events.heard, (std::vector<int>{0, 0}));
    Frames(30);
    // Unknown second words and other names: no change, no event.
    for (const char* words : {"check_mode::Tool::false", "check_mode::tools::false", "check::tool::false",
                              "hint::tool::false"})
        set->CommandAll(KAV::SplitStringBy(words, "::"));
    EXPECT_TRUE(set->IsFillMode());
    EXPECT_EQ(events.heard.size(), 2u);

    // A real press on the track toggles on the press and is handled there.
    MoveTo(kSwitchX, kSwitchY);
    PressButton();
    EXPECT_EQ(downAnswer, gcControl_Base::kHandled);
    EXPECT_FALSE(set->IsFillMode());
    EXPECT_EQ(events.heard.size(), 3u);
    ReleaseButton();
    Frames(30);
    // Blocked: the press goes through to nothing.
    set->CommandAll({"is_block", "true"});
    PressButton();
    EXPECT_EQ(downAnswer, 0);
    EXPECT_FALSE(set->IsFillMode());
    ReleaseButton();
    // A press beside the track: nothing.
    set->CommandAll({"is_block", "false"});
    MoveTo(kSwitchX + 45, kSwitchY);
    PressButton();
    EXPECT_EQ(downAnswer, 0);
    EXPECT_FALSE(set->IsFillMode());
    ReleaseButton();

    set->CommandAll({"is_block", "true"});
    events.heard.clear();
    StartLevel();
    EXPECT_TRUE(set->IsFillMode());
    EXPECT_EQ(events.heard, std::vector<int>{0});
    EXPECT_FALSE(set->CheckMode()->blocked);
}

}  // namespace
}  // namespace gameplay_test

namespace gameplay_test {
namespace {

using namespace controls;

struct OverCase {
    const char* key;
    const char* xml;
    uint32_t color;
};

void PrintTo(const OverCase& c, std::ostream* out) { *out << c.key; }

class DrawOrder : public ControlTest, public testing::WithParamInterface<OverCase> {};

// The scene's order: hint, store, reset selection, tool switch, pause; a control moved
// onto the hint counter is drawn over it.
TEST_P(DrawOrder, LaterControlsCoverTheHint) {
    const OverCase& c = GetParam();
    xml[c.key] = c.xml;
    ASSERT_TRUE(Build());
    set->SetHintCount(1);
    Frames(40);
    DrawControls();
    EXPECT_TRUE(KAV::test::ColorNear(Pixel(kCounterX, kCounterY), c.color, 8));
    EndFrame();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawOrder,
    testing::Values(OverCase{"reset_selection",
                             "<r begin_color='255 128 128 128'><sprite TEXTURE='reset.png'><POS>300 200</POS>"
                             "<ANIMATION/></sprite></r>",
                             kBegin},
                    OverCase{"check_mode",
                             "<c><CHECKBOX_IOS ID='0' TX_PANEL='track.png' TX_BTN='knob.png'>"
                             "<POSITION>325 200</POSITION></CHECKBOX_IOS></c>",
                             0xFFFFFFFF},  // the knob, at the track's left end
                    OverCase{"pause_button",
                             "<p><BUTTON5 ID='1' TEXTURE='pause.png'><POSITION>300 200</POSITION></BUTTON5></p>",
                             0xFF00FFFF}));

// Delegates: each once, in the order they came; null ignored.
TEST(ControlDelegates, EachOnceInOrder) {
    KAV::KCMessageBus bus;
    gcGameplayServicesScope scope(gcGameplayServices{&bus});
    gcControlSet set(nullptr, nullptr);
    struct Named : gcControl_Delegate {
        Named(std::string& log, char name) : log(log), name(name) {}
        void OnControlEvent(int id) override { log += name + std::to_string(id) + " "; }
        std::string& log;
        char name;
    };
    std::string log;
    Named a(log, 'a'), b(log, 'b');
    set.AddDelegate(&a);
    set.AddDelegate(nullptr);
    set.AddDelegate(&b);
    set.AddDelegate(&a);
    // The switch tells of the fill tool at every level start, check box or not.
    bus.Post(KAV::MSG_LEVEL_STARTED);
    EXPECT_EQ(log, "a0 b0 ");
    log.clear();
    set.CommandAll({"reset_selection", "reset"});
    EXPECT_EQ(log, "a4 b4 ");
}

}  // namespace
}  // namespace gameplay_test
