// The thirteen-frame slider driven by real events: arrow steps, thumb drags with their
// snapping, placement and angle, and the parts read back from the picture.
#include "engine/gui/Slider13.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/render/Quad.h"
#include "support/Colors.h"
#include "support/GuiFixture.h"
#include "support/RenderFixture.h"

namespace KAV::test {
namespace {

using A = GuiAnswer;
using Answers = std::vector<GuiAnswer>;
// Width and height of one frame in pixels, which makes the whole picture 260 x 20.
constexpr int kFrame = 20;
// Frames 0..12 in colours of their own; frame 10 (the track) carries two 5-px stripes
// across its length, so tiling and stretching can be told apart.
const std::vector<uint32_t> kColors = {0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000, 0xFF800080,
                                       0xFF008080, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                       0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
constexpr uint32_t kStripeA = 0xFFFF00FF;  // frame 10's own colour
constexpr uint32_t kStripeB = 0xFFFF8000;

// The callback is a plain function without access to the fixture, so its results go into globals
// that SetUp and the tests reset.
int gChanges = 0;
uintptr_t gLastUser = 0;
// Keeps the argument it was called with, which lets a test check that the report came from its own
// slider.
int CountChange(intptr_t user) {
    ++gChanges;
    gLastUser = uintptr_t(user);
    return 1;
}

// Draws the slider's texture, makes sliders with a counting callback and moves the thumb with
// pointer events.
class SliderTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WritePng(folder_->Path() + "slider.png", kFrame * 13, kFrame, [](int x, int y) {
            const int frame = x / kFrame;
            // Rows 0-4 and 10-14 get kStripeA, rows 5-9 and 15-19 kStripeB, so the pattern repeats
            // every 10 px.
            if (frame == 10) return (y / 5) % 2 == 0 ? kStripeA : kStripeB;
            return kColors[size_t(frame)];
        }));
        LoadRepository();
        gChanges = 0;
        gLastUser = 0;
    }

    // Track (100, 300)-(300, 300), frame 20, button distance 1: arrows at 110 and 290,
    // the thumb's range 130..270 (1.4 px per unit for 0..100).
    KC_GUI_SLIDER13* MakeSlider(float minimum = 0, float maximum = 100, float step = 5, float value = 0,
                                float sx = 100, float sy = 300, float ex = 300, float ey = 300) {
        auto* slider = Add(new KC_GUI_SLIDER13(1, "slider.png", 10, 1, minimum, maximum, step, value, sx, sy, ex, ey));
        slider->valueChangedCallback = KSCallback::Create(&CountChange);
        // The slider's own address is the callback's argument; CountChange stores it in gLastUser.
        slider->valueChangedCallback->user = reinterpret_cast<uintptr_t>(slider);
        slider->LoadResources();
        return slider;
    }

    // The thumb's position is relative to the slider's. On the default track the slider sits at
    // 200, so a thumb at -70 is at 130 on the screen.
    float ThumbX(const KC_GUI_SLIDER13& s) { return s.transform->posX + s.thumbTransform->posX; }

    // Grabs the thumb at its centre and drags it along y = 300, so it suits only horizontal tracks
    // at that height. With release false the button stays down and the caller has to let it go.
    void DragThumb(KC_GUI_SLIDER13& s, int toX, bool release = true) {
        MoveTo(int(std::lround(ThumbX(s))), 300);
        PressButton();
        MoveTo(toX, 300);
        if (release) ReleaseButton();
    }
};

