// Progress bars, simple sliders and images over the running engine: fills and runners
// read back from the frame, drags with real mouse events, textures and their counts.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <limits>

#include "engine/gui/HitZone.h"
#include "engine/gui/Image.h"
#include "engine/gui/ProgressBar.h"
#include "engine/gui/SimpleSlider.h"
#include "engine/gui/WidgetConventions.h"
#include "engine/render/Animation.h"
#include "engine/render/Quad.h"
#include "support/Colors.h"
#include "support/GuiFixture.h"
#include "support/RenderFixture.h"

namespace KAV::test {
namespace {

// The colour of the empty part in bars and tracks; green is the filled part.
constexpr uint32_t kGrey = 0xFF404040;

// Adds reading of single XML elements to the running engine's fixture.
class ValueWidgetsTest : public GuiFixture {
protected:
    // The node points into doc_, and the next call loads a new document over it, so a node has to
    // be used before Element is called again.
    pugi::xml_node Element(const char* xml) {
        EXPECT_TRUE(doc_.load_string(xml));
        return doc_.first_child();
    }
    pugi::xml_document doc_;
};

// ----------------------------------------------------------------------------
// Progress bar

int gFullCalls = 0;
KC_GUI_OBJECT* gFullBar = nullptr;
// Takes its argument as the address of the bar that called it, which the test compares with its
// own bar.
int CountFull(intptr_t bar) {
    ++gFullCalls;
    gFullBar = reinterpret_cast<KC_GUI_OBJECT*>(bar);
    return 1;
}

// Checks the bar's size, the fill's texture coordinates and the drawn edge of the fill against one
// another, then clamping and a reload.
TEST_F(ValueWidgetsTest, ProgressBarFillsFromItsLeftEdgeWithTheRightHalfOfItsTexture) {
    WriteStrip("bar.png", 100, 20, {kGrey, kGreen});  // 200 x 20
    LoadRepository();
    auto* bar = Add(new KC_GUI_PROGRESS_BAR());
    // Without an ID the element is refused; the same object can still be read from a complete one
    // afterwards.
    EXPECT_FALSE(bar->ReadXml(Element("<PROGRESS_BAR TEXTURE='bar.png'/>")));
    ASSERT_TRUE(bar->ReadXml(Element("<PROGRESS_BAR ID='3' TEXTURE='bar.png'/>")));
    EXPECT_EQ(bar->Id(), 3);
    EXPECT_EQ(bar->kind, GK_PROGRESS_BAR);
    bar->transform->posX = 400;
    bar->transform->posY = 300;
    bar->SetProgress(0.25f);
    bar->LoadTree();
    // Half the texture's 200 px, because the empty and the filled picture lie side by side in it.
    EXPECT_EQ(bar->width, 100.0f);
    EXPECT_EQ(bar->height, 20.0f);
    EXPECT_EQ(Refs("bar.png"), 2);  // one for each sprite
    // The fill's texture starts at the middle, and a quarter of the right half ends at 0.5 + 0.25
    // * 0.5 = 0.625. On the screen the bar covers 350 to 450, so the fill ends at 375, between the
    // points 373 and 376.
    EXPECT_FLOAT_EQ(bar->fill.vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(bar->fill.vertices[1].u, 0.625f);
    DrawFrame(kBlack);
    EXPECT_TRUE(ColorNear(Pixel(351, 300), kGreen));
    EXPECT_TRUE(ColorNear(Pixel(373, 300), kGreen));
    EXPECT_TRUE(ColorNear(Pixel(376, 300), kGrey));
    EXPECT_TRUE(ColorNear(Pixel(448, 300), kGrey));
    EXPECT_TRUE(ColorNear(Pixel(348, 300), kBlack));
    EXPECT_TRUE(ColorNear(Pixel(451, 300), kBlack));
    EndFrame();

    // The width stays what the first load made it; progress is clamped.
    bar->ReleaseTree();
    EXPECT_EQ(Refs("bar.png"), 0);
    // NaN fails both comparisons, so it can't pass here if SetProgress stores it as it is.
    for (float p : {-1.0f, 2.0f, std::nanf("")}) {
        bar->SetProgress(p);
        EXPECT_GE(bar->progress, 0.0f);
        EXPECT_LE(bar->progress, 1.0f);
    }
    bar->SetProgress(1.0f);
    // If the reload halved the width again, it would come out as 50.
    bar->LoadTree();
    EXPECT_EQ(bar->width, 100.0f);
    DrawFrame(kBlack);
    EXPECT_TRUE(ColorNear(Pixel(448, 300), kGreen));
    EndFrame();
    bar->ReleaseTree();
}

// The callback fires on a refresh with full set, but only if an earlier refresh saw it unset. That
// earlier refresh is what arms it.
TEST_F(ValueWidgetsTest, ProgressBarCallsItsFullCallbackOncePerArming) {
    WriteStrip("bar.png", 100, 20, {kGrey, kGreen});
    LoadRepository();
    auto* bar = Add(new KC_GUI_PROGRESS_BAR());
    ASSERT_TRUE(bar->ReadXml(Element("<PROGRESS_BAR ID='3' TEXTURE='bar.png'/>")));
    KSCallback record;
    record.function = &CountFull;
    bar->fullCallback = &record;
    gFullCalls = 0;
    bar->SetFull(true);
    bar->Refresh();  // never armed yet
    EXPECT_EQ(gFullCalls, 0);
    bar->SetFull(false);
    bar->LoadTree();  // refreshes with full false: armed
    // The counts run on through all rows. Two refreshes with full set give one call, and a further
    // one gives none; a single refresh with full unset arms the bar again, so the next full one
    // makes it 2.
    struct Step {
        bool full;
        int refreshes;
        int calls;  // in all, afterwards
    } steps[] = {{true, 2, 1}, {true, 1, 1}, {false, 1, 1}, {true, 1, 2}, {false, 3, 2}, {true, 3, 3}};
    for (const Step& s : steps) {
        bar->SetFull(s.full);
        for (int i = 0; i < s.refreshes; ++i) bar->Refresh();
        EXPECT_EQ(gFullCalls, s.calls) << s.full << " x" << s.refreshes;
    }
    EXPECT_EQ(gFullBar, bar);
    bar->ReleaseTree();
}

// ----------------------------------------------------------------------------
// Simple slider

class SimpleSliderTest : public ValueWidgetsTest {
protected:
    // Track 200 x 20 (texture 400 wide: empty grey, filled green), runner 20 x 20 red,
    // centred at (400, 300): length 180, from x 310 to 490.
    KC_GUI_SIMPLE_SLIDER* MakeSlider(int runnerWidth = 20) {
        // The way of the runner's centre is the track's width less the runner's: 200 - 20 = 180 by
        // default, and 0 for a runner 200 px wide.
        WriteStrip("track.png", 200, 20, {kGrey, kGreen});
        WriteStrip("runner.png", runnerWidth, 20, {kRed});
        LoadRepository();
        auto* slider = Add(new KC_GUI_SIMPLE_SLIDER(6, "track.png", "runner.png"));
        slider->transform->posX = 400;
        slider->transform->posY = 300;
        slider->LoadTree();
        return slider;
    }
};

// Drags the runner past both ends and between them, and reads from the picture that the fill ends
// under the runner.
TEST_F(SimpleSliderTest, DraggingTheRunnerSetsTheValueAndTheFillEndsAtItsCentre) {
    KC_GUI_SIMPLE_SLIDER* slider = MakeSlider();
    EXPECT_EQ(slider->length, 180.0f);
    EXPECT_EQ(slider->GetValue(), 0.0f);
    // The runner's centre at value 0: 400 - 180 / 2.
    MoveTo(310, 300);
    PressButton();
    EXPECT_EQ(TakeAnswers(), (std::vector<GuiAnswer>{{GuiAnswer::Down, 6, GE_PRESS}}));
    // The value is (x - 310) / 180, held within 0..1: 355 gives 45 / 180 = 0.25, and 100 gives 0.
    // GE_DRAG comes with each move, also with the first one, which leaves the value at 0.
    struct Case {
        int x;
        float value;
    } cases[] = {{100, 0.0f}, {400, 0.5f}, {700, 1.0f}, {355, 0.25f}, {401, 91.0f / 180.0f}};
    for (const Case& c : cases) {
        MoveTo(c.x, 250);  // off the track too: the drag goes on
        EXPECT_FLOAT_EQ(slider->GetValue(), c.value) << c.x;
        EXPECT_EQ(TakeAnswers(), (std::vector<GuiAnswer>{{GuiAnswer::Move, 6, GE_DRAG}})) << c.x;
    }
    MoveTo(400, 250);
    TakeAnswers();
    // With its centre at 400 the runner covers 390 to 410. The fill is seen up to 388, the runner
    // at 395 and the empty track from 412.
    DrawFrame(kBlack);
    EXPECT_TRUE(ColorNear(Pixel(302, 300), kGreen));
    EXPECT_TRUE(ColorNear(Pixel(388, 300), kGreen));
    EXPECT_TRUE(ColorNear(Pixel(395, 300), kRed));   // the runner, centred at 400
    EXPECT_TRUE(ColorNear(Pixel(412, 300), kGrey));  // past the runner: empty
    EXPECT_TRUE(ColorNear(Pixel(497, 300), kGrey));
    EXPECT_TRUE(ColorNear(Pixel(503, 300), kBlack));
    EndFrame();
    // The pointer is at y = 250, off the track, and the release still ends the drag with GE_CLICK.
    ReleaseButton();
    EXPECT_EQ(TakeAnswers(), (std::vector<GuiAnswer>{{GuiAnswer::Up, 6, GE_CLICK}}));
    // Passing over the track without a button down must not move the runner.
    MoveTo(450, 300);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    EXPECT_EQ(TakeAnswers(), std::vector<GuiAnswer>{});
    slider->ReleaseTree();
}

// Only the runner can be grabbed, but once it is, neither the place nor the button of the release
// matters.
TEST_F(SimpleSliderTest, APressOnTheTrackDoesNothingAndAnyReleaseEndsADrag) {
    KC_GUI_SIMPLE_SLIDER* slider = MakeSlider();
    // The runner is at value 0 and covers 300 to 320, so 450 is well clear of it.
    MoveTo(450, 300);  // the track, not the runner
    PressButton();
    MoveTo(460, 300);
    ReleaseButton();
    EXPECT_EQ(TakeAnswers(), std::vector<GuiAnswer>{});
    EXPECT_EQ(slider->GetValue(), 0.0f);
    // Pressed with a key over the runner, released with the right button elsewhere.
    MoveTo(310, 300);
    // A key pressed over the runner starts a drag just as a mouse button does. The move to 600
    // then takes the value to 1.
    PressKey(SDL_SCANCODE_A);
    MoveTo(600, 500);
    ReleaseButton(SDL_BUTTON_RIGHT);
    EXPECT_EQ(TakeAnswers(), (std::vector<GuiAnswer>{{GuiAnswer::Down, 6, GE_PRESS},
                                                     {GuiAnswer::Move, 6, GE_DRAG},
                                                     {GuiAnswer::Up, 6, GE_CLICK}}));
    EXPECT_EQ(slider->GetValue(), 1.0f);
    // The right button has already ended the drag, so the release of the key that began it raises
    // nothing.
    ReleaseKey(SDL_SCANCODE_A);
    EXPECT_EQ(TakeAnswers(), std::vector<GuiAnswer>{});
    slider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    // The value 0.5 puts the runner's centre at 400; the zone has to cover that point without a
    // mouse event in between.
    EXPECT_TRUE(slider->zone->Contains(400, 300));
    slider->ReleaseTree();
}

// With no way to go, the value can't be worked out as a part of the length. It stays 0 whatever is
// set, and the runner stays at the centre.
TEST_F(SimpleSliderTest, ARunnerAsWideAsItsTrackHasValueZeroCentred) {
    KC_GUI_SIMPLE_SLIDER* slider = MakeSlider(200);
    EXPECT_EQ(slider->length, 0.0f);
    slider->SetValue(0.7f);
    EXPECT_EQ(slider->GetValue(), 0.0f);
    slider->SetRunnerX(900);
    EXPECT_EQ(slider->GetValue(), 0.0f);
    EXPECT_EQ(slider->runner->transform->posX, 0.0f);
    slider->ReleaseTree();
}

// Values beyond 0..1 go to the nearer end, and NaN goes to the start. The ends are at -90 and 90,
// measured from the slider's centre.
TEST_F(SimpleSliderTest, ValuesOffTheTrackPutTheRunnerAtItsNearestEnd) {
    struct Case {
        float set, value, runnerX;
    } cases[] = {{1e30f, 1.0f, 90.0f}, {-1e30f, 0.0f, -90.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f, -90.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f, 90.0f}, {1.5f, 1.0f, 90.0f}};
    KC_GUI_SIMPLE_SLIDER* slider = MakeSlider();
    for (const Case& c : cases) {
        // Moves the runner to the middle first, so a result left by the previous case can't pass
        // for this one: -1e30 and NaN both end at -90.
        slider->SetValue(0.5f);
        slider->SetValue(c.set);
        EXPECT_EQ(slider->GetValue(), c.value) << c.set;
        EXPECT_EQ(slider->runner->transform->posX, c.runnerX) << c.set;
        // Given before the first load too.
        auto* later = Add(new KC_GUI_SIMPLE_SLIDER(7, "track.png", "runner.png"));
        // The value is already clamped when read before loading; the runner's place is checked
        // after it, when the length is known.
        later->SetValue(c.set);
        EXPECT_EQ(later->GetValue(), c.value) << c.set;
        later->transform->posX = 400;
        later->LoadTree();
        EXPECT_EQ(later->runner->transform->posX, c.runnerX) << c.set;
        later->ReleaseTree();
    }
    slider->ReleaseTree();
}

// A value given early has to be kept until loading supplies the sizes that turn it into a
// position.
TEST_F(SimpleSliderTest, ValueSetBeforeLoadingPlacesTheRunner) {
    WriteStrip("track.png", 200, 20, {kGrey, kGreen});
    WriteStrip("runner.png", 20, 20, {kRed});
    LoadRepository();
    auto* slider = Add(new KC_GUI_SIMPLE_SLIDER(6, "track.png", "runner.png"));
    slider->transform->posX = 400;
    slider->transform->posY = 300;
    MoveTo(310, 300);
    PressButton();  // no zone yet: nothing
    ReleaseButton();
    EXPECT_EQ(TakeAnswers(), std::vector<GuiAnswer>{});
    slider->SetValue(1.0f);
    slider->LoadTree();
    EXPECT_EQ(slider->runner->transform->posX, 90.0f);
    EXPECT_EQ(Refs("track.png"), 1);
    EXPECT_EQ(Refs("runner.png"), 1);
    slider->LoadTree();
    EXPECT_EQ(Refs("track.png"), 1);
    // One release is enough after two loads, as the second load took no reference.
    slider->ReleaseTree();
    EXPECT_EQ(Refs("track.png"), 0);
    EXPECT_EQ(Refs("runner.png"), 0);
}

// ----------------------------------------------------------------------------
// Image

TEST_F(ValueWidgetsTest, ImageIsPlacedByItsHotSpotAndRaisesNothing) {
    WriteStrip("pic.png", 20, 10, {kBlue});
    LoadRepository();
    struct Case {
        const char* xml;
        // By default the corner is (100 - 10, 100 - 5); with HS_DR it is (100 - 20, 100 - 10).
        int left, top;  // the picture's upper-left corner for position (100, 100)
    } cases[] = {
        {"<IMAGE ID='4' TEXTURE='pic.png'/>", 90, 95},
        {"<IMAGE ID='4' TEXTURE='pic.png' HOT_SPOT='HS_UL'/>", 100, 100},
        {"<IMAGE ID='4' TEXTURE='pic.png' HOT_SPOT='HS_DR'/>", 80, 90},
    };
    for (const Case& c : cases) {
        auto* image = Add(new KC_GUI_IMAGE(Element(c.xml)));
        EXPECT_EQ(image->Id(), 4);
        EXPECT_EQ(image->kind, GK_IMAGE);
        image->transform->posX = 100;
        image->transform->posY = 100;
        image->LoadTree();
        EXPECT_EQ(image->GetWidth(), 20.0f) << c.xml;
        EXPECT_EQ(image->GetHeight(), 10.0f) << c.xml;
        DrawFrame(kBlack);
        // Two points just inside opposite corners and one just outside each side fix the place to
        // within a few pixels.
        EXPECT_TRUE(ColorNear(Pixel(c.left + 1, c.top + 1), kBlue)) << c.xml;
        EXPECT_TRUE(ColorNear(Pixel(c.left + 18, c.top + 8), kBlue)) << c.xml;
        EXPECT_TRUE(ColorNear(Pixel(c.left - 1, c.top + 5), kBlack)) << c.xml;
        EXPECT_TRUE(ColorNear(Pixel(c.left + 21, c.top + 5), kBlack)) << c.xml;
        EndFrame();
        MoveTo(c.left + 5, c.top + 5);
        PressButton();
        ReleaseButton();
        EXPECT_EQ(TakeAnswers(), std::vector<GuiAnswer>{}) << c.xml;
        image->ReleaseTree();
        // The image stays in the tree, so it is hidden to keep it out of the next case's picture.
        image->visible = false;
    }
    EXPECT_EQ(Refs("pic.png"), 0);
}

// Follows the references through a change of file before and after loading, with an animated
// image.
TEST_F(ValueWidgetsTest, ImageSwapsItsFileAndItsAnimationWaitsToBeStarted) {
    WriteStrip("pic.png", 10, 10, {kBlue, kRed});
    WriteStrip("other.png", 10, 10, {kGreen});
    LoadRepository();
    auto* image = Add(new KC_GUI_IMAGE(
        Element("<IMAGE ID='4' TEXTURE='pic.png'><ANIMATION grid='2 1' frames='2' fps='60'/></IMAGE>")));
    image->SetFile("pic.png");  // unloaded: only the name
    EXPECT_EQ(Refs("pic.png"), 0);
    image->LoadTree();
    EXPECT_EQ(Refs("pic.png"), 1);
    // Ten steps would be plenty to change the frame if loading alone started the animation.
    Step(10);
    EXPECT_EQ(image->animation->currentFrame, 0);
    StartAnimation(*image->animation);
    Step(3);
    EXPECT_NE(image->animation->currentFrame, 0);
    // On a loaded image the change gives back the old texture and takes the new one in the same
    // call.
    image->SetFile("other.png");
    EXPECT_EQ(Refs("pic.png"), 0);
    EXPECT_EQ(Refs("other.png"), 1);
    EXPECT_EQ(image->GetTexture(), image->animation->texture);
    image->SetAlpha(0.0f);
    // The top byte of a vertex colour is its alpha.
    EXPECT_EQ(image->animation->vertices[0].color >> 24, 0u);
    image->ReleaseTree();
    EXPECT_EQ(Refs("other.png"), 0);
}

// One colour for the whole picture: a white picture shows it, dimmed by the widget's alpha
// (a window's fade), and it stays through a texture swap and a resource reload. An
// element's own COLOR is where it starts.
TEST_F(ValueWidgetsTest, ImageColourTintsEveryVertexAndOutlivesReloads) {
    WriteStrip("white.png", 20, 20, {0xFFFFFFFF});
    WriteStrip("white2.png", 20, 20, {0xFFFFFFFF});
    LoadRepository();
    auto* image = Add(new KC_GUI_IMAGE(Element("<IMAGE ID='4' TEXTURE='white.png' HOT_SPOT='HS_UL'/>")));
    image->transform->posX = 100;
    image->transform->posY = 100;
    image->LoadTree();
    // Draws a frame and reads the middle of the picture, which covers 100 to 120 both ways. The
    // pixel is read before the frame ends.
    const auto centre = [this] {
        DrawFrame(kBlack);
        const uint32_t pixel = Pixel(110, 110);
        EndFrame();
        return pixel;
    };
    EXPECT_TRUE(ColorNear(centre(), 0xFFFFFFFF));
    image->SetColor(KS_COLORf{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(ColorNear(centre(), 0xFFFF0000));
    image->SetAlpha(0.5f);
    // Half of full red over black is 0x80; the tolerance of 3 leaves room for rounding.
    EXPECT_TRUE(ColorNear(centre(), 0xFF800000, 3));
    image->SetColor(KS_COLORf{0.0f, 1.0f, 0.0f, 0.5f});
    // 0.5 from the colour times 0.5 from the widget leaves a quarter of the green, about 0x40.
    // Once the widget's alpha is back at 1, the colour's own half gives 0x80.
    EXPECT_TRUE(ColorNear(centre(), 0xFF004000, 3)) << "the colour's own alpha times the fade";
    image->SetAlpha(1.0f);
    image->ReleaseTree();
    image->LoadTree();
    EXPECT_TRUE(ColorNear(centre(), 0xFF008000, 3)) << "kept across a reload";
    image->SetFile("white2.png");
    EXPECT_TRUE(ColorNear(centre(), 0xFF008000, 3)) << "kept across a swap";
    image->ReleaseTree();
    // Hidden because the next image is drawn at the same place and read with the same lambda.
    image->visible = false;

    auto* tinted = Add(new KC_GUI_IMAGE(
        Element("<IMAGE ID='5' TEXTURE='white.png' HOT_SPOT='HS_UL'><COLOR>255 0 0 255</COLOR></IMAGE>")));
    // The four numbers stand in the order alpha, red, green, blue, so 255 0 0 255 is opaque blue.
    EXPECT_EQ(ColorToARGB(tinted->color), 0xFF0000FFu);
    tinted->transform->posX = 100;
    tinted->transform->posY = 100;
    tinted->LoadTree();
    // Setting the alpha must not put the vertices back to white.
    tinted->SetAlpha(1.0f);
    EXPECT_TRUE(ColorNear(centre(), 0xFF0000FF));
    tinted->ReleaseTree();
}

}  // namespace
}  // namespace KAV::test
