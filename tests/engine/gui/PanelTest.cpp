// Plain and nine-slice panels driven by real events: hover, press, drag, click, their
// sizes, and the tiled frame read back from the picture.
#include "engine/gui/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/gui/HitZone.h"
#include "engine/gui/Panel9.h"
#include "engine/render/Quad.h"
#include "support/Colors.h"
#include "support/GuiFixture.h"
#include "support/RenderFixture.h"
#include "tests/engine/gui/CallbackRecorder.h"

namespace KAV::test {
namespace {

using A = GuiAnswer;
using Answers = std::vector<GuiAnswer>;
constexpr uint32_t kPanelGreen = 0xFF00FF00;

// Counts the calls of CountGrab, a plain function without state of its own. It is set to 0 before
// each gesture step, so the expected numbers are per step.
int gGrabs = 0;
int CountGrab(intptr_t) {
    ++gGrabs;
    return 1;
}

class PanelTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        if (HasFatalFailure()) return;
        WriteStrip("panel.png", 100, 60, {kPanelGreen});
        LoadRepository();
        // The globals outlive a test, so records of an earlier one are dropped here.
        gWidgetCalls.clear();
        gGrabs = 0;
    }

    // 100 x 60 centred on (300, 200): [250, 350) x [170, 230).
    KC_GUI_PANEL* MakePanel(int id = 1) {
        // The panel is not loaded yet, so a test can set a size first. The recorders note each
        // callback as a letter, for example "e" on entering and "p" on a press.
        auto* panel = Add(new KC_GUI_PANEL(id, "panel.png"));
        panel->SetPosition(300, 200, 0);
        InstallRecorders(*panel);
        panel->grabCallback = KSCallback::Create(&CountGrab);
        return panel;
    }
};

TEST_F(PanelTest, ASizeGivenBeforeLoadingIsKeptForTheQuad) {
    KC_GUI_PANEL* panel = MakePanel();
    panel->SetSize(40, 20);  // as GUI XML does, before the texture is there
    layers().LoadResources();
    EXPECT_EQ(panel->width, 40.0f);
    EXPECT_EQ(panel->height, 20.0f);
    DrawFrame(kClear);
    // At 40 x 20 the panel covers [280, 320) x [190, 210). The first two points are just inside
    // opposite corners; the next two are just outside the left and bottom edges.
    EXPECT_TRUE(ColorNear(Pixel(281, 191), kPanelGreen, 8));
    EXPECT_TRUE(ColorNear(Pixel(318, 208), kPanelGreen, 8));
    EXPECT_TRUE(ColorNear(Pixel(278, 200), kClear, 8));
    EXPECT_TRUE(ColorNear(Pixel(300, 212), kClear, 8));
    EndFrame();
    // The zone for the pointer has the given size too: the right edge is at 320, between the two
    // points.
    EXPECT_TRUE(panel->zone->Contains(319, 200));
    EXPECT_FALSE(panel->zone->Contains(321, 200));

    // A size it cannot take is refused with a line naming it.
    for (auto [w, h] : {std::pair{0, 20}, {40, -3}}) {
        // One bad side is enough to refuse the whole size. The panel keeps 40 x 20 in its fields
        // and in its zone, and the report is exactly one line.
        testing::internal::CaptureStderr();
        panel->SetSize(w, h);
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find("PANEL 1"), std::string::npos) << report;
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
        EXPECT_EQ(panel->width, 40.0f);
        EXPECT_EQ(panel->zone->b, 20.0f);
    }
    auto* fresh = MakePanel(2);
    testing::internal::CaptureStderr();
    fresh->SetSize(0, 0);  // before loading too: it keeps the texture's
    EXPECT_NE(testing::internal::GetCapturedStderr().find("PANEL 2"), std::string::npos);
    // The layers were loaded before this panel was added, so it is loaded on its own. The refused
    // size left nothing behind, and the texture's 100 x 60 applies.
    fresh->LoadTree();
    EXPECT_EQ(fresh->width, 100.0f);
    EXPECT_EQ(fresh->height, 60.0f);
    layers().ReleaseResources();
}

