// The bonus coin on screen, read back from a real frame: coin and trail while it flies,
// then only its text, fading to nothing.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <vector>

#include "engine/render/Font.h"
#include "game/gameplay/BonusEffect.h"
#include "support/Colors.h"
#include "support/FontXml.h"
#include "support/RenderFixture.h"

namespace KAV::test {
namespace {

class BonusEffectPixelTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (HasFatalFailure()) return;
        // 8 x 8 white squares advancing by 10 for the digits and "+".
        ASSERT_TRUE(fontDoc_.load_string(FontXml(SquareGlyphs(L"+0123456789", 8, 10), {}, 8, 8, 8).c_str()));
        KSTextureRecord* white = MakeTexture(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF));
        ASSERT_TRUE(font_.Load(fontDoc_, white, 32));

        bonus_.coin.SetTexture(MakeTexture(16, 16, std::vector<uint32_t>(256, kRed)));
        KC_PARTICLE_SYSTEM_EX& trail = bonus_.trail.system;
        trail.SetTexture(MakeTexture(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF)));
        trail.startSize = trail.endSize = 8.0f;
        trail.startColor = KS_COLORf{0.0f, 1.0f, 0.0f, 1.0f};
        trail.velocity = {};
        trail.gravity = {};
        bonus_.style.font = &font_;
        bonus_.style.color = 0xFF0000FF;
        bonus_.style.hotSpot = HS_UL;
        bonus_.text = L"+%d";
        bonus_.textTransform.posX = 100.0f;
        bonus_.textTransform.posY = 500.0f;
    }

    void MoveCoin(float x, float y) {
        bonus_.coin.transform->posX = x;
        bonus_.coin.transform->posY = y;
    }

    pugi::xml_document fontDoc_;
    KCFont font_;
    GG_EFFECT_BONUS bonus_;
};

TEST_F(BonusEffectPixelTest, FlyingCoinDrawsOverItsTrailAndNoText) {
    MoveCoin(300.0f, 200.0f);
    bonus_.StartTrail();
    MoveCoin(500.0f, 200.0f);
    bonus_.StartTrail();  // a second particle under the coin
    ASSERT_EQ(bonus_.trail.system.liveCount, 2);
    Begin(kBlack);
    bonus_.Draw();
    EXPECT_TRUE(ColorNear(Pixel(300, 200), kGreen));  // the trail left behind
    EXPECT_TRUE(ColorNear(Pixel(500, 200), kRed));    // the coin over the particle, not added to it
    EXPECT_TRUE(ColorNear(Pixel(493, 193), kRed));
    EXPECT_EQ(Pixel(491, 200), kBlack);
    EXPECT_EQ(Pixel(104, 504), kBlack);  // no text yet
    End();
    EXPECT_EQ(bonus_.trail.system.area.xMin, 500.0f);  // the emitter follows the coin
}

TEST_F(BonusEffectPixelTest, ArrivedCoinShowsOnlyItsTextFadingToNothing) {
    MoveCoin(300.0f, 200.0f);
    bonus_.StartTrail();
    bonus_.SetText(7);
    ASSERT_EQ(bonus_.text, L"+7");
    struct Case {
        uint32_t color;
        int blue;  // of the ink
    };
    const Case fade[] = {{0xFF0000FF, 0xFF}, {0x800000FF, 0x80}, {0x00FFFFFF, 0x00}};
    for (const Case& c : fade) {
        SCOPED_TRACE(c.color);
        bonus_.style.color = c.color;
        Begin(kBlack);
        bonus_.Draw();
        const uint32_t ink = Pixel(104, 504);
        EXPECT_NEAR(int(ink & 0xFF), c.blue, 3);
        EXPECT_EQ(ink & 0x00FFFF00, 0u);
        EXPECT_NEAR(int(Pixel(114, 504) & 0xFF), c.blue, 3);  // the "7"
        EXPECT_EQ(Pixel(109, 504), kBlack);  // between the glyphs
        EXPECT_EQ(Pixel(300, 200), kBlack);  // neither trail
        EXPECT_EQ(Pixel(300, 196), kBlack);  // nor coin
        End();
    }
    // The shared font is handed back as it was.
    EXPECT_EQ(font_.color, 0xFFFFFFFFu);
    EXPECT_EQ(font_.alignment, HS_MID);
    EXPECT_EQ(font_.transform.parent, nullptr);
}

TEST_F(BonusEffectPixelTest, TextFollowsItsTransform) {
    bonus_.SetText(3);
    bonus_.textTransform.posX = 600.0f;
    bonus_.textTransform.posY = 100.0f;
    Begin(kBlack);
    bonus_.Draw();
    EXPECT_TRUE(ColorNear(Pixel(600, 100), 0xFF0000FF));
    EXPECT_TRUE(ColorNear(Pixel(617, 107), 0xFF0000FF));
    EXPECT_EQ(Pixel(599, 100), kBlack);
    EXPECT_EQ(Pixel(104, 504), kBlack);
    End();
}

}  // namespace
}  // namespace KAV::test
