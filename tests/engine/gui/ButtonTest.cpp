// The five-frame button driven by real events: states, events, callbacks and the frame
// read back from the drawn picture.
#include "engine/gui/Button5.h"

#include <gtest/gtest.h>

#include "engine/gui/WidgetConventions.h"
#include "engine/render/Quad.h"
#include "support/Colors.h"
#include "support/GuiFixture.h"
#include "support/RenderFixture.h"
#include "tests/engine/gui/CallbackRecorder.h"

namespace KAV::test {
namespace {

// One solid colour per frame: normal, hover, pressed, unused, disabled.
const std::vector<uint32_t> kFrames = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF};
using A = GuiAnswer;
using Answers = std::vector<GuiAnswer>;

// A 40 x 20 button centred on (300, 200): [280, 320) x [190, 210).
class ButtonTest : public GuiFixture {
protected:
    // A failed ASSERT in the base SetUp only leaves that function, so the check for a fatal
    // failure has to stand here before anything uses the fixture. The call record is a global that
    // outlives a test, and it is emptied so that entries pointing at an earlier test's widgets
    // cannot be matched to a new one.
    void SetUp() override {
        GuiFixture::SetUp();
        if (HasFatalFailure()) return;
        WriteStrip("button.png", 40, 20, kFrames);
        LoadRepository();
        gWidgetCalls.clear();
    }

    // The button comes back without its resources, and until the test calls LoadResources it
    // ignores input and draws nothing. The recorders are installed per widget, which lets
    // TakeCalls sort the shared record by pointer.
    KC_GUI_BUTTON5* MakeButton(int id, float x = 300, float y = 200, const std::string& texture = "button.png") {
        auto* button = Add(new KC_GUI_BUTTON5(id, texture));
        button->SetPosition(x, y, 0);
        InstallRecorders(*button);
        return button;
    }

