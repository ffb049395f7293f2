// The five in-level controls over a real engine: drawn (pixels read back), pressed
// through real SDL events, and commanded as the level scene does.
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "engine/windows/Window.h"
#include "game/gameplay/ControlButtonHint.h"
#include "game/gameplay/ControlButtonStore.h"
#include "game/gameplay/ControlCheckMode.h"

namespace gameplay_test {
namespace {

using namespace controls;

bool IsOpen(KAV::KCWindowManager& windows, const char* name) { return windows.FindOpenWindow(name) != nullptr; }

struct SwapCase {
    int hints;
    bool storeShown;  // else the hint button with its counter
};

void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.hints << " hints"; }

class HintStoreSwap : public ControlTest, public testing::WithParamInterface<SwapCase> {};

// With no hints the store button stands where the counter is, drawn and opening "Shop";
// with hints the counter and the hint animation are there, and a press uses a hint.
TEST_P(HintStoreSwap, DrawnAndPressed) {
    const SwapCase& c = GetParam();
    ASSERT_TRUE(Build());
    set->SetHintCount(c.hints);
    Frames(40);  // past both slides (0.5 s)
    DrawControls();
    const uint32_t counterFrame = kCounterColors[size_t(c.hints)];
    if (c.storeShown) {
        EXPECT_TRUE(KAV::test::ColorNear(Pixel(kStoreX, kStoreY), kStoreColor, 8));
        EXPECT_FALSE(KAV::test::ColorNear(Pixel(kHintX, kHintY), kHintColor, 8));
    } else {
        EXPECT_TRUE(KAV::test::ColorNear(Pixel(kCounterX, kCounterY), counterFrame, 8));
        EXPECT_TRUE(KAV::test::ColorNear(Pixel(kHintX, kHintY), kHintColor, 8));
    }
    EndFrame();

    MoveTo(kCounterX, kCounterY);
    PressButton();
    ReleaseButton();
    Frames(40);
    EXPECT_EQ(IsOpen(*windows, "Shop"), c.storeShown);
    EXPECT_EQ(hintsUsedAt.size(), c.storeShown ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Counts, HintStoreSwap, testing::Values(SwapCase{0, true}, SwapCase{1, false}));

}  // namespace
}  // namespace gameplay_test
