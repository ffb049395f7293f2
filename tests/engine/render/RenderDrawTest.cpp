// What the renderer puts on screen, read back from the back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/RenderFixture.h"

namespace KAV::test {
namespace {

// The low digit picks the blending (1 off, 2 alpha, 6 additive), bits 4 up the filter, bit 10
// texturing, and the digit at bit 12 the primitive. So 0x2412 is 0x2000 triangles + 0x400 textured
// + 0x10 point filter + 2 alpha blend. Tests below OR in further bits: 9 for the depth test, 11
// for lighting, 15 and 16 for wrapping u and v.
constexpr uint32_t kTriangles = 0x2002;                 // alpha blend, triangle list
constexpr uint32_t kTexturedPoint = 0x2412;             // + textured, point filter
constexpr uint32_t kBlendOff = 0x2001;                  // blending disabled
constexpr uint32_t kAdditive = 0x2006;                  // alpha blend, additive
constexpr uint32_t kSprites = 0x3002;                   // alpha blend, point sprites
constexpr uint32_t kTexturedSprites = 0x3412;           // + textured, point filter

using RenderDrawTest = RenderFixture;

// In screen pixels, with the right and bottom edges exclusive: x + w is the first column outside.
struct Rect {
    int x, y, w, h;
};

// Every pixel of a margin around the rectangle: inside white, outside the clear colour.
void ExpectCovers(RenderFixture& fixture, const Rect& r, std::vector<uint32_t> pixels, int x0, int y0, int w,
                  int h) {
    // The pixels are row by row with w as the stride, and (x0, y0) is the screen position of the
    // first one.
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int px = x0 + x, py = y0 + y;
            const bool inside = px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
            // The outside colour is fixed at opaque black, so a caller must not clear the frame to
            // another colour.
            const uint32_t expected = inside ? 0xFFFFFFFF : 0xFF000000;
            // The && counts a pixel only when it differs, and only the first five are printed. The
            // total is checked at the end, so a badly placed rectangle fails with a short report
            // instead of hundreds of lines.
            if (pixels[size_t(y * w + x)] != expected && wrong++ < 5) {
                ADD_FAILURE() << "pixel (" << px << ", " << py << ") of rect " << r.x << "," << r.y << " "
                              << r.w << "x" << r.h << std::hex << ": " << pixels[size_t(y * w + x)];
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(RenderDrawTest, QuadAtPixelCoordinatesCoversExactlyThosePixels) {
    // One rectangle inside the screen, one on the upper-left corner, a single pixel, and two that
    // end exactly at the right edge: 1000 + 24 and 1017 + 7 are both 1024. The fourth also ends at
    // the bottom, 740 + 28 = 768.
    const Rect rects[] = {{10, 20, 20, 5}, {0, 0, 3, 3}, {500, 380, 1, 1}, {1000, 740, 24, 28}, {1017, 1, 7, 9}};
    for (const Rect& r : rects) {
        Begin();
        DrawQuad(float(r.x), float(r.y), float(r.w), float(r.h), 0xFFFFFFFF, nullptr, kTriangles);
        // Three pixels of margin, cut off at the screen edges so that the read stays inside the
        // back buffer. For {1000, 740, 24, 28} the window starts at (997, 737) and is 27 x 31,
        // with no margin to the right or below.
        const int x0 = std::max(0, r.x - 3), y0 = std::max(0, r.y - 3);
        const int w = std::min(1024, r.x + r.w + 3) - x0, h = std::min(768, r.y + r.h + 3) - y0;
        ExpectCovers(*this, r, Pixels(x0, y0, w, h), x0, y0, w, h);
        End();
    }
}

TEST_F(RenderDrawTest, PointFilteredTextureAtOneToOneGivesTheExactTexels) {
    constexpr int kW = 16, kH = 8;
    std::vector<uint32_t> texels(kW * kH);
    // The step is odd, so no two of the 128 texels share a colour and a shift by one texel in
    // either direction shows. The last values carry past 24 bits, but the OR keeps alpha at FF.
    for (int i = 0; i < kW * kH; ++i) texels[size_t(i)] = 0xFF000000u | uint32_t(i * 0x020B17 + 0x103050);
    KSTextureRecord* texture = MakeTexture(kW, kH, texels);
    // Image loading falls back to the default texture when it fails, so a non-null pointer alone
    // would prove nothing.
    ASSERT_NE(texture, render().defaultTexture);
    EXPECT_EQ(texture->width, kW);
    EXPECT_EQ(texture->height, kH);
    // Near the centre and near the far corner, where any half-pixel or scale error shows.
    for (auto [x, y] : {std::pair{100, 100}, std::pair{1003, 755}, std::pair{0, 0}}) {
        Begin();
        DrawQuad(float(x), float(y), kW, kH, 0xFFFFFFFF, texture, kTexturedPoint);
        const auto pixels = Pixels(x, y, kW, kH);
        for (int i = 0; i < kW * kH; ++i) {
            // ASSERT stops at the first bad texel, since a shifted picture would otherwise report
            // nearly all 128.
            ASSERT_EQ(pixels[size_t(i)], texels[size_t(i)]) << "texel " << i % kW << "," << i / kW << " at " << x;
        }
        End();
    }
}

TEST_F(RenderDrawTest, LinearFilteredTextureAtOneToOneIsNotBlurred) {
    // Texel centres fall on pixel centres, so even linear filtering gives the texels back;
    // half a pixel off would mix each with its neighbour. Columns near the middle, where
    // the (width + 1) / (height + 1) aspect leaves x exact; any row.
    constexpr int kW = 8, kH = 8;
    std::vector<uint32_t> texels(kW * kH);
    // A checkerboard: adding the row number flips the pattern on each line, so texel 0 is black, 1
    // is white, and 8, which starts the second row, is white. Every neighbour is the opposite
    // colour, so the slightest mixing turns to grey.
    for (int i = 0; i < kW * kH; ++i) texels[size_t(i)] = (i + i / kW) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
    KSTextureRecord* texture = MakeTexture(kW, kH, texels);
    constexpr uint32_t kTexturedLinear = 0x2422;
    // Top, middle and bottom of the screen: 760 + 8 = 768 touches the last row.
    for (int y : {0, 380, 760}) {
        Begin();
        // Columns 508 to 515 lie evenly around the screen's centre at 512.
        DrawQuad(508, float(y), kW, kH, 0xFFFFFFFF, texture, kTexturedLinear);
        const auto pixels = Pixels(508, y, kW, kH);
        for (int i = 0; i < kW * kH; ++i) {
            ASSERT_TRUE(ColorNear(pixels[size_t(i)], texels[size_t(i)], 3)) << "texel " << i % kW << "," << i / kW
                                                                             << " at y " << y;
        }
        End();
    }
}

TEST_F(RenderDrawTest, UntexturedDrawsUseTheVertexColour) {
    Begin();
    // The colour has a different value in each channel, so a swap of red and blue would show.
    DrawQuad(10, 10, 4, 4, 0xFF12ABCD, nullptr, kTriangles);
    EXPECT_EQ(Pixel(11, 11), 0xFF12ABCDu);
    End();
}

TEST_F(RenderDrawTest, BlendingModes) {
    struct Case {
        const char* name;
        uint32_t clear, color, state, expected;
    };
    // Expected values by hand: for "alpha", 0x80 is 128/255, so red gives 128 (80) and the blue
    // behind keeps 255 * 127/255 = 127 (7F). For "additive" the source is still weighted by its
    // own alpha: 0x40 + 0x80 * 128/255 is about 0x80. With blending off the source replaces what
    // was there despite its alpha of 80.
    const Case cases[] = {
        {"alpha", 0xFF0000FF, 0x80FF0000, kTriangles, 0xFF80007F},
        {"additive", 0xFF404040, 0x80808080, kAdditive, 0xFF808080},
        {"blending off", 0xFF0000FF, 0x80FF0000, kBlendOff, 0xFFFF0000},
        {"opaque", 0xFF0000FF, 0xFF00FF00, kTriangles, 0xFF00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin(c.clear);
        DrawQuad(50, 50, 10, 10, c.color, nullptr, c.state);
        // The default tolerance allows for rounding in the blend. The pixel five columns left of
        // the quad must keep the clear colour exactly, hence the 0 below.
        EXPECT_TRUE(ColorNear(Pixel(55, 55), c.expected));
        EXPECT_TRUE(ColorNear(Pixel(45, 55), c.clear, 0));
        End();
    }
}

TEST_F(RenderDrawTest, TexturedColourIsModulatedByTheVertexColour) {
    // A single texel, so the sampling position cannot influence the result. Channels multiply as
    // fractions of 255: red 80 * 80 gives 40, green FF * 80 gives 80, blue 40 * FF gives 40.
    KSTextureRecord* texture = MakeTexture(1, 1, {0xFF80FF40});
    Begin();
    DrawQuad(0, 0, 8, 8, 0xFF8080FF, texture, kTexturedPoint);
    EXPECT_TRUE(ColorNear(Pixel(4, 4), 0xFF408040));
    End();
}

TEST_F(RenderDrawTest, ClampAgainstWrapAddressing) {
    // Two texels, red then green, over a quad with u from 0 to 2.
    KSTextureRecord* texture = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
    struct Case {
        uint32_t addressing;
        // Expected colour of each ten-pixel strip of the quad, from left to right.
        uint32_t quarters[4];
    };
    const Case cases[] = {
        {0u << 15, {0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}},  // clamp
        {1u << 15, {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00}},  // wrap u
        {2u << 15, {0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}},  // wrap v only: u clamps
        {3u << 15, {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00}},  // wrap both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addressing >> 15);
        Begin();
        // With u running to 2 over 40 pixels, one texture width is 20 pixels and one texel 10. The
        // samples fall at u of about 0.28, 0.78, 1.28 and 1.78: clamping holds the last texel,
        // green, for the two beyond 1, while wrapping starts again at red. As v stays within 0 to
        // 1, wrapping v changes nothing here.
        DrawQuad(100, 100, 40, 4, 0xFFFFFFFF, texture, kTexturedPoint | c.addressing, 0.0f, 0.0f, 2.0f, 1.0f);
        for (int q = 0; q < 4; ++q) EXPECT_EQ(Pixel(100 + q * 10 + 5, 101), c.quarters[q]) << "quarter " << q;
        End();
    }
}

TEST_F(RenderDrawTest, FilterFollowsTheStateSequence) {
    // Red and green texels stretched over 40 pixels: linear filtering mixes them in the
    // middle, point filtering keeps a hard edge.
    KSTextureRecord* texture = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
    constexpr uint32_t kBase = 0x2402;  // alpha blend, textured, triangles, clamp
    struct Case {
        const char* name;
        std::vector<int> filters;  // applied in turn, the last one draws
        bool smooth;
    };
    const Case cases[] = {
        {"point", {1}, false},
        {"linear", {2}, true},
        {"anisotropic", {3}, true},
        {"values above 3 leave the filter", {2, 5}, true},
        {"point after linear", {2, 1}, false},
        {"zero after linear is point", {2, 0}, false},
        {"from 0 to 1 stays point", {0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        // Without this the filter left by the previous case would carry over, and the cases that
        // depend on the starting filter would test something else.
        render().ResetDevice();  // back to the device's point filter
        for (size_t i = 0; i + 1 < c.filters.size(); ++i) {
            // Applies every filter but the last without drawing, so that the draw starts from what
            // they left behind. For {2, 5} this applies 0x2422, then the quad asks for 0x2452 and
            // must still come out linear.
            render().ApplyRenderState(KSRenderState(kBase | uint32_t(c.filters[i]) << 4 | (i % 2) << 9));
        }
        DrawQuad(100, 100, 40, 2, 0xFFFFFFFF, texture, kBase | uint32_t(c.filters.back()) << 4);
        // The edge between the texels is at x = 120. The centre of this pixel lies just past it,
        // so linear filtering gives nearly equal red and green, around 120 to 135 each, well above
        // the limit of 60; point filtering gives one pure colour.
        const uint32_t middle = Pixel(120, 100);
        const int red = int((middle >> 16) & 0xFF), green = int((middle >> 8) & 0xFF);
        if (c.smooth) {
            EXPECT_GT(red, 60) << std::hex << middle;
            EXPECT_GT(green, 60) << std::hex << middle;
        } else {
            EXPECT_TRUE(red == 0 || green == 0) << std::hex << middle;
        }
        // Near the ends the sample lies beyond the centre of the outer texel, where clamping
        // leaves nothing to mix with. Both filters therefore give the pure colours here.
        EXPECT_EQ(Pixel(101, 100), 0xFFFF0000u);
        EXPECT_EQ(Pixel(138, 100), 0xFF00FF00u);
        End();
    }
}

TEST_F(RenderDrawTest, LightingWithoutLightsLeavesOnlyTheAlpha) {
    Begin(0xFF0000FF);
    // Bit 11 turns lighting on. With no light the white vertex colour comes out black, but its
    // alpha still blends: the second quad is half-transparent black over blue, which leaves 255 *
    // 127/255 = 7F of the blue.
    DrawQuad(10, 10, 4, 4, 0xFFFFFFFF, nullptr, kTriangles | 1u << 11);
    DrawQuad(20, 10, 4, 4, 0x80FFFFFF, nullptr, kTriangles | 1u << 11);
    EXPECT_EQ(Pixel(11, 11), 0xFF000000u);
    EXPECT_TRUE(ColorNear(Pixel(21, 11), 0xFF00007F));
    // The same frame without the bit: lighting has to be switched off again when the state
    // changes, or this quad would be black too.
    DrawQuad(30, 10, 4, 4, 0xFFFFFFFF, nullptr, kTriangles);
    EXPECT_EQ(Pixel(31, 11), 0xFFFFFFFFu);
    End();
}

TEST_F(RenderDrawTest, PointSpriteCoversItsSizeAndTakesTheTextureOverTheWholePoint) {
    Begin();
    KSPointVertex point;
    // The position is the centre of the sprite, not its corner: size 16 around (200, 300) covers
    // columns 192 to 207 and rows 292 to 307.
    point.x = 200;
    point.y = 300;
    point.size = 16;
    point.color = 0xFFFFFFFF;
    const KSRenderState plain(kSprites);
    render().DrawPointArray(&point, 1, nullptr, &plain);
    ExpectCovers(*this, Rect{192, 292, 16, 16}, Pixels(188, 288, 24, 24), 188, 288, 24, 24);
    End();

    // Four texels: each quadrant of the sprite shows one, upper-left first.
    const std::vector<uint32_t> texels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    KSTextureRecord* texture = MakeTexture(2, 2, texels);
    Begin();
    const KSRenderState textured(kTexturedSprites);
    render().DrawPointArray(&point, 1, texture, &textured);
    // The quadrants meet at (200, 300), so 195 and 204 lie on either side of the centre in x, and
    // 295 and 304 in y.
    EXPECT_EQ(Pixel(195, 295), texels[0]);
    EXPECT_EQ(Pixel(204, 295), texels[1]);
    EXPECT_EQ(Pixel(195, 304), texels[2]);
    EXPECT_EQ(Pixel(204, 304), texels[3]);
    End();
}

TEST_F(RenderDrawTest, ModelMatrixMovesTheVertices) {
    Begin();
    render().modelMatrix = MatrixTranslation(30, 40, 0);
    DrawQuad(0, 0, 5, 5, 0xFFFFFFFF, nullptr, kTriangles);
    // The matrix is put back before any pixel is read, so the test also requires that a quad keeps
    // the matrix in force when it was submitted, even if its batch reaches the device later.
    render().modelMatrix = KS_MATRIX4{};
    ExpectCovers(*this, Rect{30, 40, 5, 5}, Pixels(25, 35, 15, 15), 25, 35, 15, 15);
    End();
}

TEST_F(RenderDrawTest, DepthTestPassesOnEqualDepth) {
    // Bit 9 turns the depth test on.
    constexpr uint32_t kDepth = kTriangles | (1u << 9);
    Begin();
    DrawQuad(10, 10, 10, 10, 0xFFFF0000, nullptr, kDepth);
    render().Flush();
    // Bit 18 is outside the bits that render states are compared by, so this state equals the
    // previous one and gives the renderer no reason to start a new batch. The explicit Flush is
    // what makes these two separate draws. A strict "nearer than" test would leave the first
    // quad's red on screen.
    DrawQuad(10, 10, 10, 10, 0xFF00FF00, nullptr, kDepth | 1u << 18);  // same depth, drawn again
    render().Flush();
    EXPECT_EQ(Pixel(15, 15), 0xFF00FF00u);
    End();
}

TEST_F(RenderDrawTest, DepthTestKeepsTheNearerQuadWhateverTheOrder) {
    // Two overlapping quads at different depths, drawn in both orders: with the depth test
    // the same one shows both times; without it the last one drawn does.
    auto quadAt = [&](float z, uint32_t argb, uint32_t state) {
        std::vector<KSVertex> vertices;
        std::vector<uint16_t> indices;
        AddQuad(vertices, indices, 100, 100, 60, 60, argb);
        // The quad is built flat, then moved along z as a whole, so the two calls differ in depth
        // and colour only.
        for (KSVertex& v : vertices) v.z = z;
        const KSRenderState rs(state);
        render().DrawTriangles(vertices.data(), nullptr, &rs, int(vertices.size()), indices.data(),
                               int(indices.size()));
        // Sends each quad to the device on its own, so the order of the calls is the order of the
        // draws.
        render().Flush();
    };
    auto shown = [&](uint32_t state, bool redFirst) {
        Begin();
        if (redFirst) {
            quadAt(-40, 0xFFFF0000, state);
            quadAt(40, 0xFF00FF00, state);
        } else {
            quadAt(40, 0xFF00FF00, state);
            quadAt(-40, 0xFFFF0000, state);
        }
        // Perspective moves the quads apart: with the camera about 927 away, the nearer one spans
        // roughly x 81 to 144 and the farther one 117 to 175. The point (130, 130) lies inside
        // both.
        const uint32_t pixel = Pixel(130, 130);
        End();
        return pixel;
    };
    constexpr uint32_t kDepth = kTriangles | (1u << 9);
    const uint32_t a = shown(kDepth, true), b = shown(kDepth, false);
    // Neither colour is named as the nearer one; what counts is that the order makes no
    // difference. The check after it rules out that both runs merely show the clear colour.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a == 0xFFFF0000u || a == 0xFF00FF00u) << std::hex << a;
    // The counter-check: without the depth bit the later quad wins, which proves that the two
    // really overlap at the pixel read.
    EXPECT_NE(shown(kTriangles, true), shown(kTriangles, false));
}

TEST_F(RenderDrawTest, OversizedSubmissionsAreDrawnWhole) {
    // 3000 quads of 2 x 2 pixels in one call: more vertices and indices than one batch holds.
    std::vector<KSVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint16_t> wide;
    // One hundred quads to a row at a pitch of 4 pixels, so each has a gap of 2 pixels around it.
    // The 30 rows fill 400 x 120 pixels.
    for (int i = 0; i < 3000; ++i) AddQuad(vertices, indices, float((i % 100) * 4), float((i / 100) * 4), 2, 2);
    // If the capacity were raised above 12000, the call would no longer need splitting by vertices
    // and the test would lose its point; this makes that visible.
    ASSERT_GT(vertices.size(), size_t(KCRender::kVertexCapacity));
    Begin();
    const KSRenderState state(kTriangles);
    // 12000 vertices fit 16-bit indices as they are.
    render().DrawTriangles(vertices.data(), nullptr, &state, int(vertices.size()), indices.data(),
                           int(indices.size()));
    render().Flush();
    EXPECT_EQ(render().FrameStats().drawCalls, 2);
    // The statistic counts six vertices a quad, one for each index, not the four that are stored.
    EXPECT_EQ(render().FrameStats().vertices, 3000 * 6);
    // The first and last quads, and neighbours on both sides of 1365 and 2730, where a bad split
    // could lose or distort one. Quad 1365 is at column 65, row 13, which is pixel (260, 52).
    for (int i : {0, 1364, 1365, 2729, 2730, 2999}) {
        const int x = (i % 100) * 4, y = (i / 100) * 4;
        EXPECT_EQ(Pixel(x, y), 0xFFFFFFFFu) << "quad " << i;
        // The gap to the right must stay clear, which catches triangles stretched between quads by
        // wrong indices.
        EXPECT_EQ(Pixel(x + 2, y), 0xFF000000u) << "quad " << i;
    }
    End();
}

TEST_F(RenderDrawTest, IndexedAndPlainCallsInOneBatchBothDraw) {
    // A plain call is a quad as two triangles of their own vertices.
    auto plain = [&](float x) {
        std::vector<KSVertex> quad;
        std::vector<uint16_t> indices;
        AddQuad(quad, indices, x, 10, 4, 4);
        std::vector<KSVertex> vertices;
        // Follows the indices to write out six separate vertices, so that the call can pass no
        // index array at all.
        for (uint16_t i : indices) vertices.push_back(quad[i]);
        const KSRenderState state(kTriangles);
        render().DrawTriangles(vertices.data(), nullptr, &state, int(vertices.size()), nullptr, 0);
    };
    auto indexed = [&](float x) { DrawQuad(x, 10, 4, 4, 0xFFFFFFFF, nullptr, kTriangles); };
    struct Case {
        const char* name;
        bool indexedFirst;
    };
    for (const Case& c : {Case{"indexed, then plain", true}, Case{"plain, then indexed", false}}) {
        SCOPED_TRACE(c.name);
        render().recordDrawCalls = true;
        Begin();
        if (c.indexedFirst) {
            indexed(10);
            plain(20);
        } else {
            plain(10);
            indexed(20);
        }
        // A third call whose own indices count from 0 again. In a shared batch they have to be
        // moved past the vertices of the two calls before it, or this quad would reuse their
        // corners.
        indexed(30);
        ExpectCovers(*this, Rect{10, 10, 4, 4}, Pixels(7, 7, 10, 10), 7, 7, 10, 10);
        ExpectCovers(*this, Rect{20, 10, 4, 4}, Pixels(17, 7, 10, 10), 17, 7, 10, 10);
        ExpectCovers(*this, Rect{30, 10, 4, 4}, Pixels(27, 7, 10, 10), 27, 7, 10, 10);
        // Correct pixels are not enough: the three calls share one state and must reach the device
        // as one draw.
        EXPECT_EQ(render().FrameStats().drawCalls, 1);
        End();
    }
}

TEST_F(RenderDrawTest, TallerLogicalScreensStayInFrontOfTheFarPlane) {
    const float firstFar = render().FarPlane();
    render().SetDisplayMode(800, 600, false, false);
    // That far plane is about 1857, twice the camera distance for 768 rows. The smaller mode needs
    // less, so it stays.
    EXPECT_EQ(render().FarPlane(), firstFar);  // kept from the first projection
    // 1024 x 1600 shown in the 1024 x 768 window: the camera stands about 1931 away.
    render().SetDisplayMode(1024, 1600, false, false);
    // At 1931 the camera would stand beyond the old far plane of about 1857 and the picture at z =
    // 0 would be clipped away, so here the plane has to grow.
    EXPECT_GT(render().FarPlane(), render().CurrentCamera()->eye.z);
    Begin();
    DrawQuad(400, 700, 200, 200, 0xFFFFFFFF, nullptr, kTriangles);
    // Rows shrink by 768/1600 = 0.48, so the quad from 700 to 900 appears at 336 to 432. Row 384
    // is inside it and row 300 above it.
    EXPECT_EQ(Pixel(500, 384), 0xFFFFFFFFu);  // logical (500, 800)
    EXPECT_EQ(Pixel(500, 300), 0xFF000000u);
    End();
}

TEST_F(RenderDrawTest, DeviceResetKeepsDrawing) {
    render().SimulateDeviceLoss(2);
    EXPECT_EQ(render().BeginFrame(), -1);
    EXPECT_EQ(render().BeginFrame(), -1);
    // This call resets the device but opens no frame, which is why Begin() can follow.
    EXPECT_EQ(render().BeginFrame(), -110);
    Begin();
    DrawQuad(5, 5, 2, 2, 0xFFFFFFFF, nullptr, kTriangles);
    EXPECT_EQ(Pixel(6, 6), 0xFFFFFFFFu);
    End();
}

TEST_F(RenderDrawTest, FullscreenKeepAspectIsLetterboxed) {
    int dw = 0, dh = 0;
    platform::GetDesktopSize(dw, dh);
    ASSERT_GE(dw, 1024) << "tests need a screen of at least 1024 x 768";
    ASSERT_GE(dh, 768);
    window().SetMode(1024, 768, true);
    int w = 0, h = 0;
    window().GetDrawableSize(w, h);
    if (w != dw || h != dh) window().SetMode(dw, dh, false);  // no window manager to obey
    window().GetDrawableSize(w, h);
    ASSERT_EQ(w, dw);
    ASSERT_EQ(h, dh);

    // The new size reaches the drawing surface with the next presented frame.
    Begin();
    End();
    render().SetDisplayMode(1024, 768, true, true);
    // 1024 x 768 scaled to fit the screen whole, centred: bars on two sides (or none).
    const int pw = std::min(dw, dh * 4 / 3);
    const int ph = std::min(dh, dw * 3 / 4);
    const int x0 = (dw - pw) / 2;
    const int y0 = (dh - ph) / 2;
    // The matrix holds the share of the screen that the picture fills, 1440/1920 = 0.75 in the
    // first example. The tolerance covers the whole-pixel rounding of pw and ph.
    EXPECT_NEAR(render().AspectMatrix().m[0][0], double(pw) / dw, 1e-3);
    EXPECT_NEAR(render().AspectMatrix().m[1][1], double(ph) / dh, 1e-3);
    Begin();
    DrawQuad(0, 0, 1024, 768, 0xFFFFFFFF, nullptr, kTriangles);
    const auto row = Pixels(0, dh / 2, dw, 1);
    const auto column = Pixels(dw / 2, 0, 1, dh);
    SCOPED_TRACE(testing::Message() << "picture " << pw << "x" << ph << " at " << x0 << "," << y0
                                    << " on " << dw << "x" << dh);
    // Bars are checked only where they exist, which also keeps the index from going below zero.
    // The samples keep a little distance from the edge so that rounding cannot decide the result:
    // with bars of 240, column 238 is black and 242 white.
    if (x0 >= 2) {
        EXPECT_EQ(row[x0 - 2], 0xFF000000u);
    }
    EXPECT_EQ(row[x0 + 2], 0xFFFFFFFFu);
    EXPECT_EQ(row[x0 + pw - 3], 0xFFFFFFFFu);
    if (x0 + pw + 1 < dw) {
        EXPECT_EQ(row[x0 + pw + 1], 0xFF000000u);
    }
    if (y0 >= 2) {
        EXPECT_EQ(column[y0 - 2], 0xFF000000u);
    }
    EXPECT_EQ(column[y0 + 1], 0xFFFFFFFFu);
    EXPECT_EQ(column[y0 + ph - 2], 0xFFFFFFFFu);
    if (y0 + ph + 1 < dh) {
        EXPECT_EQ(column[y0 + ph + 1], 0xFF000000u);
    }
    End();
}

}  // namespace
}  // namespace KAV::test