    // The frame drawn at (x, y); -1 when the pixel shows no frame.
    int DrawnFrame(int x = 300, int y = 200) {
        // The pixel is read between DrawFrame and EndFrame. The result is an index into kFrames,
        // and because the states share those numbers (0 normal, 1 hover, 2 pressed, 4 disabled) a
        // test can compare it with a state directly.
        DrawFrame(kClear);
        const int frame = ColorIndexAt(x, y, kFrames);
        EndFrame();
        return frame;
    }
};

// Each case gets a fresh button and plays its steps in order. After every step four things are
// compared: the events raised, the state, the frame on screen and the callbacks fired. A step that
// should do nothing is thus checked as strictly as one that should.
TEST_F(ButtonTest, GesturesGiveTheirEventsStatesAndFrames) {
    struct Step {
        enum What { Move, Down, Up, RightDown, RightUp } what;
        int x, y;           // for moves
        Answers answers;    // what the step raised
        int state;          // afterwards
        const char* calls;  // callbacks fired
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The moves probe the half-open area [280, 320) x [190, 210): (281, 191) is still inside and
    // raises nothing new, while x = 320 is already outside and gives the leave event. In the
    // second case the leave drops the pressed state to 0, so the later release has no press to
    // complete.
    const Case cases[] = {
        {"click",
         {{Step::Move, 300, 200, {{A::Move, 1, GE_ENTER}}, 1, "e"},
          {Step::Down, 0, 0, {{A::Down, 1, GE_PRESS}}, 2, "p"},
          {Step::Up, 0, 0, {{A::Up, 1, GE_CLICK}}, 1, "c"},
          {Step::Move, 500, 500, {{A::Move, 1, GE_LEAVE}}, 0, "l"}}},
        {"press, leave, release: no click",
         {{Step::Move, 300, 200, {{A::Move, 1, GE_ENTER}}, 1, "e"},
          {Step::Down, 0, 0, {{A::Down, 1, GE_PRESS}}, 2, "p"},
          {Step::Move, 500, 500, {{A::Move, 1, GE_LEAVE}}, 0, "l"},
          {Step::Up, 0, 0, {}, 0, ""}}},
        {"right button: no press",
         {{Step::Move, 300, 200, {{A::Move, 1, GE_ENTER}}, 1, "e"},
          {Step::RightDown, 0, 0, {}, 1, ""},
          {Step::RightUp, 0, 0, {}, 1, ""}}},
        {"press outside, then move in: no press",
         {{Step::Down, 0, 0, {}, 0, ""},
          {Step::Move, 310, 205, {{A::Move, 1, GE_ENTER}}, 1, "e"},
          {Step::Up, 0, 0, {}, 1, ""}}},
        {"moves inside raise nothing more",
         {{Step::Move, 300, 200, {{A::Move, 1, GE_ENTER}}, 1, "e"},
          {Step::Move, 281, 191, {}, 1, ""},
          {Step::Move, 320, 200, {{A::Move, 1, GE_LEAVE}}, 0, "l"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KC_GUI_BUTTON5* button = MakeButton(1);
        layers().LoadResources();
        // Some cases end with the pointer resting on the button, so it is parked outside first and
        // whatever that raised is thrown away. Without this the first move of the next case might
        // not count as an enter.
        MoveTo(600, 600);
        TakeAnswers();
        TakeCalls(button);
        for (const Step& s : c.steps) {
            switch (s.what) {
                case Step::Move: MoveTo(s.x, s.y); break;
                case Step::Down: PressButton(); break;
                case Step::Up: ReleaseButton(); break;
                case Step::RightDown: PressButton(SDL_BUTTON_RIGHT); break;
                case Step::RightUp: ReleaseButton(SDL_BUTTON_RIGHT); break;
            }
            EXPECT_EQ(TakeAnswers(), s.answers);
            EXPECT_EQ(button->state, s.state);
            // The probe stays at the button's centre even when the pointer is elsewhere, and the
            // expected state doubles as the expected frame number.
            EXPECT_EQ(DrawnFrame(), s.state);
            EXPECT_EQ(TakeCalls(button), s.calls);
        }
        // The resources go while the button still exists. Emptying the child list then keeps the
        // deleted button's pointer out of the next case, where an earlier button on the same spot
        // would also take the events first.
        layers().ReleaseResources();
        delete button;
        root().children.clear();
    }
}

TEST_F(ButtonTest, AKeyInTheSameStepIsNotTakenForTheLeftButton) {
    KC_GUI_BUTTON5* button = MakeButton(1);
    layers().LoadResources();
    // The left button goes down outside; the pointer then enters and a key goes down,
    // all in one update step: the key is no press of the button.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    // The Push helpers queue their events and Step handles them together, unlike MoveTo and
    // PressButton, which need no Step after them. The order matters: the left press comes before
    // the move that brings the pointer inside.
    PushMove(300, 200);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    Step();
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 1, GE_ENTER}}));
    EXPECT_EQ(button->state, BS_HOVER);
    PushKey(SDL_KEYUP, SDL_SCANCODE_A);
    // Both releases arrive over a hovered button that was never pressed, so neither may raise a
    // click.
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    Step();
    EXPECT_EQ(TakeAnswers(), Answers{});

    // Pressed by the left button, then a key released in the step of the left release:
    // one click only.
    PressButton();
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B);
    Step();
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_B);
    Step();
    // The answers of the press and of both steps are read in one go, so an extra press from key B
    // or a second click from its release would show up as an additional entry.
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Down, 1, GE_PRESS}, {A::Up, 1, GE_CLICK}}));
}