TEST_F(PanelTest, TakesItsTexturesSizeCentredOnItsPosition) {
    KC_GUI_PANEL* panel = MakePanel();
    layers().LoadResources();
    EXPECT_EQ(panel->width, 100.0f);
    EXPECT_EQ(panel->height, 60.0f);
    EXPECT_EQ(panel->kind, GK_PANEL);
    EXPECT_TRUE(panel->movable);
    DrawFrame(kClear);
    EXPECT_TRUE(ColorNear(Pixel(251, 171), kPanelGreen, 8));
    EXPECT_TRUE(ColorNear(Pixel(348, 228), kPanelGreen, 8));
    EXPECT_TRUE(ColorNear(Pixel(248, 200), kClear, 8));
    EXPECT_TRUE(ColorNear(Pixel(300, 232), kClear, 8));
    EndFrame();

    // A size set after loading reaches the quad and the zone at once: y 215 was inside the old
    // [170, 230) but is outside the new [190, 210).
    panel->SetSize(40, 20);
    DrawFrame(kClear);
    EXPECT_TRUE(ColorNear(Pixel(281, 191), kPanelGreen, 8));
    EXPECT_TRUE(ColorNear(Pixel(278, 200), kClear, 8));
    EndFrame();
    EXPECT_TRUE(panel->zone->Contains(300, 205));
    EXPECT_FALSE(panel->zone->Contains(300, 215));
}

TEST_F(PanelTest, GesturesRaiseTheirEventsAndDragFollowsThePointer) {
    // One event and what must hold right after it. Down and Up act where the pointer is, so their
    // x and y are not used.
    struct Step {
        enum What { Move, Down, Up } what;
        int x, y;
        Answers answers;
        float posX, posY;  // afterwards
        const char* calls;
        int grabs;
    };
    struct Case {
        const char* name;
        bool movable;
        std::vector<Step> steps;
    };
    // The distance from the pointer to the position is kept during a drag: pressed at 310 with the
    // panel at 300, a move to 340 gives 330. The grab callback runs on the drag move, not on the
    // press, and the release counts as a click even after a drag.
    const Case cases[] = {
        {"drag by (30, 5) from 10 px right of the position",
         true,
         {{Step::Move, 310, 200, {{A::Move, 1, GE_ENTER}}, 300, 200, "e", 0},
          {Step::Down, 0, 0, {{A::Down, 1, GE_PRESS}}, 300, 200, "p", 0},
          {Step::Move, 340, 205, {{A::Move, 1, GE_DRAG}}, 330, 205, "", 1},
          {Step::Up, 0, 0, {{A::Up, 1, GE_CLICK}}, 330, 205, "c", 0},
          {Step::Move, 345, 205, {}, 330, 205, "", 0}}},
        {"not movable: pressed and clicked, never moved",
         false,
         {{Step::Move, 310, 200, {{A::Move, 1, GE_ENTER}}, 300, 200, "e", 0},
          {Step::Down, 0, 0, {{A::Down, 1, GE_PRESS}}, 300, 200, "p", 0},
          {Step::Move, 340, 205, {}, 300, 200, "", 0},
          {Step::Up, 0, 0, {{A::Up, 1, GE_CLICK}}, 300, 200, "c", 0}}},
        {"a drag that leaves the zone still answers the drag, not the leave",
         true,
         {{Step::Move, 300, 200, {{A::Move, 1, GE_ENTER}}, 300, 200, "e", 0},
          {Step::Down, 0, 0, {{A::Down, 1, GE_PRESS}}, 300, 200, "p", 0},
          {Step::Move, 500, 500, {{A::Move, 1, GE_DRAG}}, 500, 500, "l", 1}}},
        {"press outside: nothing, and no drag after moving in",
         true,
         {{Step::Down, 0, 0, {}, 300, 200, "", 0},
          {Step::Move, 300, 200, {{A::Move, 1, GE_ENTER}}, 300, 200, "e", 0},
          {Step::Move, 310, 200, {}, 300, 200, "", 0},
          {Step::Up, 0, 0, {}, 300, 200, "", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KC_GUI_PANEL* panel = MakePanel();
        panel->movable = c.movable;
        layers().LoadResources();
        // Each case starts with the pointer off the panel, so the first move onto it is an enter.
        // The answers and calls made on the way here are thrown away.
        MoveTo(700, 700);
        TakeAnswers();
        TakeCalls(panel);
        for (const Step& s : c.steps) {
            gGrabs = 0;
            switch (s.what) {
                case Step::Move: MoveTo(s.x, s.y); break;
                case Step::Down: PressButton(); break;
                case Step::Up: ReleaseButton(); break;
            }
            EXPECT_EQ(TakeAnswers(), s.answers);
            EXPECT_EQ(panel->transform->posX, s.posX);
            EXPECT_EQ(panel->transform->posY, s.posY);
            EXPECT_EQ(TakeCalls(panel), s.calls);
            EXPECT_EQ(gGrabs, s.grabs);
        }
        delete panel;
        root().children.clear();
    }
}

TEST_F(PanelTest, AReleaseOffThePanelEndsTheDrag) {
    // An earlier sibling answers the moves over it, so the panel does not follow the
    // pointer there and the release happens off the panel.
    auto* cover = Add(new KC_GUI_PANEL(2, "panel.png"));
    cover->SetPosition(600, 200, 0);
    cover->movable = false;
    // The cover becomes the only child before the panel is added, so it comes first and is offered
    // the moves first.
    root().children = {cover};
    KC_GUI_PANEL* panel = MakePanel(1);
    layers().LoadResources();
    MoveTo(300, 200);
    PressButton();
    MoveTo(600, 200);  // answered by the cover (enter)
    // The pointer is at 600, far outside the panel's [250, 350). The release must end the drag
    // even so, or the panel would follow the pointer on the next move it gets.
    ReleaseButton();
    EXPECT_FALSE(panel->dragging);
    EXPECT_EQ(panel->transform->posX, 300.0f);
    TakeAnswers();
    MoveTo(100, 100);  // answered by the cover (leave)
    // Were the drag still on, this move would carry the panel along. The panel also learns only
    // now that the pointer has left, since the cover answered the earlier moves.
    MoveTo(120, 110);  // reaches the panel: it leaves, and stays where it was
    EXPECT_EQ(panel->transform->posX, 300.0f);
    EXPECT_EQ(panel->transform->posY, 200.0f);
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 2, GE_LEAVE}, {A::Move, 1, GE_LEAVE}}));
}

