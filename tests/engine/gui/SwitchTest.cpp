// The sliding switch driven by real events: it toggles on the press, its knob glides
// across the track in 0.3 s, read back from the picture.
#include "engine/gui/CheckBoxIos.h"

#include <gtest/gtest.h>

#include "engine/gui/HitZone.h"
#include "engine/render/Quad.h"
#include "support/Colors.h"
#include "support/GuiFixture.h"
#include "support/RenderFixture.h"

namespace KAV::test {
namespace {

constexpr uint32_t kTrack = 0xFF0000FF;
constexpr uint32_t kKnob = 0xFFFFFFFF;
using A = GuiAnswer;
using Answers = std::vector<GuiAnswer>;
// Steps of 1/60 s that surely cover the 0.3 s glide (the bot starts on its first step).
constexpr int kGlideSteps = 22;

// A 100 x 40 track centred on (400, 400) and a 40 x 40 knob: a = 30, so the knob covers
// [350, 390) when checked and [410, 450) when not.
class SwitchTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        if (HasFatalFailure()) return;
        WriteStrip("track.png", 100, 40, {kTrack});
        WriteStrip("knob.png", 40, 40, {kKnob});
        LoadRepository();
        switch_ = Add(new KC_GUI_CHECKBOX_IOS(9, "track.png", "knob.png"));
        switch_->SetPosition(400, 400, 0);
    }

    // Which end the knob is drawn at: -1 left, +1 right, 0 neither or both.
    int KnobSide() {
        DrawFrame(kClear);
        const bool left = ColorNear(Pixel(360, 400), kKnob) && ColorNear(Pixel(440, 400), kTrack);
        const bool right = ColorNear(Pixel(440, 400), kKnob) && ColorNear(Pixel(360, 400), kTrack);
        EndFrame();
        return left ? -1 : (right ? 1 : 0);
    }

    KC_GUI_CHECKBOX_IOS* switch_ = nullptr;
};

TEST_F(SwitchTest, NewSwitchIsCheckedWithTheKnobAtTheLeft) {
    layers().LoadResources();
    EXPECT_TRUE(switch_->IsChecked());
    EXPECT_EQ(switch_->checkedX, -30.0f);
    EXPECT_EQ(switch_->uncheckedX, 30.0f);
    EXPECT_EQ(KnobSide(), -1);
}

TEST_F(SwitchTest, PressTogglesAtOnceAndTheKnobGlidesAcross) {
    layers().LoadResources();
    MoveTo(430, 410);
    PressButton();
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Down, 9, GE_CLICK}}));
    EXPECT_FALSE(switch_->IsChecked());
    EXPECT_FALSE(switch_->idle);
    Step(9);  // about half way
    EXPECT_EQ(KnobSide(), 0);
    const float halfway = switch_->knob->transform->posX;
    EXPECT_GT(halfway, -30.0f);
    EXPECT_LT(halfway, 30.0f);
    Step(kGlideSteps - 9);
    EXPECT_TRUE(switch_->idle);
    EXPECT_EQ(KnobSide(), 1);

    ReleaseButton();  // the release raises nothing
    EXPECT_EQ(TakeAnswers(), Answers{});
    PressKey(SDL_SCANCODE_RETURN);  // any press over it counts: back to checked
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Down, 9, GE_CLICK}}));
    Step(kGlideSteps);
    EXPECT_TRUE(switch_->IsChecked());
    EXPECT_EQ(KnobSide(), -1);
}

TEST_F(SwitchTest, PressWhileTheKnobMovesChangesAndRaisesNothing) {
    layers().LoadResources();
    MoveTo(400, 400);
    PressButton();
    ReleaseButton();
    Step(5);
    PressButton();
    EXPECT_EQ(TakeAnswers(), (Answers{{A::Down, 9, GE_CLICK}}));
    EXPECT_FALSE(switch_->IsChecked());
    switch_->SetChecked(true, true);  // refused too while moving
    EXPECT_FALSE(switch_->IsChecked());
    Step(kGlideSteps);
    EXPECT_EQ(KnobSide(), 1);
}

TEST_F(SwitchTest, PressBesideTheTrackIsNothing) {
    layers().LoadResources();
    for (auto [x, y] : {std::pair{349, 400}, {451, 400}, {400, 379}, {400, 421}}) {
        MoveTo(x, y);
        PressButton();
        ReleaseButton();
    }
    EXPECT_EQ(TakeAnswers(), Answers{});
    EXPECT_TRUE(switch_->IsChecked());
}

TEST_F(SwitchTest, InstantSetCheckedPutsTheKnobThereAtOnce) {
    layers().LoadResources();
    switch_->SetChecked(false, true);
    EXPECT_FALSE(switch_->IsChecked());
    EXPECT_TRUE(switch_->idle);
    EXPECT_EQ(switch_->knob->transform->posX, 30.0f);
    EXPECT_EQ(KnobSide(), 1);
    switch_->SetChecked(false, false);  // no change: no glide
    EXPECT_TRUE(switch_->idle);
    switch_->SetChecked(true, false);
    EXPECT_FALSE(switch_->idle);
}

TEST_F(SwitchTest, BeforeLoadingItIgnoresEverythingAndDrawsNothing) {
    switch_->SetChecked(false, true);
    EXPECT_TRUE(switch_->IsChecked());
    MoveTo(400, 400);
    PressButton();
    EXPECT_EQ(TakeAnswers(), Answers{});
    DrawFrame(kClear);
    EXPECT_TRUE(ColorNear(Pixel(400, 400), kClear));
    EXPECT_TRUE(ColorNear(Pixel(360, 400), kClear));
    EndFrame();
}

TEST_F(SwitchTest, HiddenItDrawsNeitherTrackNorKnob) {
    layers().LoadResources();
    switch_->SetVisible(false);
    DrawFrame(kClear);
    EXPECT_TRUE(ColorNear(Pixel(360, 400), kClear));
    EXPECT_TRUE(ColorNear(Pixel(440, 400), kClear));
    EndFrame();
    switch_->SetVisible(true);
    EXPECT_EQ(KnobSide(), -1);
}

TEST_F(SwitchTest, ReferencesStayBalancedOverLoadReleaseLoad) {
    for (int round = 0; round < 2; ++round) {
        layers().LoadResources();
        layers().LoadResources();
        EXPECT_EQ(Refs("track.png"), 1);
        EXPECT_EQ(Refs("knob.png"), 1);
        layers().ReleaseResources();
        layers().ReleaseResources();
        EXPECT_EQ(Refs("track.png"), 0);
        EXPECT_EQ(Refs("knob.png"), 0);
    }
    layers().LoadResources();
    EXPECT_EQ(KnobSide(), -1);
    root().SetAlpha(0.5f);
    EXPECT_EQ(switch_->track->vertices[0].color >> 24, 128u);
    EXPECT_EQ(switch_->knob->vertices[3].color >> 24, 128u);
}

}  // namespace
}  // namespace KAV::test