TEST_F(ButtonTest, DisabledButtonShowsFrameFourAndRaisesNothing) {
    KC_GUI_BUTTON5* button = MakeButton(1);
    layers().LoadResources();
    MoveTo(300, 200);
    TakeAnswers();
    TakeCalls(button);
    root().SetEnabled(false);  // reaches the button through the tree
    EXPECT_EQ(button->state, BS_DISABLED);
    EXPECT_EQ(DrawnFrame(), 4);
    // The fields are written directly because SetEnabled(true) would also put the state back to
    // normal, as the end of this test shows, and then nothing would be left to stop the input.
    root().enabled = true;  // only the state stops it now
    button->enabled = true;
    MoveTo(500, 500);
    MoveTo(300, 200);
    PressButton();
    ReleaseButton();
    // Ten steps are more than the seven within which a resting pointer is noticed, so the periodic
    // hover test gets its chance to wake the button by mistake.
    Step(10);
    EXPECT_EQ(TakeAnswers(), Answers{});
    EXPECT_EQ(TakeCalls(button), "");
    EXPECT_EQ(DrawnFrame(), 4);
    button->SetEnabled(true);
    // The pointer still rests on the button at (300, 200), yet the state is normal and not hover,
    // since no move or update step has followed the enabling.
    EXPECT_EQ(button->state, BS_NORMAL);
    EXPECT_EQ(DrawnFrame(), 0);
}

TEST_F(ButtonTest, ButtonMovedUnderAStillPointerHoversWithinATenthOfASecondSilently) {
    KC_GUI_BUTTON5* button = MakeButton(1);
    layers().LoadResources();
    MoveTo(500, 300);
    TakeAnswers();
    TakeCalls(button);
    updateAnswers_.clear();
    button->SetPosition(500, 300, 0);
    const int stepsInATenth = 7;  // 0.1 s of 1/60 s steps, with the rounding of the sum
    int steps = 0;
    // Six steps of 1/60 s make 0.1 s, but their rounded sum can fall just short, hence the
    // seventh. The loop stops at the first change of state, so the failure message tells how many
    // steps were taken.
    while (button->state == BS_NORMAL && steps < stepsInATenth) {
        Step();
        ++steps;
    }
    EXPECT_EQ(button->state, BS_HOVER) << "after " << steps << " steps";
    // Hover found without a move still fires the enter callback and sets the focus. What stays out
    // is the event, both among the ordinary answers and among those of the update.
    EXPECT_EQ(TakeCalls(button), "e");
    EXPECT_TRUE(button->focused);
    EXPECT_EQ(DrawnFrame(500, 300), 1);
    EXPECT_EQ(TakeAnswers(), Answers{});
    EXPECT_TRUE(updateAnswers_.empty());

    // And away again: normal, with the leave callback, still silent.
    button->SetPosition(300, 200, 0);
    Step(stepsInATenth);
    EXPECT_EQ(button->state, BS_NORMAL);
    EXPECT_EQ(TakeCalls(button), "l");
    EXPECT_TRUE(updateAnswers_.empty());
}

TEST_F(ButtonTest, OfTwoOverlappingButtonsOnlyTheFirstAnswers) {
    KC_GUI_BUTTON5* first = MakeButton(1);
    KC_GUI_BUTTON5* second = MakeButton(2);
    layers().LoadResources();
    MoveTo(300, 200);
    PressButton();
    ReleaseButton();
    // Both buttons cover the same area, so the one added first takes the whole gesture and no
    // event carries id 2.
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 1, GE_ENTER}, {A::Down, 1, GE_PRESS}, {A::Up, 1, GE_CLICK}}));
    EXPECT_EQ(first->state, BS_HOVER);
    EXPECT_EQ(second->state, BS_NORMAL);
    TakeCalls(first);
    EXPECT_EQ(TakeCalls(second), "");
}

TEST_F(ButtonTest, HiddenButtonTakesNoHoverPressOrClick) {
    KC_GUI_BUTTON5* button = MakeButton(1);
    layers().LoadResources();
    MoveTo(300, 200);
    TakeAnswers();
    button->SetVisible(false);
    Step(7);  // the re-test lets go of the hover
    EXPECT_EQ(button->state, BS_NORMAL);
    // (310, 200) lies within the button's area, so being hidden is the one thing that keeps the
    // move and the click from counting. The steps afterwards let the hover test run again as well.
    MoveTo(310, 200);
    PressButton();
    ReleaseButton();
    Step(7);
    EXPECT_EQ(TakeAnswers(), Answers{});
    EXPECT_EQ(button->state, BS_NORMAL);
    EXPECT_EQ(DrawnFrame(), -1);  // not drawn
}

