// Particles on screen: point sprites of the texture's size, placed by the system's
// transform, blended additively or over what is below.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "support/Colors.h"
#include "support/RenderFixture.h"

namespace KAV::test {
namespace {

class ParticlePixelTest : public RenderFixture {
protected:
    // One particle at (x, y) of the system's area, emitted now.
    static void EmitAt(KC_PARTICLE_SYSTEM& system, float x, float y) {
        system.area = KSEmissionArea{x, y, 0.0f, 0.0f, 0.0f};
        system.emitting = 1;
        system.sinceEmission = system.interval;
        system.Emit();
    }
};

TEST_F(ParticlePixelTest, ParticlesAreTextureSizedPointSpritesPlacedByTheTransform) {
    KSTextureRecord* texture = MakeTexture(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF));
    ASSERT_NE(texture, nullptr);
    KC_PARTICLE_SYSTEM system(texture);
    system.startColor = KS_COLORf{1.0f, 0.0f, 0.0f, 1.0f};
    EmitAt(system, 200.0f, 150.0f);
    EmitAt(system, 600.0f, 400.0f);
    ASSERT_EQ(system.liveCount, 2);

    KS_TRANSFORM3 parent;
    parent.posY = 50.0f;
    KS_TRANSFORM3 own;
    own.posX = 100.0f;
    own.parent = &parent;
    system.transform = &own;

    Begin(kClear);
    system.Draw();
    // Each point covers [p - 4, p + 4) on both axes, p moved by (100, 50).
    for (int cx : {300, 700}) {
        const int cy = cx == 300 ? 200 : 450;
        SCOPED_TRACE(cx);
        EXPECT_TRUE(ColorNear(Pixel(cx, cy), 0xFFFF0000));
        EXPECT_TRUE(ColorNear(Pixel(cx - 4, cy - 4), 0xFFFF0000));
        EXPECT_TRUE(ColorNear(Pixel(cx + 3, cy + 3), 0xFFFF0000));
        EXPECT_EQ(Pixel(cx - 5, cy), kClear);
        EXPECT_EQ(Pixel(cx + 4, cy), kClear);
        EXPECT_EQ(Pixel(cx, cy - 5), kClear);
        EXPECT_EQ(Pixel(cx, cy + 4), kClear);
    }
    EXPECT_EQ(Pixel(200, 150), kClear);  // nothing where the transform was not applied
    End();
}

TEST_F(ParticlePixelTest, AdditiveBitAddsOverlappingParticles) {
    KSTextureRecord* texture = MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
    ASSERT_NE(texture, nullptr);
    struct Case {
        const char* name;
        bool additive;
        uint32_t expected;
    };
    const Case cases[] = {{"additive", true, 0xFFFF0000}, {"over", false, 0xFF800000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KC_PARTICLE_SYSTEM system(texture);
        system.startColor = KS_COLORf{128.0f / 255.0f, 0.0f, 0.0f, 1.0f};
        if (!c.additive) system.renderState.value &= ~KSRenderState::kAdditive;
        EmitAt(system, 50.0f, 50.0f);
        EmitAt(system, 50.0f, 50.0f);
        Begin(kClear);
        system.Draw();
        EXPECT_TRUE(ColorNear(Pixel(50, 50), c.expected));
        End();
    }
}

// The triangle batch goes to the device before the points, and the points ignore a
// model matrix left behind by earlier drawing when the system has no transform. An
// empty system still takes its turn at the point ring.
TEST_F(ParticlePixelTest, DrawFlushesTheBatchFirstAndStartsFromIdentity) {
    KSTextureRecord* texture = MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
    ASSERT_NE(texture, nullptr);
    KC_PARTICLE_SYSTEM system(texture);
    system.startColor = KS_COLORf{0.0f, 0.0f, 1.0f, 1.0f};
    EmitAt(system, 100.0f, 100.0f);

    Begin(kClear);
    render().recordDrawCalls = true;
    DrawQuad(10.0f, 10.0f, 20.0f, 20.0f, 0xFF00FF00, nullptr, 0x2432);
    render().modelMatrix.m[3][0] = 300.0f;  // a translation left over from the quad's owner
    const int ringBefore = render().PointRingPosition();
    system.Draw();
    const std::vector<KSDrawCall>& log = render().DrawCallLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].primitive, 2);  // the quad's triangles
    EXPECT_EQ(log[1].primitive, 0);  // the point list
    EXPECT_EQ(log[1].state, 0x3416u);
    EXPECT_EQ(log[1].count, 1);
    EXPECT_EQ(render().PointRingPosition(), ringBefore + KCRender::kPointGroup);
    EXPECT_TRUE(ColorNear(Pixel(100, 100), 0xFF0000FF));
    EXPECT_EQ(Pixel(400, 100), kClear);

    KC_PARTICLE_SYSTEM empty(texture);
    empty.Draw();
    EXPECT_EQ(render().PointRingPosition(), ringBefore + 2 * KCRender::kPointGroup);
    End();
}

}  // namespace
}  // namespace KAV::test
