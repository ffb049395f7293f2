// Frame states, device resets, display modes and the camera's projection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/runtime/Delegates.h"
#include "engine/runtime/Matrix.h"
#include "support/RenderFixture.h"

namespace KAV::test {
namespace {

using RenderFrameTest = RenderFixture;

// Both calls return 1 on success and -1 when out of turn. A refused BeginFrame leaves the open
// frame alone: the EndFrame after it still succeeds, and only the next one is refused.
TEST_F(RenderFrameTest, FrameStates) {
    EXPECT_EQ(render().EndFrame(), -1);
    EXPECT_EQ(render().BeginFrame(), 1);
    EXPECT_EQ(render().BeginFrame(), -1);
    EXPECT_EQ(render().EndFrame(), 1);
    EXPECT_EQ(render().EndFrame(), -1);
    EXPECT_EQ(render().BeginFrame(), 1);
    EXPECT_EQ(render().EndFrame(), 1);
}

TEST_F(RenderFrameTest, LostDeviceSequence) {
    // The argument is the number of BeginFrame calls that still find the device lost. After those
    // two, one call returns -110 for the reset without opening a frame, and the fourth opens it.
    render().SimulateDeviceLoss(2);
    EXPECT_EQ(render().BeginFrame(), -1);
    EXPECT_EQ(render().BeginFrame(), -1);
    EXPECT_EQ(render().BeginFrame(), -110);
    EXPECT_EQ(render().BeginFrame(), 1);
    EXPECT_EQ(render().EndFrame(), 1);
}

// A global, because the delegate is a plain function and cannot capture a counter. The test sets
// it to 0 before installing the delegate.
int gResets = 0;
int CountReset(intptr_t) { return ++gResets; }

TEST_F(RenderFrameTest, EveryResetFiresOnDeviceReset) {
    gResets = 0;
    InstallDelegate(OnDeviceReset, CountReset);
    render().SetDisplayMode(800, 600, false, false);
    EXPECT_EQ(gResets, 1);
    render().SetDisplayMode(800, 600, false, false);  // unchanged: no reset
    EXPECT_EQ(gResets, 1);
    // With 0 there is no waiting: the very next BeginFrame performs the reset and fires the
    // delegate.
    render().SimulateDeviceLoss(0);
    EXPECT_EQ(render().BeginFrame(), -110);
    EXPECT_EQ(gResets, 2);
    // Removing the delegate must leave resets working without a callback, and it keeps later tests
    // from being counted.
    SetDelegate(OnDeviceReset, nullptr);
    render().ResetDevice();
    EXPECT_EQ(gResets, 2);
}

TEST_F(RenderFrameTest, ResetRestoresDefaults) {
    // This state differs from the default 0x20002 in its texture, filter and primitive bits, so a
    // reset that left the old state in place would show.
    render().ApplyRenderState(KSRenderState(0x2432));
    render().ResetDevice();
    EXPECT_EQ(render().CurrentState().value, 0x20002u);
    EXPECT_EQ(render().CurrentTexture(), nullptr);
    EXPECT_EQ(render().PendingVertices(), 0);
    EXPECT_EQ(render().PointRingPosition(), 0);
}

TEST_F(RenderFrameTest, InitDefaults) {
    EXPECT_EQ(render().LogicalWidth(), 1024);
    EXPECT_EQ(render().LogicalHeight(), 768);
    EXPECT_FALSE(render().IsFullscreen());
    EXPECT_EQ(render().clearColor, 0xFF444444u);
    EXPECT_EQ(render().CurrentCamera(), render().CameraA());
    EXPECT_FLOAT_EQ(render().NearPlane(), 0.1f);
    // Twice the distance at which a 45 degree view spans 769 rows, the height plus one: 384.5 /
    // tan(22.5 degrees) is about 928.3, so the plane is at about 1856.5.
    EXPECT_NEAR(render().FarPlane(), (769.0 / 2.0) / std::tan(std::numbers::pi / 8.0) * 2.0, 1e-2);
}

TEST_F(RenderFrameTest, AspectMatrixPerDisplayMode) {
    int dw = 0, dh = 0;
    platform::GetDesktopSize(dw, dh);
    ASSERT_GE(dw, 1024) << "tests need a screen of at least 1024 x 768";
    ASSERT_GE(dh, 768);
    const double desktop = double(dw) / double(dh);
    struct Case {
        int w, h;
        bool fullscreen, keep;
    };
    // The letterboxed cases take the desktop's size; the others keep their own.
    const Case cases[] = {
        {1024, 768, true, true},  {1024, 768, true, false}, {1024, 768, false, true},
        {dw, dh, true, true},     {800, 1000, true, true},  // narrower than the desktop
        {3000, 1000, true, true},                           // wider than the desktop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.fullscreen << c.keep
                                        << " on " << dw << "x" << dh);
        render().SetDisplayMode(c.w, c.h, c.fullscreen, c.keep);
        // Only fullscreen with the aspect kept takes over the desktop's size; either flag alone
        // leaves the back buffer at the requested size and the matrix without scaling.
        const bool boxed = c.fullscreen && c.keep;
        EXPECT_EQ(render().BackBufferWidth(), boxed ? dw : c.w);
        EXPECT_EQ(render().BackBufferHeight(), boxed ? dh : c.h);
        // The picture keeps its own shape: the share of the screen's width and height it fills.
        const double own = double(c.w) / double(c.h);
        // Only one axis shrinks, whichever has room to spare. On a 1920 x 1080 desktop, 800 x 1000
        // has the shape 0.8 against 1.78, so it fills 0.45 of the width and all the height; 3000 x
        // 1000 fills the width and 0.59 of the height.
        const double sx = boxed ? std::min(1.0, own / desktop) : 1.0;
        const double sy = boxed ? std::min(1.0, desktop / own) : 1.0;
        EXPECT_NEAR(render().AspectMatrix().m[0][0], sx, 1e-5);
        EXPECT_NEAR(render().AspectMatrix().m[1][1], sy, 1e-5);
    }
}

TEST_F(RenderFrameTest, SameDisplayModeDoesNotReset) {
    render().ApplyRenderState(KSRenderState(0x2432));
    render().SetDisplayMode(1024, 768, false, false);
    EXPECT_EQ(render().CurrentState().value, 0x2432u);
    // Only the last flag changes, and it has no visible effect in a window, yet it counts as a new
    // mode and resets the state.
    render().SetDisplayMode(1024, 768, false, true);
    EXPECT_EQ(render().CurrentState().value, 0x20002u);
}

// The whole pipeline maps pixel (x, y, 0) of the logical screen onto device coordinates.
TEST_F(RenderFrameTest, CameraShowsOnePixelPerUnit) {
    const KCScreenCamera& camera = *render().CurrentCamera();
    // Half turns about y and z together negate y and z and leave x alone. Logical y grows
    // downwards and device y upwards, and the points in front of the camera get a positive depth.
    const KS_MATRIX4 flip = MatrixRotationYawPitchRoll(float(std::numbers::pi), 0.0f, float(std::numbers::pi));
    // Vectors are rows multiplied from the left, so the view applies first and the projection
    // last.
    const KS_MATRIX4 all = camera.view * flip * render().ProjectionMatrix();
    struct Case {
        float x, y, ndcX, ndcY;
    };
    // For (0, 0) the view gives (-512, -384, -927), the flip makes that (-512, 384, 927), and
    // after the division y is exactly 1 while x is about -1.0003.
    const Case cases[] = {{512, 384, 0, 0}, {0, 0, -1, 1}, {1024, 768, 1, -1}, {256, 576, -0.5f, -0.5f}};
    for (const Case& c : cases) {
        const float in[4] = {c.x, c.y, 0, 1};
        float out[4] = {};
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 4; ++i) out[j] += in[i] * all.m[i][j];
        }
        // x carries the (w + 1) / (h + 1) aspect: within half a pixel across the screen.
        EXPECT_NEAR(out[0] / out[3], c.ndcX, 0.5 / 512) << c.x;
        EXPECT_NEAR(out[1] / out[3], c.ndcY, 1e-5) << c.y;
        const float depth = out[2] / out[3];
        // Strictly between the near and far planes, so nothing drawn at z = 0 is clipped.
        EXPECT_GT(depth, 0.0f);
        EXPECT_LT(depth, 1.0f);
    }
}