// Checks the geometry derived from the two end points: the centre between them, the angle, and the
// lengths left once the arrows and caps have taken their share.
TEST_F(SliderTest, PlacementPullsTheEndsInAndTheAngleFollowsTheDirection) {
    constexpr float kPi = std::numbers::pi_v<float>;
    struct Case {
        float sx, sy, ex, ey;
        float posX, posY, angle;
    };
    // Angles grow from right through down, since y grows downwards: down is a quarter turn, left a
    // half, up three quarters. Right is given as a full turn, not as 0.
    const Case cases[] = {
        {100, 300, 300, 300, 200, 300, 2 * kPi},
        {300, 300, 100, 300, 200, 300, kPi},
        {400, 100, 400, 400, 400, 250, kPi / 2},
        {400, 400, 400, 100, 400, 250, 3 * kPi / 2},
        {200, 200, 200, 200, 200, 200, 3 * kPi / 2},  // no length: no direction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " - " << c.ex << "," << c.ey);
        KC_GUI_SLIDER13* s = MakeSlider(0, 100, 5, 0, c.sx, c.sy, c.ex, c.ey);
        EXPECT_EQ(s->kind, GK_SLIDER13);
        EXPECT_EQ(s->frameWidth, 20.0f);
        EXPECT_FLOAT_EQ(s->transform->posX, c.posX);
        EXPECT_FLOAT_EQ(s->transform->posY, c.posY);
        EXPECT_NEAR(s->angle, c.angle, 1e-5f);
        EXPECT_NEAR(s->minusTransform->rotZ, c.angle, 1e-5f);
        // The track's quad is turned a quarter less than the arrows: for a track pointing down it
        // isn't turned at all.
        EXPECT_NEAR(s->trackQuad->transform->rotZ, c.angle - kPi / 2, 1e-5f);
        const float length = std::hypot(c.ex - c.sx, c.ey - c.sy);
        if (length > 0) {
            // Each end moves in by half a frame, so a track of 200 px has its arrow centres 180 px
            // apart.
            EXPECT_NEAR(std::hypot(s->endX - s->startX, s->endY - s->startY), length - kFrame, 1e-4f);
            // Three frames come off in all: 200 - 60 = 140 px, which is the thumb's way from 130
            // to 270.
            EXPECT_NEAR(s->trackLength, length - 3 * kFrame, 1e-4f);
        } else {
            // Without length there are no pixels per unit, and the thumb stays at the slider's
            // centre.
            EXPECT_EQ(s->pixelsPerUnitX, 0.0f);
            EXPECT_EQ(s->pixelsPerUnitY, 0.0f);
            EXPECT_EQ(s->thumbTransform->posX, 0.0f);
        }
        delete s;
        root().children.clear();
    }
}

