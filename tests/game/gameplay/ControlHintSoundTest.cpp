// A press on the hint button heard through OpenAL Soft's wave-file output, and what the
// button does frame by frame at a fixed frame delta until the hint is used.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>

#include "ControlFixture.h"
#include "WaveOutput.h"
#include "engine/platform/Clock.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/SoundGroup.h"
#include "game/gameplay/ControlButtonHint.h"

namespace gameplay_test {
namespace {

using namespace controls;

// Seconds of output louder than a quiet threshold, in 10 ms windows; -1 without a wave file.
double LoudSeconds() {
    const std::vector<int> left = ReadWaveLeft();
    if (left.empty()) return -1.0;
    constexpr size_t kWindow = 441;
    double loud = 0.0;
    for (size_t start = 0; start < left.size(); start += kWindow) {
        int peak = 0;
        for (size_t i = start; i < left.size() && i < start + kWindow; ++i) peak = std::max(peak, std::abs(left[i]));
        if (peak > 300) loud += 0.01;
    }
    return loud;
}

struct Row {
    int frame;     // frames after the press
    bool blocked;  // the hint button
    size_t used;   // hints used so far
};

class HintPressHeard : public ControlTest, public testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        const bool check = checkOutput_;
        ControlTest::TearDown();  // the device closes and the file is complete
        if (!check) return;
        const double loud = LoudSeconds();
        ASSERT_GE(loud, 0.0) << "no wave output in " << WavePath();
        if (GetParam()) {
            EXPECT_GT(loud, 0.2);  // the 0.3 s tone, once
            EXPECT_LT(loud, 0.45);
        } else {
            EXPECT_EQ(loud, 0.0);
        }
    }
    bool checkOutput_ = false;
};

// Pressed: "hint" plays, the button blocks, a second press meanwhile does nothing, and
// the hint is used once the 0.5 s slide has run (30 frames at 1/60 s). Not pressed (the
// right button): silence and nothing used.
TEST_P(HintPressHeard, SoundBlockAndHintAtTheSlidesEnd) {
    const bool left = GetParam();
    ASSERT_NE(KAV::gSoundDevice, nullptr);
    const std::string tone = folder_->Path() + "hint.ogg";
    ASSERT_EQ(std::system(("sox -q -n -r 44100 -c 1 '" + tone + "' synth 0.3 sine 660 vol 0.5").c_str()), 0);
    ASSERT_TRUE(Build());
    pugi::xml_document list;
    ASSERT_TRUE(list.load_string(
        "<sound><group name='sounds'><s name='hint' path='hint.ogg' streamed='true'/></group></sound>"));
    ASSERT_EQ(sounds.LoadXml(list.document_element()), 1);
    sounds.FindGroup("sounds")->Acquire();
    set->SetHintCount(2);
    Frames(40);

    MoveTo(kCounterX, kCounterY);
    PushButton(SDL_MOUSEBUTTONDOWN, left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT);
    Step();
    elapsed = 0.0f;
    const Row pressed[] = {{0, true, 0}, {1, true, 0}, {15, true, 0}, {29, true, 0}, {31, false, 1}, {60, false, 1}};
    const Row ignored[] = {{0, false, 0}, {31, false, 0}, {60, false, 0}};
    int at = 0;
    for (const Row& row : left ? std::vector<Row>(std::begin(pressed), std::end(pressed))
                               : std::vector<Row>(std::begin(ignored), std::end(ignored))) {
        Frames(row.frame - at);
        at = row.frame;
        EXPECT_EQ(set->Hint()->blocked, row.blocked) << "frame " << row.frame;
        EXPECT_EQ(hintsUsedAt.size(), row.used) << "frame " << row.frame;
        if (row.frame == 15) {
            // A second press while it slides out (an input step, no update): nothing more.
            PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
            PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
            Step();
        }
    }
    if (left) {
        ASSERT_EQ(hintsUsedAt.size(), 1u);
        EXPECT_NEAR(hintsUsedAt[0], 0.5f, 1.5f / 60.0f);
    }
    // The wave output runs in real time: the whole tone, then some silence.
    KAV::platform::SleepSystemMilliseconds(500);
    checkOutput_ = true;
}

INSTANTIATE_TEST_SUITE_P(Buttons, HintPressHeard, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Left" : "Right"; });

}  // namespace
}  // namespace gameplay_test