TEST_F(PanelTest, MissingTextureMeasuresSixteenAndAlphaFadesTheQuad) {
    // No picture of this name is written; the panel then measures 16 x 16 and can still be placed
    // and drawn.
    auto* panel = Add(new KC_GUI_PANEL(1, "absent.png"));
    panel->SetPosition(100, 100, 0);
    layers().LoadResources();
    EXPECT_EQ(panel->width, 16.0f);
    EXPECT_EQ(panel->height, 16.0f);

    KC_GUI_PANEL* green = MakePanel(2);
    green->LoadResources();
    EXPECT_EQ(Refs("panel.png"), 1);
    green->LoadResources();  // a second load takes no second reference
    EXPECT_EQ(Refs("panel.png"), 1);
    // Half of 0xFF is about 0x80, the green expected below.
    green->SetAlpha(0.5f);
    DrawFrame(kClear);
    EXPECT_TRUE(ColorNear(Pixel(300, 200), 0xFF008000, 8)) << std::hex << Pixel(300, 200);
    EndFrame();
    // One release drops the only reference although the panel was loaded twice, and a later load
    // takes it again.
    green->ReleaseResources();
    EXPECT_EQ(Refs("panel.png"), 0);
    green->LoadResources();
    EXPECT_EQ(Refs("panel.png"), 1);
}

// ----------------------------------------------------------------------------
// Nine-slice

// Corners 20 x 20 in four colours; the top and bottom edges 8 x 20 in two 4-px column
// stripes, the left and right edges 20 x 8 in two 4-px row stripes, the middle 8 x 8
// in four 4 x 4 squares.
constexpr uint32_t kCornerColors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
// The first stripe of each edge has this colour and the next the other one, so a pixel tells how
// far into the pattern it lies.
constexpr uint32_t kStripeA = 0xFFFF00FF;
constexpr uint32_t kStripeB = 0xFF00FFFF;

