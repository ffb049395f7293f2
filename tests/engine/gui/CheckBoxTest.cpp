// The five-frame check box driven by real events: states, events, and the check mark
// drawn over its background frame, read back from the picture.
#include "engine/gui/CheckBox.h"

#include <gtest/gtest.h>

#include "engine/gui/HitZone.h"
#include "engine/gui/WidgetConventions.h"
#include "engine/render/Quad.h"
#include "support/Colors.h"
#include "support/GuiFixture.h"
#include "tests/engine/gui/CallbackRecorder.h"

namespace KAV::test {
namespace {

constexpr uint32_t kUnchecked = 0xFFFF0000;
constexpr uint32_t kHover = 0xFF00FF00;
constexpr uint32_t kPressed = 0xFF0000FF;
constexpr uint32_t kMark = 0xFFFFFFFF;
constexpr uint32_t kUnused = 0xFFFF00FF;
const std::vector<uint32_t> kColors = {kUnchecked, kHover, kPressed, kMark, kUnused};
using A = GuiAnswer;
using Answers = std::vector<GuiAnswer>;

// A 30 x 30 box centred on (500, 300); frame 3 is a white 10 x 10 mark on transparency.
class CheckBoxTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WritePng(folder_->Path() + "check.png", 150, 30, [](int x, int y) -> uint32_t {
            const int frame = x / 30, fx = x % 30;
            if (frame != 3) return kColors[size_t(frame)];
            return (fx >= 10 && fx < 20 && y >= 10 && y < 20) ? kMark : 0x00000000;
        }));
        LoadRepository();
        gWidgetCalls.clear();
        box_ = Add(new KC_GUI_CHECKBOX5(3, "check.png"));
        box_->SetPosition(500, 300, 0);
        InstallRecorders(*box_);
    }

    // The colours at the mark (centre) and at the background (near a corner).
    std::pair<int, int> Drawn() {
        DrawFrame(kClear);
        const std::pair<int, int> out{ColorIndexAt(500, 300, kColors), ColorIndexAt(489, 289, kColors)};
        EndFrame();
        return out;
    }

    void Click() {
        PressButton();
        ReleaseButton();
    }

    KC_GUI_CHECKBOX5* box_ = nullptr;
};

TEST_F(CheckBoxTest, ClickChecksAndTheMarkIsDrawnOverTheBackground) {
    layers().LoadResources();
    MoveTo(500, 300);
    Click();
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 3, GE_ENTER}, {A::Down, 3, GE_PRESS}, {A::Up, 3, GE_CLICK}}));
    EXPECT_EQ(TakeCalls(box_), "epc");
    EXPECT_EQ(box_->state, CS_CHECKED);
    EXPECT_TRUE(box_->IsChecked());
    EXPECT_EQ(Drawn(), std::make_pair(3, 0));  // not hovered yet: frame 0 behind

    // A second click without a move raises nothing: the box is not hovered-while-checked.
    Click();
    EXPECT_EQ(TakeAnswers(), Answers{});
    EXPECT_TRUE(box_->IsChecked());

    // A move over it does (on every move), and then a click unchecks it.
    MoveTo(501, 300);
    MoveTo(500, 300);
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 3, GE_ENTER}, {A::Move, 3, GE_ENTER}}));
    EXPECT_EQ(Drawn(), std::make_pair(3, 1));
    PressButton();
    EXPECT_EQ(Drawn(), std::make_pair(3, 2));  // hovered and pressed behind the mark
    ReleaseButton();
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Down, 3, GE_PRESS}, {A::Up, 3, GE_CLICK}}));
    EXPECT_EQ(box_->state, CS_HOVER);
    EXPECT_FALSE(box_->IsChecked());
    EXPECT_EQ(Drawn(), std::make_pair(1, 1));

    MoveTo(600, 300);
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 3, GE_LEAVE}}));
    EXPECT_EQ(Drawn(), std::make_pair(0, 0));
}

// The other half of hovering a checked box: once the pointer has left it, no press
// elsewhere in the tree (on another box, a key, the right button) unchecks it.
TEST_F(CheckBoxTest, LeavingACheckedBoxThenPressingElsewhereLeavesItChecked) {
    auto* other = Add(new KC_GUI_CHECKBOX5(4, "check.png"));
    other->SetPosition(700, 300, 0);
    struct Case {
        const char* name;
        int x, y;  // where the pointer goes after leaving the box
        enum { Left, Key, Right } press;
        Answers answers;  // of the press and release there
    } cases[] = {
        {"a click on another box", 700, 300, Case::Left, {{A::Move, 4, GE_ENTER}, {A::Down, 4, GE_PRESS}, {A::Up, 4, GE_CLICK}}},
        {"a key over nothing", 600, 450, Case::Key, {}},
        {"the right button over nothing", 600, 450, Case::Right, {}},
    };
    layers().LoadResources();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box_->SetChecked(true, true);
        other->SetChecked(false, true);
        MoveTo(500, 300);
        MoveTo(501, 300);  // hovered while checked
        EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 3, GE_ENTER}, {A::Move, 3, GE_ENTER}}));
        MoveTo(c.x, c.y);
        switch (c.press) {
            case Case::Left: Click(); break;
            case Case::Key:
                PressKey(SDL_SCANCODE_SPACE);
                ReleaseKey(SDL_SCANCODE_SPACE);
                break;
            case Case::Right:
                PressButton(SDL_BUTTON_RIGHT);
                ReleaseButton(SDL_BUTTON_RIGHT);
                break;
        }
        EXPECT_EQ(TakeAnswers(), c.answers);
        EXPECT_TRUE(box_->IsChecked());
        EXPECT_FALSE(box_->pressed);
        EXPECT_EQ(Drawn(), std::make_pair(3, 0));  // the mark over the unhovered frame
        MoveTo(600, 450);
        TakeAnswers();
    }
}