// Each case makes its own slider, does one kind of input and compares the value, the thumb's place
// and the number of callbacks.
TEST_F(SliderTest, ArrowsAndDragsSetTheValue) {
    // DragToThenAway never releases over the track; it moves the pointer off with the button still
    // down.
    enum What { PlusClicks, MinusClicks, DragTo, DragToThenAway };
    struct Case {
        const char* name;
        float minimum, maximum, step, start;
        What what;
        int amount;  // clicks, or the pointer x of the drag
        float value;
        float thumbX;  // -1: not checked
        // Counts callback calls, not different values: minus at 0 reports once, and the 21st plus
        // click reports although the 20th reached 100.
        int changes;
    };
    // A drag snaps down to a multiple of the step, counted from the minimum. At 1.4 px per unit, x
    // = 177 gives 47 / 1.4 = 33.57, which becomes 30, and the thumb goes back to 130 + 42 = 172.
    // From 266 the result is 97.14 and so 95. With a step below 1 the same 177 ends at the whole
    // number 33.
    const Case cases[] = {
        {"a plus click", 0, 100, 5, 0, PlusClicks, 1, 5, 137, 1},
        {"21 plus clicks end at the maximum", 0, 100, 5, 0, PlusClicks, 21, 100, 270, 21},
        {"minus at 0 stays 0", 0, 100, 5, 0, MinusClicks, 1, 0, 130, 1},
        {"a step below 1 still steps", 0, 10, 0.5f, 0, PlusClicks, 3, 1.5f, 151, 3},
        {"a third of the range snaps to 30", 0, 100, 5, 0, DragTo, 177, 30, 172, 1},
        {"near the top stays 95", 0, 100, 5, 0, DragTo, 266, 95, 263, 1},
        {"past the end of the range is exactly the maximum", 0, 100, 5, 0, DragTo, 279, 100, 270, 1},
        {"before the start of the range is the minimum", 0, 100, 5, 50, DragTo, 122, 0, 130, 1},
        {"exactly minimum + step is that step", 0, 100, 5, 50, DragTo, 137, 5, 137, 1},
        {"from a minimum of 10, minimum + step is 15", 10, 110, 5, 50, DragTo, 137, 15, 137, 1},
        {"no snapping with a step below 1", 0, 100, 0.5f, 0, DragTo, 177, 33, -1, 1},
        {"an empty range drags to the minimum", 40, 40, 5, 40, DragTo, 220, 40, 130, 1},
        {"leaving the track commits the drag", 0, 100, 5, 0, DragToThenAway, 177, 30, 172, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KC_GUI_SLIDER13* s = MakeSlider(c.minimum, c.maximum, c.step, c.start);
        // Takes the pointer off the place where the previous case left it, so nothing of the new
        // slider starts out hovered.
        MoveTo(700, 700);
        TakeAnswers();
        // Reset only after the slider is made and the pointer moved, so just the input of the case
        // is counted.
        gChanges = 0;
        switch (c.what) {
            case PlusClicks:
                // The centres of the arrows on the default track are 290 for plus and 110 for
                // minus.
                for (int i = 0; i < c.amount; ++i) Click(290, 300);
                break;
            case MinusClicks:
                for (int i = 0; i < c.amount; ++i) Click(110, 300);
                break;
            case DragTo: DragThumb(*s, c.amount); break;
            case DragToThenAway:
                DragThumb(*s, c.amount, false);
                EXPECT_EQ(gChanges, 0) << "no callback while dragging";
                // 100 px below the track with the button down. This move ends the drag and reports
                // the value; the release after it must not report again, as the case expects one
                // change in all.
                MoveTo(c.amount, 400);
                EXPECT_FALSE(s->dragging);
                ReleaseButton();
                break;
        }
        EXPECT_FLOAT_EQ(s->value, c.value);
        if (c.thumbX >= 0) {
            EXPECT_NEAR(ThumbX(*s), c.thumbX, 1e-3f);
        }
        // Matters most for the range 40..40, where pixels per unit would mean dividing by zero.
        EXPECT_TRUE(std::isfinite(ThumbX(*s)));
        EXPECT_EQ(gChanges, c.changes);
        // Every case expects at least one callback, so this address was stored during the case
        // itself.
        EXPECT_EQ(gLastUser, reinterpret_cast<uintptr_t>(s));
        delete s;
        root().children.clear();
    }
}

// Sets values directly, without input, and checks clamping, placement and the callback together.
TEST_F(SliderTest, SetValueClampsIntoTheRangeAndPlacesTheThumb) {
    // The thumb's range on this track is 130..270.
    struct Case {
        const char* name;
        float minimum, maximum, set, value, thumbX;
    };
    // In 10..20 one unit is 14 px, so 15 lies at 130 + 70 = 200. When the minimum is above the
    // maximum, both 30 and 70 end at the minimum, 50; the thumb then only has to have a finite
    // position.
    const Case cases[] = {
        {"the middle of 10..20 is the middle of the track", 10, 20, 15, 15, 200},
        {"below the range is the minimum", 10, 20, 3, 10, 130},
        {"above the range is the maximum", 10, 20, 30, 20, 270},
        {"a minimum above the maximum wins", 50, 10, 30, 50, -1},
        {"and holds above the maximum too", 50, 10, 70, 50, -1},
        {"an empty range keeps its one value", 40, 40, 90, 40, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KC_GUI_SLIDER13* s = MakeSlider(c.minimum, c.maximum, 5, c.minimum);
        gChanges = 0;
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->value, c.value);
        if (c.thumbX >= 0) {
            EXPECT_NEAR(ThumbX(*s), c.thumbX, 1e-3f);
        }
        EXPECT_TRUE(std::isfinite(ThumbX(*s)));
        // One report for each SetValue, even where the value stays as it was: 3 in the range
        // 10..20 is clamped to the 10 it started with.
        EXPECT_EQ(gChanges, 1);
        delete s;
        root().children.clear();
    }
}

// Both ends are the same point, so any division by the track's length would show up as an infinite
// or NaN position.
TEST_F(SliderTest, ATrackWithoutLengthTakesInputHarmlessly) {
    KC_GUI_SLIDER13* s = MakeSlider(0, 100, 5, 30, 200, 300, 200, 300);
    EXPECT_EQ(s->value, 30.0f);
    // Presses on the point itself, 1 px and 10 px beside it and well away, each followed by a drag
    // of 40 px and back.
    for (int x : {200, 201, 190, 260}) {
        MoveTo(x, 300);
        PressButton();
        MoveTo(x + 40, 300);
        MoveTo(x, 300);
        ReleaseButton();
    }
    // Which value the drags leave isn't fixed here, only that it stays in the range.
    EXPECT_GE(s->value, 0.0f);
    EXPECT_LE(s->value, 100.0f);
    EXPECT_TRUE(std::isfinite(ThumbX(*s)));
    EXPECT_TRUE(std::isfinite(s->fillLength));
    DrawFrame(kClear);
    EndFrame();
}

// Follows one click on the plus arrow through its states, frames, events and callbacks, and then
// the way the hover ends.
TEST_F(SliderTest, EventsOfAPlusClickAndFramesOfTheParts) {
    KC_GUI_SLIDER13* s = MakeSlider();
    int presses = 0, clicks = 0;
    // A lambda passed as a plain function can't capture locals, so it reaches the counters through
    // static pointers, set anew on each run.
    static int* pressCount;
    static int* clickCount;
    pressCount = &presses;
    clickCount = &clicks;
    s->pressCallback = KSCallback::Create([](intptr_t) { return ++*pressCount; });
    s->clickCallback = KSCallback::Create([](intptr_t) { return ++*clickCount; });
    MoveTo(290, 300);
    EXPECT_EQ(s->plusState, SP_HOVERED);
    DrawFrame(kClear);
    // Read at 296 because the right cap's span ends at 290, so only the arrow covers this point.
    // In the same way 104 lies before the left cap, which starts at 110.
    EXPECT_EQ(ColorIndexAt(296, 300, kColors), 4) << "plus hovered";
    EXPECT_EQ(ColorIndexAt(104, 300, kColors), 0) << "minus idle";
    EndFrame();
    PressButton();
    DrawFrame(kClear);
    EXPECT_EQ(ColorIndexAt(296, 300, kColors), 5) << "plus pressed";
    EndFrame();
    ReleaseButton();
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 1, GE_ENTER}, {A::Down, 1, GE_PRESS}, {A::Up, 1, GE_CHANGED}}));
    // One call per call that raised something: the right button and the moves on the
    // track raise nothing.
    PressButton(SDL_BUTTON_RIGHT);
    ReleaseButton(SDL_BUTTON_RIGHT);
    MoveTo(291, 300);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(clicks, 1);
    MoveTo(600, 600);
    EXPECT_EQ(TakeAnswers(), Answers{}) << "off the track no part is tested";
    // Leaving the arrow for a point off the track raised nothing and left it hovered. Only this
    // move, back on the track but not on the arrow, raises GE_LEAVE and makes it idle.
    MoveTo(200, 300);
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 1, GE_LEAVE}}));
    EXPECT_EQ(s->plusState, SP_IDLE);
}