class Panel9Test : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        if (HasFatalFailure()) return;
        const std::string path = folder_->Path();
        // The order has to match kCornerColors: top left, top right, bottom left, bottom right.
        const char* corners[4] = {"tl.png", "tr.png", "bl.png", "br.png"};
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(WritePng(path + corners[i], 20, 20, [&](int, int) { return kCornerColors[i]; }));
        auto columns = [](int x, int) { return (x / 4) % 2 == 0 ? kStripeA : kStripeB; };
        auto rows = [](int, int y) { return (y / 4) % 2 == 0 ? kStripeA : kStripeB; };
        // Both directions change colour every 4 px, which gives a checkerboard: (0, 0) is A, (4,
        // 0) and (0, 4) are B, (4, 4) is A again.
        auto squares = [](int x, int y) { return ((x / 4) + (y / 4)) % 2 == 0 ? kStripeA : kStripeB; };
        ASSERT_TRUE(WritePng(path + "top.png", 8, 20, columns));
        ASSERT_TRUE(WritePng(path + "bottom.png", 8, 20, columns));
        ASSERT_TRUE(WritePng(path + "left.png", 20, 8, rows));
        ASSERT_TRUE(WritePng(path + "right.png", 20, 8, rows));
        ASSERT_TRUE(WritePng(path + "middle.png", 8, 8, squares));
        LoadRepository();
    }

    KC_GUI_PANEL9* MakeFrame(float x = 300, float y = 200) {
        // The nine names run row by row from the top left, so the corners are 0, 2, 6 and 8 and
        // the middle is 4.
        const std::string names[9] = {"tl.png",   "top.png",    "tr.png",     "left.png", "middle.png",
                                      "right.png", "bl.png", "bottom.png", "br.png"};
        auto* frame = Add(new KC_GUI_PANEL9(1, names));
        frame->SetPosition(x, y, 0);
        return frame;
    }

    // The colour expected this many pixels from the start of a tiled edge: 5 / 4 = 1 gives B, 9 /
    // 4 = 2 gives A. The offset must not be negative.
    static uint32_t Stripe(int offset) { return (offset / 4) % 2 == 0 ? kStripeA : kStripeB; }
};

TEST_F(Panel9Test, SizesAreTheCornersAtLeast) {
    struct Case {
        int setW, setH;  // -1: no SetSize
        bool beforeLoad;
        float width, height, middleW, middleH;
    };
    // Two 20 px corners make 40 the least width and height, and the middle gets what is left: 100
    // x 60 leaves 60 x 20. A smaller size is raised to 40 on that side only, so 100 x 10 becomes
    // 100 x 40.
    const Case cases[] = {
        {-1, -1, false, 40, 40, 0, 0},
        {100, 60, false, 100, 60, 60, 20},
        {10, 10, false, 40, 40, 0, 0},
        {100, 10, false, 100, 40, 60, 0},
        {100, 60, true, 100, 60, 60, 20},
        {10, 10, true, 40, 40, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setW << " x " << c.setH << (c.beforeLoad ? " before" : " after"));
        KC_GUI_PANEL9* frame = MakeFrame();
        EXPECT_EQ(frame->kind, GK_PANEL9);
        EXPECT_FALSE(frame->movable);
        // Before loading the corner sizes are not known, so the size is kept and raised to the
        // minimum when the textures arrive. Both orders must end in the same frame.
        if (c.setW >= 0 && c.beforeLoad) frame->SetSize(c.setW, c.setH);
        frame->LoadResources();
        if (c.setW >= 0 && !c.beforeLoad) frame->SetSize(c.setW, c.setH);
        EXPECT_EQ(frame->minWidth, 40.0f);
        EXPECT_EQ(frame->minHeight, 40.0f);
        EXPECT_EQ(frame->width, c.width);
        EXPECT_EQ(frame->height, c.height);
        EXPECT_EQ(frame->quads[4]->QuadWidth(), c.middleW);
        EXPECT_EQ(frame->quads[4]->QuadHeight(), c.middleH);
        frame->ReleaseResources();
        delete frame;
        root().children.clear();
    }
}

TEST_F(Panel9Test, PiecesDrawAroundThePositionAndTheEdgesTile) {
    KC_GUI_PANEL9* frame = MakeFrame(300, 200);
    layers().LoadResources();
    frame->SetSize(100, 60);  // [250, 350) x [170, 230); middle [270, 330) x [190, 210)
    DrawFrame(kClear);
    struct Probe {
        int x, y;
        uint32_t color;
    };
    // (269, 189) is the last pixel of the top left corner and (330, 210) the first of the bottom
    // right one, so the corners must keep their 20 px when the frame is stretched.
    const Probe corners[] = {{252, 172, kCornerColors[0]}, {347, 172, kCornerColors[1]},
                             {252, 227, kCornerColors[2]}, {347, 227, kCornerColors[3]},
                             {269, 189, kCornerColors[0]}, {330, 210, kCornerColors[3]},
                             {248, 200, kClear},           {300, 231, kClear}};
    for (const Probe& p : corners)
        EXPECT_TRUE(ColorNear(Pixel(p.x, p.y), p.color, 8))
            << p.x << ", " << p.y << ": " << std::hex << Pixel(p.x, p.y);
    // Stripes repeat every 8 px along the stretched axis: a stretched texture would show
    // one 30 px wide band of each colour instead.
    for (int offset : {1, 5, 9, 13, 41, 45, 57}) {
        SCOPED_TRACE(offset);
        // The offsets lie 1 px into a 4 px stripe, clear of the first blended pixel at its border.
        // Those from 9 up are past the 8 px picture and need a repeat.
        EXPECT_TRUE(ColorNear(Pixel(270 + offset, 180), Stripe(offset), 8)) << "top";
        EXPECT_TRUE(ColorNear(Pixel(270 + offset, 220), Stripe(offset), 8)) << "bottom";
        EXPECT_TRUE(ColorNear(Pixel(270 + offset, 191), Stripe(offset), 8)) << "middle, first row";
        // y 195 is 5 px into the middle, in the second row of squares, where the colours are
        // swapped; a shift of 4 in the offset gives the same swap.
        EXPECT_TRUE(ColorNear(Pixel(270 + offset, 195), Stripe(offset + 4), 8)) << "middle, second row";
    }
    // The sides are stretched downwards, and the middle is only 20 px high, so the offsets end at
    // 17.
    for (int offset : {1, 5, 9, 13, 17}) {
        SCOPED_TRACE(offset);
        EXPECT_TRUE(ColorNear(Pixel(260, 190 + offset), Stripe(offset), 8)) << "left";
        EXPECT_TRUE(ColorNear(Pixel(340, 190 + offset), Stripe(offset), 8)) << "right";
    }
    EndFrame();
}

