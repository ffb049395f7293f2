// What sprites and nine-patch frames put on screen, read back from a real frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/NinePatch.h"
#include "engine/render/Sprite.h"
#include "support/Colors.h"
#include "support/RenderFixture.h"
#include "tests/engine/render/SpriteFixture.h"

namespace KAV::test {
namespace {

class SpritePixelTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (HasFatalFailure()) return;
        folder_ = std::make_unique<ResourcesFolder>();
    }
    void TearDown() override {
        folder_.reset();
        RenderFixture::TearDown();
    }

    void Png(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& argb) {
        ASSERT_TRUE(WritePng(folder_->Path() + name, w, h, argb));
    }

    pugi::xml_node Xml(const std::string& text) {
        doc_.load_string(text.c_str());
        return doc_.document_element();
    }

    std::unique_ptr<ResourcesFolder> folder_;
    pugi::xml_document doc_;
};

TEST_F(SpritePixelTest, SpriteDrawsItsTexelsWhereItsHotSpotAndPositionSay) {
    // 16 x 8: left half red, right half blue.
    Png("pic.png", 16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; });
    ASSERT_EQ(gRepository->LoadMain(), 1);

    // Lower-right corner on (300, 200): the sprite covers [284, 300) x [192, 200).
    G_SPRITE corner(Xml("<sprite><FILE>pic.png</FILE><HOT_SPOT>HS_DR</HOT_SPOT><POS>300 200</POS></sprite>"));
    corner.AcquireTexture();
    ASSERT_TRUE(corner.HasRealTexture());
    EXPECT_EQ(gRepository->Find("pic.png")->refCount, 1);
    // Stretched to 32 x 16 with its upper-left corner on (100, 100).
    G_SPRITE stretched(Xml("<sprite TEXTURE='pic.png'><HOT_SPOT>HS_UL</HOT_SPOT><POS>100 100</POS>"
                           "<SIZE>32 16</SIZE></sprite>"));
    stretched.AcquireTexture();

    Begin(kClear);
    corner.Draw();
    stretched.Draw();
    struct Probe {
        int x, y;
        uint32_t color;
    };
    const Probe probes[] = {
        // Probes keep two pixels away from the colour change inside the texture, where
        // the mesh's filtering blends texels.
        {284, 192, kRed},   {289, 199, kRed},   {294, 192, kBlue},  {299, 199, kBlue},
        {283, 195, kClear}, {300, 195, kClear}, {290, 191, kClear}, {290, 200, kClear},
        {100, 100, kRed},   {112, 115, kRed},   {120, 100, kBlue},  {131, 115, kBlue},
        {99, 108, kClear},  {132, 108, kClear}, {110, 99, kClear},  {110, 116, kClear},
    };
    for (const Probe& p : probes) EXPECT_TRUE(ColorNear(Pixel(p.x, p.y), p.color)) << p.x << "," << p.y;
    End();
}

TEST_F(SpritePixelTest, StretchedNinePatchKeepsItsCornersUnscaled) {
    // Solid pieces, so that every pixel of a piece has its exact colour: 6 x 6 red
    // corners, 6 x 6 blue edges, a 2 x 2 green middle.
    for (const char* corner : {"ul.png", "ur.png", "dl.png", "dr.png"}) Png(corner, 6, 6, [](int, int) { return kRed; });
    for (const char* edge : {"up.png", "dn.png", "lt.png", "rt.png"}) Png(edge, 6, 6, [](int, int) { return kBlue; });
    Png("mid.png", 2, 2, [](int, int) { return kGreen; });
    ASSERT_EQ(gRepository->LoadMain(), 1);

    KCNinePatch frame;
    frame.AttachPieces();
    frame.LoadXml(Xml("<border ul='ul.png' up='up.png' ur='ur.png' lt='lt.png' mid='mid.png' rt='rt.png' "
                      "dl='dl.png' dn='dn.png' dr='dr.png'/>"));
    frame.width = 60;
    frame.height = 40;
    frame.transform.posX = 200;
    frame.transform.posY = 150;
    frame.UpdateSize();

    // Outer rectangle [170, 230) x [130, 170); middle [176, 224) x [136, 164).
    Begin(kClear);
    frame.Draw();
    struct Probe {
        int x, y;
        uint32_t color;
    };
    const Probe probes[] = {
        // Corners: exactly 6 x 6 pixels each.
        {170, 130, kRed}, {175, 135, kRed}, {176, 130, kBlue}, {170, 136, kBlue},
        {229, 130, kRed}, {224, 135, kRed}, {223, 130, kBlue}, {229, 136, kBlue},
        {170, 169, kRed}, {175, 164, kRed}, {176, 169, kBlue}, {170, 163, kBlue},
        {229, 169, kRed}, {224, 164, kRed}, {223, 169, kBlue}, {229, 163, kBlue},
        // Edges stretched between the corners, the middle between the edges.
        {200, 130, kBlue}, {200, 135, kBlue}, {200, 169, kBlue}, {171, 150, kBlue}, {228, 150, kBlue},
        {176, 136, kGreen}, {200, 150, kGreen}, {223, 163, kGreen},
        // Nothing outside.
        {169, 130, kClear}, {230, 169, kClear}, {200, 129, kClear}, {200, 170, kClear},
    };
    for (const Probe& p : probes) EXPECT_TRUE(ColorNear(Pixel(p.x, p.y), p.color)) << p.x << "," << p.y;
    End();
}

TEST_F(SpritePixelTest, NinePatchDrawsOnlyPiecesWithATexture) {
    Png("corner.png", 4, 4, [](int, int) { return kRed; });
    ASSERT_EQ(gRepository->LoadMain(), 1);
    KCNinePatch frame;
    frame.AttachPieces();
    frame.LoadXml(Xml("<border ul='corner.png' dr='corner.png'/>"));
    frame.transform.posX = 100;
    frame.transform.posY = 100;
    frame.UpdateSize();  // minimum size 8 x 8, no middle

    Begin(kClear);
    frame.Draw();
    EXPECT_TRUE(ColorNear(Pixel(96, 96), kRed));
    EXPECT_TRUE(ColorNear(Pixel(103, 103), kRed));
    EXPECT_TRUE(ColorNear(Pixel(103, 96), kClear));
    render().Flush();
    // Both corners share one texture and state: one draw call of two quads.
    EXPECT_EQ(render().FrameStats().drawCalls, 1);
    EXPECT_EQ(render().FrameStats().vertices, 12);
    End();
}

}  // namespace
}  // namespace KAV::test
