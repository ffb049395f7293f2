// What every widget shares, over the running engine: repository textures and their
// references, the alpha byte, quads drawn where their transform chain puts them,
// callbacks, and real events reaching a tree through the engine's delegates.
#include "engine/gui/WidgetConventions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/Quad.h"
#include "engine/render/Render.h"
#include "engine/resources/Repository.h"
#include "support/Colors.h"
#include "support/GuiFixture.h"
#include "support/RenderFixture.h"
#include "tests/engine/gui/ProbeWidget.h"

namespace KAV::test {
namespace {

class WidgetConventionsTest : public GuiFixture {};

TEST_F(WidgetConventionsTest, AcquiredTexturesAreCountedAndFailuresGiveTheDefault) {
    // The strip holds two 10-wide cells side by side, which is why the loaded texture is 20 x 8.
    WriteStrip("strip.png", 10, 8, {kRed, kGreen});
    WriteFile("broken.png", "this is no image");
    LoadRepository();
    KSTextureRecord* fallback = GuiDefaultTexture();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->width, 16);
    EXPECT_EQ(fallback->height, 16);

    KSTextureRecord* strip = AcquireGuiTexture("strip.png");
    ASSERT_NE(strip, fallback);
    EXPECT_EQ(strip->width, 20);
    EXPECT_EQ(strip->height, 8);
    EXPECT_EQ(Refs("strip.png"), 1);
    EXPECT_EQ(AcquireGuiTexture("strip.png"), strip);  // already loaded: counted again
    EXPECT_EQ(Refs("strip.png"), 2);

    // A missing file, an empty name and a file that does not decode all give the shared default,
    // and the failed load leaves no reference behind.
    for (const char* bad : {"missing.png", "", "broken.png"}) EXPECT_EQ(AcquireGuiTexture(bad), fallback) << bad;
    EXPECT_EQ(Refs("broken.png"), 0);