TEST_F(Panel9Test, ZoneCoversTheFrameAsDrawn) {
    KC_GUI_PANEL9* frame = MakeFrame(300, 200);
    InstallRecorders(*frame);
    layers().LoadResources();
    frame->SetSize(100, 60);
    struct Case {
        int x, y;
        bool inside;
    };
    // The frame covers [250, 350) x [170, 230); the points lie about a pixel on either side of
    // each edge.
    const Case cases[] = {{300, 200, true},  {251, 171, true},  {349, 229, true},  {249, 200, false},
                          {351, 200, false}, {300, 169, false}, {300, 231, false}, {220, 150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(frame->zone->Contains(float(c.x), float(c.y)), c.inside);
        MoveTo(c.x, c.y);
        // The hover from a real move must agree with the zone's own test. The move away below lets
        // each point start without hover.
        EXPECT_EQ(frame->hovered, c.inside);
        MoveTo(700, 700);
    }
    // And it follows a move of the widget.
    frame->SetPosition(500, 400, 0);
    // Around (500, 400) the frame covers [450, 550) x [370, 430), so (451, 371) is just inside its
    // top left corner.
    EXPECT_TRUE(frame->zone->Contains(451, 371));
    EXPECT_FALSE(frame->zone->Contains(300, 200));
}

TEST_F(Panel9Test, MovableFrameDragsAndMissingTexturesMeasureSixteen) {
    KC_GUI_PANEL9* frame = MakeFrame(300, 200);
    // Frames are not movable by default, unlike plain panels, so a drag has to be allowed first.
    frame->movable = true;
    layers().LoadResources();
    // Without SetSize the frame is 40 x 40, [280, 320) x [180, 220). The press is 10 px left of
    // and above the position, so letting go at (310, 195) leaves the frame at (320, 205).
    MoveTo(290, 190);
    PressButton();
    MoveTo(310, 195);
    ReleaseButton();
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Move, 1, GE_ENTER}, {A::Down, 1, GE_PRESS}, {A::Move, 1, GE_DRAG},
                                      {A::Up, 1, GE_CLICK}}));
    EXPECT_EQ(frame->transform->posX, 320.0f);
    EXPECT_EQ(frame->transform->posY, 205.0f);

    // None of these files is written, so each piece measures 16 x 16 and the smallest frame is 16
    // + 16 = 32 each way.
    const std::string none[9] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    auto* blank = Add(new KC_GUI_PANEL9(2, none));
    blank->LoadResources();
    EXPECT_EQ(blank->width, 32.0f);
    EXPECT_EQ(blank->height, 32.0f);
    for (int corner : {0, 2, 6, 8}) {
        EXPECT_EQ(blank->quads[corner]->QuadWidth(), 16.0f);
        EXPECT_EQ(blank->quads[corner]->QuadHeight(), 16.0f);
    }
    // The middle is again the rest between the corners: 64 - 32 = 32 wide and 48 - 32 = 16 high.
    blank->SetSize(64, 48);
    EXPECT_EQ(blank->quads[4]->QuadWidth(), 32.0f);
    EXPECT_EQ(blank->quads[4]->QuadHeight(), 16.0f);
}

}  // namespace
}  // namespace KAV::test
