// The hint button: which frame of the counter picture a count shows, the frame drawn, and
// a press heard, blocking the button until the hint is used at the slide's end.
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "game/gameplay/ControlButtonHint.h"

namespace gameplay_test {
namespace {

using namespace controls;

struct FrameCase {
    int count;
    int rows;
    float u0, v0;  // the frame's upper-left corner in the picture
    float v1;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.count << " hints, " << c.rows << " rows"; }

class CounterFrames : public FrameDeltaTest, public testing::WithParamInterface<FrameCase> {};

// Columns of 0.2 across, rows measured in rows; counts past the last frame show the last.
TEST_P(CounterFrames, UvOfTheFrameShown) {
    const FrameCase& c = GetParam();
    gcControl_ButtonHint hint(nullptr, nullptr);
    hint.rows = c.rows;
    hint.SetCount(c.count);
    const KAV::KSVertex* v = hint.counter.vertices;
    ASSERT_NE(v, nullptr);
    const float u1 = c.u0 + 0.2f;
    // top-left, top-right, bottom-right, bottom-left
    const float expected[4][2] = {{c.u0, c.v0}, {u1, c.v0}, {u1, c.v1}, {c.u0, c.v1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].u, expected[i][0]) << "vertex " << i;
        EXPECT_FLOAT_EQ(v[i].v, expected[i][1]) << "vertex " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CounterFrames,
    testing::Values(FrameCase{-3, 1, 0.0f, 0.0f, 1.0f}, FrameCase{0, 1, 0.0f, 0.0f, 1.0f},
                    FrameCase{1, 1, 0.2f, 0.0f, 1.0f}, FrameCase{4, 1, 0.8f, 0.0f, 1.0f},
                    FrameCase{5, 1, 0.8f, 0.0f, 1.0f}, FrameCase{7, 1, 0.8f, 0.0f, 1.0f},
                    FrameCase{9, 1, 0.8f, 0.0f, 1.0f}, FrameCase{12, 1, 0.8f, 0.0f, 1.0f},
                    FrameCase{0, 2, 0.0f, 0.0f, 0.5f}, FrameCase{1, 2, 0.2f, 0.0f, 0.5f},
                    FrameCase{4, 2, 0.8f, 0.0f, 0.5f}, FrameCase{5, 2, 0.0f, 0.5f, 1.0f},
                    FrameCase{7, 2, 0.4f, 0.5f, 1.0f}, FrameCase{9, 2, 0.8f, 0.5f, 1.0f},
                    FrameCase{12, 2, 0.8f, 0.5f, 1.0f}));

class HintButton : public ControlTest {};

// The frame of the count drawn, with one frame of the picture in the counter and no
// neighbour bleeding in at its edges.
TEST_F(HintButton, CounterDrawsTheFrameOfItsCount) {
    ASSERT_TRUE(Build());
    for (int count : {2, 7}) {
        SCOPED_TRACE(count);
        set->SetHintCount(count);
        Frames(40);
        DrawControls();
        const uint32_t frame = kCounterColors[size_t(count)];
        const int half = kCounterSide / 2 - 2;
        for (const auto& [dx, dy] : {std::pair{0, 0}, {-half, -half}, {half, -half}, {half, half}, {-half, half}})
            EXPECT_TRUE(KAV::test::ColorNear(Pixel(kCounterX + dx, kCounterY + dy), frame, 8))
                << "at " << dx << ", " << dy;
        // Beyond the frame's edge: no counter.
        EXPECT_FALSE(KAV::test::ColorNear(Pixel(kCounterX + kCounterSide, kCounterY), frame, 8));
        EndFrame();
    }
}

struct PressCase {
    const char* what;
    int x, y;
    Uint8 button;
    bool used;
};

void PrintTo(const PressCase& c, std::ostream* out) { *out << c.what; }

class HintPresses : public ControlTest, public testing::WithParamInterface<PressCase> {};

// Only the left button on the counter (edges included) takes a hint.
TEST_P(HintPresses, OnlyALeftPressOnTheCounter) {
    const PressCase& c = GetParam();
    ASSERT_TRUE(Build());
    set->SetHintCount(3);
    Frames(40);
    MoveTo(c.x, c.y);
    PushButton(SDL_MOUSEBUTTONDOWN, c.button);
    Step();
    EXPECT_EQ(set->Hint()->blocked, c.used);
    PushButton(SDL_MOUSEBUTTONUP, c.button);
    Step();
    Frames(60);
    EXPECT_EQ(hintsUsedAt.size(), c.used ? 1u : 0u);
    EXPECT_FALSE(set->Hint()->blocked);
}

constexpr int kHalf = kCounterSide / 2;

INSTANTIATE_TEST_SUITE_P(
    Table, HintPresses,
    testing::Values(PressCase{"left on the middle", kCounterX, kCounterY, SDL_BUTTON_LEFT, true},
                    PressCase{"left on the upper-left corner", kCounterX - kHalf, kCounterY - kHalf, SDL_BUTTON_LEFT,
                              true},
                    PressCase{"left on the lower-right corner", kCounterX + kHalf, kCounterY + kHalf,
                              SDL_BUTTON_LEFT, true},
                    PressCase{"right on the middle", kCounterX, kCounterY, SDL_BUTTON_RIGHT, false},
                    PressCase{"middle on the middle", kCounterX, kCounterY, SDL_BUTTON_MIDDLE, false},
                    PressCase{"left just right of it", kCounterX + kHalf + 1, kCounterY, SDL_BUTTON_LEFT, false},
                    PressCase{"left just above it", kCounterX, kCounterY - kHalf - 1, SDL_BUTTON_LEFT, false},
                    PressCase{"left on the animation", kHintX, kHintY, SDL_BUTTON_LEFT, false}));

}  // namespace
}  // namespace gameplay_test