TEST_F(ButtonTest, BeforeLoadingInputIsIgnoredAndNothingIsDrawn) {
    KC_GUI_BUTTON5* button = MakeButton(1);
    MoveTo(300, 200);
    PressButton();
    ReleaseButton();
    Step(10);
    EXPECT_EQ(TakeAnswers(), Answers{});
    EXPECT_EQ(button->state, BS_NORMAL);
    EXPECT_FALSE(button->IsCursorInside());
    DrawFrame(kClear);
    // Comparing with the clear colour says more than a frame index of -1, which would also result
    // from some other colour being drawn there.
    EXPECT_TRUE(ColorNear(Pixel(300, 200), kClear));
    EndFrame();
    button->SetState(BS_PRESSED);  // no quad: only the state
    EXPECT_EQ(button->state, BS_PRESSED);
}

TEST_F(ButtonTest, MissingTextureGivesADefaultSizedButtonThatStillWorks) {
    KC_GUI_BUTTON5* button = MakeButton(1, 300, 200, "absent.png");
    layers().LoadResources();
    ASSERT_NE(button->quad, nullptr);
    // The default texture is 16 pixels wide and a frame is a fifth of it, 3.2 pixels, so the
    // button spans 298.4 to 301.6 around x = 300.
    EXPECT_FLOAT_EQ(button->quad->QuadWidth(), 16 * 0.2f);
    EXPECT_FLOAT_EQ(button->quad->QuadHeight(), 16.0f);
    MoveTo(300, 200);
    PressButton();
    ReleaseButton();
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 1, GE_ENTER}, {A::Down, 1, GE_PRESS}, {A::Up, 1, GE_CLICK}}));
    MoveTo(303, 200);  // past 1.6 pixels from the centre
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 1, GE_LEAVE}}));
}

TEST_F(ButtonTest, ReferencesStayBalancedOverLoadReleaseLoad) {
    KC_GUI_BUTTON5* button = MakeButton(1);
    struct Op {
        void (KCGuiLayers::*run)();
        int refs;
    } ops[] = {{&KCGuiLayers::LoadResources, 1},   {&KCGuiLayers::LoadResources, 1},
               {&KCGuiLayers::ReleaseResources, 0}, {&KCGuiLayers::ReleaseResources, 0},
               {&KCGuiLayers::LoadResources, 1},   {&KCGuiLayers::ReleaseResources, 0},
               {&KCGuiLayers::LoadResources, 1}};
    // The count must go 1, 1, 0, 0, 1, 0, 1: a repeated load takes no second reference and a
    // repeated release gives none back twice.
    for (const Op& op : ops) {
        (layers().*op.run)();
        EXPECT_EQ(Refs("button.png"), op.refs);
    }
    EXPECT_EQ(DrawnFrame(), 0);  // the texture came back into the kept quad
    layers().ReleaseResources();
    EXPECT_EQ(button->quad->texture, GuiDefaultTexture());
}

TEST_F(ButtonTest, AlphaReachesTheVerticesAndSurvivesReloading) {
    KC_GUI_BUTTON5* button = MakeButton(1);
    layers().LoadResources();
    root().SetAlpha(0.5f);
    // Half of 255 is 127.5 and must arrive as 0x80, with the colour channels left at FF; cutting
    // off the fraction would give 0x7F.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(button->quad->vertices[i].color, 0x80FFFFFFu) << i;
    layers().ReleaseResources();
    // The alpha changes while the resources are released, so the next load has to bring the new
    // value to the vertices: 0.25 * 255 = 63.75, expected as 64.
    root().SetAlpha(0.25f);
    layers().LoadResources();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(button->quad->vertices[i].color >> 24, 64u) << i;
}

}  // namespace
}  // namespace KAV::test