TEST(ScreenCamera, SetSizePlacesTheEye) {
    KCScreenCamera camera;
    camera.SetSize(1024, 768);
    EXPECT_FLOAT_EQ(camera.eye.x, 512.0f);
    EXPECT_FLOAT_EQ(camera.eye.y, 384.0f);
    // The distance at which a vertical view of 45 degrees spans exactly 768 units: 384 / tan(22.5
    // degrees), about 927.06. This is what makes one unit one pixel at z = 0.
    EXPECT_NEAR(camera.eye.z, 384.0 / std::tan(std::numbers::pi / 8.0), 1e-3);
    EXPECT_FLOAT_EQ(camera.right.x, 1.0f);
    // The view matrix keeps its translation in the last row and moves the eye to the origin.
    EXPECT_FLOAT_EQ(camera.view.m[3][0], -512.0f);
    EXPECT_FLOAT_EQ(camera.view.m[3][2], -camera.eye.z);
}

TEST(RenderState, ComparesBitsZeroToSeventeen) {
    const KSRenderState a(0x2432);
    EXPECT_TRUE(a == KSRenderState(0x2432 | 1u << 18));
    // Bits 19 to 31; with bit 18 above, all the ignored bits are covered.
    EXPECT_TRUE(a == KSRenderState(0x2432 | 0xFFF80000u));
    for (int bit = 0; bit < 18; ++bit) {
        // Flipping one bit at a time shows that none of the 18 is left out of the comparison.
        EXPECT_TRUE(a.Differs(KSRenderState(0x2432u ^ (1u << bit)))) << bit;
    }
    EXPECT_EQ(KSRenderState(0x2432).FilterValue(), 3);
    EXPECT_EQ(KSRenderState(0x3416).PrimitiveValue(), 3);
    EXPECT_EQ(KSRenderState(3u << 15).AddressValue(), 3);
}

}  // namespace
}  // namespace KAV::test