// Draws the same slider in four directions and reads the same distances along the track each time,
// so a part that is turned or placed wrongly shows in at least one of them.
TEST_F(SliderTest, EveryPartDrawsAlongTheTrack) {
    // Along the track, from the start point: minus arrow [0, 20), left cap [10, 30),
    // track [30, 270), thumb at 150 for value 50, right cap [270, 290), plus [280, 300).
    struct Case {
        const char* name;
        int sx, sy, ex, ey;
    };
    const Case cases[] = {
        {"down", 400, 100, 400, 400},
        {"up", 400, 400, 400, 100},
        {"right", 100, 300, 400, 300},
        {"left", 400, 300, 100, 300},
    };
    struct Probe {
        int along;
        int frame;  // 10: either stripe
    };
    // The points avoid the overlaps: 4 lies before the left cap, 25 past the minus arrow, 275
    // before the plus arrow and 296 past the right cap. Points 40 and 130 are on the filled side
    // of the thumb, 172 on the empty side.
    const Probe probes[] = {{4, 0}, {25, 9}, {40, 12}, {130, 12}, {150, 6}, {172, 10}, {275, 11}, {296, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KC_GUI_SLIDER13* s = MakeSlider(0, 100, 5, 0, float(c.sx), float(c.sy), float(c.ex), float(c.ey));
        s->SetValue(50);
        // Signs of the direction, so a distance becomes a point: for "up", 4 along is (400, 396).
        // With dx and dy swapped the same pair steps sideways, and 12 px that way is past the
        // track's half width of 10.
        const int dx = (c.ex > c.sx) - (c.ex < c.sx), dy = (c.ey > c.sy) - (c.ey < c.sy);
        DrawFrame(kClear);
        for (const Probe& p : probes) {
            const int x = c.sx + dx * p.along, y = c.sy + dy * p.along;
            const uint32_t pixel = Pixel(x, y);
            if (p.frame == 10)
                EXPECT_TRUE(ColorNear(pixel, kStripeA, 8) || ColorNear(pixel, kStripeB, 8))
                    << p.along << ": " << std::hex << pixel;
            else
                EXPECT_EQ(ColorIndexAt(x, y, kColors), p.frame) << p.along << ": " << std::hex << pixel;
        }
        // The track tiles its 10 px stripe period along its 240 px from either end: a
        // stretched frame would show bands 12 times wider.
        auto at = [&](int along) { return Pixel(c.sx + dx * along, c.sy + dy * along); };
        // All points lie between the thumb's end at 160 and the cap at 270; the farthest one read
        // is 257 + 10 = 267.
        for (int along : {172, 182, 207, 242, 257}) {
            EXPECT_FALSE(ColorNear(at(along), at(along + 5), 8)) << along << " and 5 px on show one stripe";
            EXPECT_TRUE(ColorNear(at(along), at(along + 10), 8)) << along << " and 10 px on differ";
        }
        // Off the track, beside it.
        EXPECT_EQ(Pixel(c.sx + dx * 170 + dy * 12, c.sy + dy * 170 + dx * 12), kClear);
        EndFrame();
        delete s;
        root().children.clear();
    }
}

// Checks how far from the track the pointer still counts as on it, then a slider without its
// picture, then the reference counts.
TEST_F(SliderTest, PointerNearTheTrackAndMissingTexture) {
    KC_GUI_SLIDER13* s = MakeSlider(0, 100, 5, 0, 100, 300, 320, 300);  // ends 110 and 310: 200 px
    struct Case {
        int x, y;
        bool near;
    };
    // The track reaches a little beyond its ends: 312 is 2 px past the end at 310 and still
    // counts, 330 doesn't. Across the track 3 px count and 40 px don't.
    const Case cases[] = {{210, 303, true}, {210, 297, true}, {210, 340, false}, {312, 300, true}, {330, 300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        MoveTo(c.x, c.y);
        EXPECT_EQ(s->IsCursorOnTrack(), c.near);
        EXPECT_EQ(s->focused, c.near);
    }

    // The default texture: frames 1 px wide, laid out without dividing by zero.
    auto* blank = Add(new KC_GUI_SLIDER13(2, "absent.png", 10, 1, 0, 100, 5, 20, 100, 400, 300, 400));
    // The file doesn't exist, yet loading has to leave usable sizes behind.
    blank->LoadResources();
    EXPECT_EQ(blank->frameWidth, 1.0f);
    EXPECT_TRUE(std::isfinite(blank->transform->posX + blank->thumbTransform->posX));
    DrawFrame(kClear);
    EndFrame();
    blank->ReleaseResources();
    s->ReleaseResources();
    EXPECT_EQ(Refs("slider.png"), 0);
    // Two loads in a row take one reference together.
    s->LoadResources();
    s->LoadResources();
    EXPECT_EQ(Refs("slider.png"), 1);
}

}  // namespace
}  // namespace KAV::test
