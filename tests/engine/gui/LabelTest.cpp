// Labels over the running engine: literal text, alpha, loading by font name with the
// repository's reference counts, and the frame read back.
#include "engine/gui/Label.h"

#include <gtest/gtest.h>

#include "engine/gui/WidgetConventions.h"
#include "support/RenderFixture.h"
#include "tests/engine/gui/GlyphFont.h"

namespace KAV::test {
namespace {

class LabelTest : public GlyphFontTest {
protected:
    // Returns the label unloaded, so a test can still change its fields before LoadTree. The
    // texture name is fixed: each test must write its glyphs to glyphs.png.
    KC_GUI_WLABEL* AddLabel(const std::string& xml, const std::wstring& text) {
        auto* label = Add(new KC_GUI_WLABEL(5, xml, "glyphs.png", text));
        label->transform->posX = 100;
        label->transform->posY = 100;
        // Labels are centred by default. With the upper left corner at (100, 100) and an advance
        // of 10, letter i starts at x 100 + 10 * i, which the pixel checks rely on.
        label->font.alignment = HS_UL;
        return label;
    }
};

TEST_F(LabelTest, PerCentSignsPrintAsThemselves) {
    WriteBlockFont("glyphs.png", "glyphs.xml", L"%sd", false);
    LoadRepository();
    KC_GUI_WLABEL* label = AddLabel("glyphs.xml", L"%s%d%");
    // Used as a format string, this would read arguments that were never passed. Taken literally
    // it is five glyphs, sampled at x 104 to 144, with nothing at 154 where a sixth would be.
    label->LoadTree();
    ASSERT_TRUE(label->loaded);
    DrawFrame(kBlack);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(ColorNear(Pixel(100 + 10 * i + 4, 105), kGlyphRed)) << i;
    EXPECT_TRUE(ColorNear(Pixel(100 + 50 + 4, 105), kBlack));
    EndFrame();
    label->ReleaseTree();
}

TEST_F(LabelTest, TextIsSetFromUtf8AndALongerTextIsStillDrawn) {
    WriteBlockFont("glyphs.png", "glyphs.xml", L"aй", false);
    LoadRepository();
    KC_GUI_WLABEL* label = AddLabel("glyphs.xml", L"a");
    label->LoadTree();
    // The literal is split because a hex escape takes in every hex digit after it, and "a" is one.
    label->SetText("\xD0\xB9" "a");  // "йa"
    EXPECT_EQ(label->text, L"йa");
    label->text = L"aaaaaa";  // written directly, as the localisation does
    DrawFrame(kBlack);
    // 154 is 100 + 5 * 10 + 4, inside the sixth letter, though the label was loaded with only one.
    EXPECT_TRUE(ColorNear(Pixel(154, 105), kGlyphRed));
    EndFrame();
    label->ReleaseTree();
}

TEST_F(LabelTest, AlphaHalvesTheTextsAlphaByteOnly) {
    WriteBlockFont("glyphs.png", "glyphs.xml", L"a");
    LoadRepository();
    KC_GUI_WLABEL* label = AddLabel("glyphs.xml", L"a");
    label->font.color = 0xFF20A0FF;  // given before loading; the load keeps it
    label->LoadTree();
    EXPECT_EQ(label->font.color, 0xFF20A0FFu);
    label->SetAlpha(0.5f);
    // Half of 255 is 127.5, rounded up to 128, or 0x80; the colour bytes stay as they were.
    EXPECT_EQ(label->font.color, 0x8020A0FFu);
    // Back to full alpha before the second call. Red at alpha 0x80 over black then gives a red of
    // about 0x80.
    label->font.color = 0xFFFF0000;
    label->SetAlpha(0.5f);
    DrawFrame(kBlack);
    EXPECT_TRUE(ColorNear(Pixel(104, 105), 0xFF800000, 3));
    EndFrame();
    label->ReleaseTree();
}

TEST_F(LabelTest, WithoutAReadableFontXmlNothingIsDrawnAndNothingIsHeld) {
    WriteBlockFont("glyphs.png", "glyphs.xml", L"a");
    // The elements are never closed, so the file exists but does not parse. The other two names
    // cover a file that is absent and one that is not XML.
    WriteFile("broken.xml", "<font><common lineHeight='12'>");
    LoadRepository();
    for (const char* xml : {"missing.xml", "broken.xml", "glyphs.png"}) {
        KC_GUI_WLABEL* label = AddLabel(xml, L"aaa");
        label->LoadTree();
        EXPECT_FALSE(label->loaded) << xml;
        EXPECT_EQ(label->font.texture, GuiDefaultTexture()) << xml;
        EXPECT_EQ(Refs("glyphs.png"), 0) << xml;
        EXPECT_EQ(Refs("broken.xml"), 0) << xml;
        DrawFrame(kBlack);
        EXPECT_TRUE(ColorNear(Pixel(104, 105), kBlack)) << xml;
        EndFrame();
        // Releasing after a failed load must not take the count below 0.
        label->ReleaseTree();
        EXPECT_EQ(Refs("glyphs.png"), 0) << xml;
    }
}

TEST_F(LabelTest, ReleaseThenLoadTakesOnlyTheTextureAgain) {
    WriteBlockFont("glyphs.png", "glyphs.xml", L"a");
    LoadRepository();
    KC_GUI_WLABEL* label = AddLabel("glyphs.xml", L"a");
    label->lineHeightOverride = 31;
    label->LoadTree();
    EXPECT_EQ(Refs("glyphs.png"), 1);
    EXPECT_EQ(Refs("glyphs.xml"), 0);  // held only while reading
    EXPECT_EQ(label->font.lineHeight, 31u);
    const size_t glyphs = label->font.glyphs.size();
    // Two rounds show that the cycle can repeat, and each doubles its calls: a second release must
    // not lower the count again, nor a second load raise it.
    for (int round = 0; round < 2; ++round) {
        label->ReleaseTree();
        EXPECT_EQ(Refs("glyphs.png"), 0);
        EXPECT_EQ(label->font.texture, GuiDefaultTexture());
        // The glyph table outlives the release, so loading again needs no font XML.
        EXPECT_EQ(label->font.glyphs.size(), glyphs);
        label->ReleaseTree();
        EXPECT_EQ(Refs("glyphs.png"), 0);
        label->LoadTree();
        EXPECT_EQ(Refs("glyphs.png"), 1);
        EXPECT_EQ(Refs("glyphs.xml"), 0);
        label->LoadTree();  // holding it already: nothing more taken
        EXPECT_EQ(Refs("glyphs.png"), 1);
    }
    DrawFrame(kBlack);
    EXPECT_TRUE(ColorNear(Pixel(104, 105), kGlyphRed));
    EndFrame();
    label->visible = false;
    DrawFrame(kBlack);
    EXPECT_TRUE(ColorNear(Pixel(104, 105), kBlack));
    EndFrame();
    label->ReleaseTree();
}

TEST_F(LabelTest, TheTextFollowsTheWidgetsTransformChain) {
    WriteBlockFont("glyphs.png", "glyphs.xml", L"a");
    LoadRepository();
    auto* holder = Add(new KC_GUI_OBJECT(1));
    holder->transform->posX = 200;
    auto* label = Add(new KC_GUI_WLABEL(5, "glyphs.xml", "glyphs.png", L"a"), holder);
    label->transform->posX = 50;
    label->transform->posY = 300;
    label->LoadTree();  // centred on its position by default
    DrawFrame(kBlack);
    // The parent's 200 and the label's 50 put the centre at x 250. One letter is 10 wide and
    // starts at 245, so 247 is on the glyph; text starting at 250 would leave it black.
    EXPECT_TRUE(ColorNear(Pixel(247, 296), kGlyphRed));
    EXPECT_TRUE(ColorNear(Pixel(253, 300), kBlack));
    EndFrame();
    label->ReleaseTree();
}

}  // namespace
}  // namespace KAV::test