    // Two releases pair with the two acquires above, taking the count from 2 to 0.
    ReleaseGuiTexture(strip);
    ReleaseGuiTexture(strip);
    EXPECT_EQ(Refs("strip.png"), 0);
    ReleaseGuiTexture(fallback);  // the default texture is nobody's
    ReleaseGuiTexture(nullptr);
    EXPECT_EQ(Refs("strip.png"), 0);
}

TEST_F(WidgetConventionsTest, AReleasedQuadHoldsTheDefaultAndGivesBackOnce) {
    WriteStrip("strip.png", 10, 8, {kRed, kGreen});
    LoadRepository();
    // The quad takes over the reference that AcquireGuiTexture counted; building it adds none, so
    // the count reads 1.
    KC_QUAD quad(AcquireGuiTexture("strip.png"));
    ASSERT_EQ(Refs("strip.png"), 1);
    ReacquireQuadTexture(&quad, "strip.png");  // holds a real one: nothing more taken
    EXPECT_EQ(Refs("strip.png"), 1);
    // The second round releases a quad that already holds the default texture. The count must stay
    // at 0, not drop to -1.
    for (int round = 0; round < 2; ++round) {
        ReleaseQuadTexture(&quad);
        EXPECT_EQ(quad.texture, GuiDefaultTexture());
        EXPECT_EQ(Refs("strip.png"), 0);
    }
    ReacquireQuadTexture(&quad, "strip.png");
    EXPECT_NE(quad.texture, GuiDefaultTexture());
    EXPECT_EQ(Refs("strip.png"), 1);
    ReleaseQuadTexture(&quad);
    ReleaseQuadTexture(nullptr);
    ReacquireQuadTexture(nullptr, "strip.png");
}

TEST_F(WidgetConventionsTest, AlphaByteRoundsAndClamps) {
    struct Case {
        float alpha;
        int byte;
    } cases[] = {{1.0f, 255},    {1.5f, 255}, {0.0f, 0},      {-2.0f, 0},     {0.5f, 128}, {0.25f, 64},
                 {0.999f, 255},  {0.001f, 0}, {0.002f, 1},    {0.75f, 191},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) EXPECT_EQ(int(AlphaByte(c.alpha)), c.byte) << c.alpha;
}

TEST_F(WidgetConventionsTest, QuadAlphaWritesOnlyTheTopByteOfEachVertex) {
    KC_QUAD quad;
    // The four top bytes differ, so a vertex that kept or blended its old alpha would show up; the
    // low three bytes must survive as they are.
    const uint32_t colors[4] = {0xFF123456, 0x00ABCDEF, 0x7F000000, 0x01FFFFFF};
    for (int i = 0; i < 4; ++i) quad.vertices[i].color = colors[i];
    ApplyQuadAlpha(&quad, 0.5f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(quad.vertices[i].color, 0x80000000u | (colors[i] & 0xFFFFFF)) << i;
    ApplyQuadAlpha(&quad, 0.0f);
    EXPECT_EQ(quad.vertices[0].color, 0x00123456u);
    ApplyQuadAlpha(nullptr, 1.0f);
}

// The callback is a plain function pointer and cannot capture, so it leaves its argument here. The
// test resets it before each part, so an earlier call cannot satisfy a later check.
KC_GUI_OBJECT* gCalledWith = nullptr;
int RecordCall(intptr_t argument) {
    gCalledWith = reinterpret_cast<KC_GUI_OBJECT*>(argument);
    return 1;
}

TEST_F(WidgetConventionsTest, CallbacksGetTheWidgetNotTheUserWord) {
    ProbeWidget widget(4);
    KSCallback record;
    record.function = &RecordCall;
    record.user = 77;
    gCalledWith = nullptr;
    CallWidgetCallback(&record, &widget);
    EXPECT_EQ(gCalledWith, &widget);
    gCalledWith = nullptr;
    // A record without a function and a null record are both skipped quietly.
    record.function = nullptr;
    CallWidgetCallback(&record, &widget);
    CallWidgetCallback(nullptr, &widget);
    EXPECT_EQ(gCalledWith, nullptr);
}

TEST_F(WidgetConventionsTest, QuadIsDrawnWhereItsWorldTransformPutsIt) {
    WriteStrip("strip.png", 10, 8, {kRed, kGreen});
    LoadRepository();
    KS_TRANSFORM3 parent;
    parent.posX = 300;
    parent.posY = 200;
    KS_TRANSFORM3 own;
    own.posX = 40;
    own.posY = 20;
    own.parent = &parent;
    KC_QUAD quad(AcquireGuiTexture("strip.png"), &own);  // 20 x 8: red, then green
    // Parent and own offsets add up to (340, 220), so the 20 x 8 quad covers x 340 to 359 and y
    // 220 to 227, with green from x 350. The black samples lie just left, right and below. Pixels
    // are read before EndFrame.
    DrawFrame(kBlack);
    DrawGuiQuad(&quad);
    EXPECT_TRUE(ColorNear(Pixel(342, 224), kRed));
    EXPECT_TRUE(ColorNear(Pixel(357, 227), kGreen));
    EXPECT_TRUE(ColorNear(Pixel(339, 224), kBlack));
    EXPECT_TRUE(ColorNear(Pixel(361, 224), kBlack));
    EXPECT_TRUE(ColorNear(Pixel(350, 229), kBlack));
    EndFrame();
    ReleaseQuadTexture(&quad);
}

// ----------------------------------------------------------------------------
// The fixture itself: real events reach the tree through the delegates

TEST_F(WidgetConventionsTest, RealEventsReachTheTreeThroughTheDelegates) {
    auto* probe = Add(new ProbeWidget(6));
    probe->downEvent = GE_PRESS;
    probe->upEvent = GE_CLICK;
    probe->moveEvent = GE_ENTER;
    MoveTo(300, 200);
    EXPECT_EQ(probe->mouseX, 300.0f);
    EXPECT_EQ(probe->mouseY, 200.0f);
    // The probe answers a mouse button and a key with the same events, so each press and release
    // pair adds one Down and one Up, five answers in all with the move.
    PressButton(SDL_BUTTON_RIGHT);
    ReleaseButton(SDL_BUTTON_RIGHT);
    PressKey(SDL_SCANCODE_A);
    ReleaseKey(SDL_SCANCODE_A);
    using A = GuiAnswer;
    EXPECT_EQ(TakeAnswers(), (std::vector<GuiAnswer>{{A::Move, 6, GE_ENTER},
                                                    {A::Down, 6, GE_PRESS},
                                                    {A::Up, 6, GE_CLICK},
                                                    {A::Down, 6, GE_PRESS},
                                                    {A::Up, 6, GE_CLICK}}));
    EXPECT_EQ(layers().lastHit, &probe->pair);
    probe->updateEvent = GE_ENTER;
    Step();
    // Stops the test here on an empty list, since back() on an empty vector is undefined.
    ASSERT_FALSE(updateAnswers_.empty());
    EXPECT_EQ(updateAnswers_.back().id, 6);
}

}  // namespace
}  // namespace KAV::test