TEST_F(CheckBoxTest, PressedBoxChecksOnAReleaseElsewhere) {
    layers().LoadResources();
    MoveTo(500, 300);
    EXPECT_EQ(Drawn(), std::make_pair(1, 1));  // hovered
    PressButton();
    EXPECT_EQ(Drawn(), std::make_pair(2, 2)) << "the pressed frame shows";
    MoveTo(700, 500);  // a pressed box keeps its state
    EXPECT_EQ(box_->state, CS_PRESSED);
    EXPECT_EQ(Drawn(), std::make_pair(2, 2));
    ReleaseButton();
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 3, GE_ENTER}, {A::Down, 3, GE_PRESS}, {A::Up, 3, GE_CLICK}}));
    EXPECT_TRUE(box_->IsChecked());
}

TEST_F(CheckBoxTest, AnyButtonOrKeyCounts) {
    layers().LoadResources();
    MoveTo(500, 300);
    PressButton(SDL_BUTTON_RIGHT);
    PressKey(SDL_SCANCODE_SPACE);  // a second press of a pressed box is nothing
    ReleaseKey(SDL_SCANCODE_SPACE);  // any release completes the click
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 3, GE_ENTER}, {A::Down, 3, GE_PRESS}, {A::Up, 3, GE_CLICK}}));
    EXPECT_TRUE(box_->IsChecked());
    ReleaseButton(SDL_BUTTON_RIGHT);  // nothing pressed any more
    EXPECT_EQ(TakeAnswers(), Answers{});
}

TEST_F(CheckBoxTest, SetCheckedJumpsFromAnyState) {
    layers().LoadResources();
    box_->SetChecked(true, false);
    EXPECT_EQ(Drawn(), std::make_pair(3, 0));
    MoveTo(500, 300);
    box_->SetChecked(false, true);
    EXPECT_EQ(box_->state, CS_UNCHECKED);
    EXPECT_EQ(Drawn(), std::make_pair(0, 0));
}

TEST_F(CheckBoxTest, SizeGivenBeforeLoadingIsAppliedAtCreation) {
    box_->SetSize(60, 40);  // as GUI XML does before the first load
    EXPECT_EQ(box_->quad, nullptr);
    layers().LoadResources();
    ASSERT_NE(box_->quad, nullptr);
    EXPECT_EQ(box_->quad->QuadWidth(), 60.0f);
    EXPECT_EQ(box_->quad->QuadHeight(), 40.0f);
    EXPECT_EQ(box_->zone->a, 60.0f);
    EXPECT_EQ(box_->zone->b, 40.0f);
    DrawFrame(kClear);
    EXPECT_EQ(ColorIndexAt(472, 300, kColors), 0);  // [470, 530) x [280, 320)
    EXPECT_EQ(ColorIndexAt(468, 300, kColors), -1);
    EXPECT_EQ(ColorIndexAt(500, 318, kColors), 0);
    EndFrame();
    MoveTo(527, 300);
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 3, GE_ENTER}}));

    box_->SetSize(20, 20);  // after creation: at once
    EXPECT_EQ(box_->quad->QuadWidth(), 20.0f);
    EXPECT_EQ(box_->zone->a, 20.0f);
}

TEST_F(CheckBoxTest, BeforeLoadingInputIsIgnored) {
    MoveTo(500, 300);
    Click();
    box_->SetChecked(true, true);  // the state only
    Click();
    EXPECT_EQ(TakeAnswers(), Answers{});
    EXPECT_TRUE(box_->IsChecked());
    EXPECT_EQ(Drawn(), std::make_pair(-1, -1));
}

TEST_F(CheckBoxTest, ReferencesStayBalancedOverLoadReleaseLoad) {
    for (int round = 0; round < 2; ++round) {
        layers().LoadResources();
        layers().LoadResources();
        EXPECT_EQ(Refs("check.png"), 1);
        layers().ReleaseResources();
        layers().ReleaseResources();
        EXPECT_EQ(Refs("check.png"), 0);
        EXPECT_EQ(box_->quad->texture, GuiDefaultTexture());
    }
    layers().LoadResources();
    EXPECT_EQ(Drawn(), std::make_pair(0, 0));
    root().SetAlpha(0.5f);
    EXPECT_EQ(box_->quad->vertices[2].color >> 24, 128u);
    layers().ReleaseResources();
}

}  // namespace
}  // namespace KAV::test
