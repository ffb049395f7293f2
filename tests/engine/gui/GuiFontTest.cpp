// The GUI font: reading the glyph table, widths and anchors, and text drawn one glyph
// at a time with its pixels read back.
#include "engine/gui/GuiFont.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <climits>
#include <string>

#include "engine/gui/WidgetConventions.h"
#include "engine/render/Quad.h"
#include "support/RenderFixture.h"
#include "tests/engine/gui/GlyphFont.h"

namespace KAV::test {
namespace {

// Builds fonts straight from XML text, with or without a texture. The fonts are locals of the test
// bodies, so they are gone before TearDown gives back the texture held in texture_.
class GuiFontTest : public GlyphFontTest {
protected:
    // A font read from that XML over the block texture (or no texture).
    std::unique_ptr<KCGuiFont> MakeFont(const std::string& xml, KSTextureRecord* texture) {
        // Loading replaces the document's earlier tree, so nodes taken from it before this call
        // are no longer valid. The check is an EXPECT because a fatal assertion cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(doc_.load_string(xml.c_str()));
        return std::make_unique<KCGuiFont>(doc_.child("font"), texture);
    }
    std::unique_ptr<KCGuiFont> BlockFont(const std::wstring& letters, bool withQuestion = true) {
        // The files must be written before the repository is loaded, and the texture can be
        // acquired only after that. The font itself is read from the same glyph list in memory,
        // not from the written XML.
        WriteBlockFont("glyphs.png", "glyphs.xml", letters, withQuestion);
        LoadRepository();
        texture_ = AcquireGuiTexture("glyphs.png");
        return MakeFont(FontXml(BlockGlyphs(letters, withQuestion), {}, kLineHeight), texture_);
    }
    void TearDown() override {
        // Tests that use no texture arrive here with a null pointer. The reference is given back
        // before the base fixture takes down what it set up.
        ReleaseGuiTexture(texture_);
        GlyphFontTest::TearDown();
    }
    // The red block of a letter drawn with its upper-left corner at (x, y): inside red,
    // the columns just left and right of it black.
    void ExpectLetterAt(int x, int y, uint32_t color = kGlyphRed) {
        // A block at x = 100 covers 100 to 107, so the samples are 101 and 106 inside, 99 and 107
        // + 1 outside. Letters advance by 10, which leaves two black columns between neighbours
        // and lets a shift of one pixel be noticed. It needs a frame cleared to black.
        EXPECT_TRUE(ColorNear(Pixel(x + 1, y + 1), color)) << x << "," << y;
        EXPECT_TRUE(ColorNear(Pixel(x + kGlyphWidth - 2, y + kGlyphHeight - 2), color)) << x << "," << y;
        EXPECT_TRUE(ColorNear(Pixel(x - 1, y + 5), kBlack)) << x << "," << y;
        EXPECT_TRUE(ColorNear(Pixel(x + kGlyphWidth, y + 5), kBlack)) << x << "," << y;
    }

    pugi::xml_document doc_;
    KSTextureRecord* texture_ = nullptr;
};

TEST_F(GuiFontTest, ReadsTheGlyphTableWithFractionsOfTheTexturesOwnSize) {
    WriteStrip("wide.png", 10, 10, {kGlyphRed, kCaretBlue, kQuestionWhite, kBlack});  // 40 x 10
    LoadRepository();
    texture_ = AcquireGuiTexture("wide.png");
    // The XML's own atlas size (256 x 128) is not used; a repeated code replaces the
    // earlier glyph; missing attributes read 0.
    auto font = MakeFont(
        "<font><common lineHeight='17' scaleW='256' scaleH='128'/><chars count='99'>"
        "<char id='65' x='10' y='5' width='20' height='5' xoffset='-1' yoffset='2' xadvance='9'/>"
        "<char id='66' x='0' y='0' width='3' height='3' xadvance='4'/>"
        "<char id='66' x='30' width='10' height='10' xadvance='11'/>"
        "<char id='67'/></chars></font>",
        texture_);
    EXPECT_EQ(font->lineHeight, 17);
    // The count follows the four char elements, not the count attribute of 99, while the table
    // holds three glyphs because code 66 occurs twice.
    EXPECT_EQ(font->glyphCount, 4);
    EXPECT_EQ(font->glyphs.size(), 3u);
    EXPECT_EQ(font->textInset, 20);
    EXPECT_EQ(font->alignment, 0);
    EXPECT_EQ(font->textureWidth, 40.0f);
    EXPECT_EQ(font->textureHeight, 10.0f);
    const KSGuiGlyph* a = font->FindGlyph('A');
    ASSERT_NE(a, nullptr);
    // In the 40 x 10 texture the left edge is 10/40, the top 5/10, the right (10 + 20)/40 and the
    // bottom (5 + 5)/10. Dividing by the 256 x 128 of the XML would give far smaller fractions.
    EXPECT_FLOAT_EQ(a->left, 0.25f);
    EXPECT_FLOAT_EQ(a->top, 0.5f);
    EXPECT_FLOAT_EQ(a->right, 0.75f);
    EXPECT_FLOAT_EQ(a->bottom, 1.0f);
    EXPECT_EQ(a->xoffset, -1);
    EXPECT_EQ(a->yoffset, 2);
    EXPECT_EQ(font->Advance('B'), 11);
    EXPECT_FLOAT_EQ(font->FindGlyph('B')->left, 0.75f);
    const KSGuiGlyph* c = font->FindGlyph('C');
    // A glyph that is listed without attributes exists with zeros, unlike 'Z', which is not in the
    // table at all; both advance by 0.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->width, 0);
    EXPECT_EQ(c->xadvance, 0);
    EXPECT_EQ(font->Advance('Z'), 0);
    EXPECT_EQ(font->quad->QuadWidth(), 40.0f);  // the quad shows the whole texture
}

TEST_F(GuiFontTest, AnElementWithoutGlyphsGivesAFontThatDrawsNothing) {
    // The first text has a font element without glyphs, and the second has no font element, so the
    // font receives an empty node. Both must end in the same empty state, also when Read is called
    // again.
    for (const char* xml : {"<font><common lineHeight='12'/></font>", "<other/>"}) {
        auto font = MakeFont(xml, nullptr);
        EXPECT_EQ(font->Read(doc_.child("font"), nullptr), -1) << xml;
        EXPECT_EQ(font->glyphCount, 0);
        EXPECT_EQ(font->textInset, 0);
        EXPECT_EQ(font->LineWidth(L"abc"), 0);
        EXPECT_EQ(font->Advance('a'), 0);
        EXPECT_EQ(font->DrawGlyph('a', 0, 0), 0);
    }
    KCGuiFont none(pugi::xml_node(), nullptr);
    EXPECT_EQ(none.glyphCount, 0);
    DrawFrame(kBlack);
    none.DrawText(10, 10, L"abc");
    none.Print(10, 10, L"%d", 5);
    EXPECT_TRUE(ColorNear(Pixel(12, 12), kBlack));
    EndFrame();
}

TEST_F(GuiFontTest, LineWidthCountsAdvancesSpacingAndScaleOfTheFirstLine) {
    // A 12, B 7, Z 0 (never counted, not even its spacing), H a huge advance.
    auto font = MakeFont(FontXml({{'A', 0, 0, 5, 5, 0, 0, 12},
                                  {'B', 0, 0, 5, 5, 0, 0, 7},
                                  {'Z', 0, 0, 5, 5, 0, 0, 0},
                                  {'H', 0, 0, 5, 5, 0, 0, 2000000000}}),
                         nullptr);
    // Spacing follows the last glyph too: "AB" with 3 is 12 + 3 + 7 + 3 = 25. Fractions are
    // dropped glyph by glyph, so "BB" at half scale is 3 + 3 = 6 and not 7. Characters without a
    // glyph add nothing, a line break ends the count, and three huge advances stop at INT_MAX
    // instead of wrapping round.
    struct Case {
        const wchar_t* text;
        int spacing;
        float scale;
        int width;
    } cases[] = {
        {L"", 0, 1.0f, 0},          {L"AB", 0, 1.0f, 19},        {L"AB", 3, 1.0f, 25},
        {L"AA", 0, 1.5f, 36},       {L"B", 1, 0.5f, 4},          {L"BB", 0, 0.5f, 6},  // trunc after each glyph
        {L"AxZB", 0, 1.0f, 19},     {L"AZ", 5, 1.0f, 17},        {L"A\nAAAA", 0, 1.0f, 12},
        {L"\nA", 0, 1.0f, 0},       {L"HHH", 0, 1.0f, INT_MAX},
    };
    for (const Case& c : cases) {
        // One font serves all the cases, so spacing and scale are both set every time; otherwise a
        // value would leak into the next case.
        font->letterSpacing = c.spacing;
        font->quad->transform->scaleX = c.scale;
        EXPECT_EQ(font->LineWidth(c.text), c.width) << testing::PrintToString(std::wstring(c.text)) << " spacing "
                                                    << c.spacing << " scale " << c.scale;
    }
}

TEST_F(GuiFontTest, AnchorsPlaceTheTextByColumnAndRow) {
    // "AB" is 19 wide; two lines of line height 20.
    auto font = MakeFont(FontXml({{'A', 0, 0, 5, 5, 0, 0, 12}, {'B', 0, 0, 5, 5, 0, 0, 7}}, {}, 20), nullptr);
    // The column is code % 3: 0 keeps x, 1 goes back half the width (19 / 2 = 9, fraction dropped)
    // and 2 the full 19. In y, with a text height of 20 or 40, codes 3 to 5 go up by half of it, 6
    // to 8 go down by half less one, and of the first three only code 1 moves, down by half.
    const int x[9] = {0, -9, -19, 0, -9, -19, 0, -9, -19};
    const int y1[9] = {0, 10, 0, -10, -10, -10, 9, 9, 9};   // one line
    const int y2[9] = {0, 20, 0, -20, -20, -20, 19, 19, 19};  // two lines
    for (int code = 0; code < 9; ++code) {
        font->alignment = code;
        // The width comes from the first line alone, so the short second line does not change the
        // offset.
        EXPECT_EQ(font->AlignOffsetX(L"AB\nA"), x[code]) << code;
        EXPECT_EQ(font->AlignOffsetY(L"AB"), y1[code]) << code;
        EXPECT_EQ(font->AlignOffsetY(L"AB\nA"), y2[code]) << code;
    }
}

TEST_F(GuiFontTest, CentredLinesStartAtMinusHalfTheirOwnWidthTheFirstOneLineUp) {
    auto font = BlockFont(L"A");
    font->alignment = 4;
    DrawFrame(kBlack);
    // "AA" is 20 wide, "A" 10; two lines of 12: the first at y 300 - 12.
    font->DrawText(400, 300, L"AA\nA");
    // The first line starts at 400 - 20 / 2 = 390 and the second at 400 - 10 / 2 = 395. Pixel
    // (393, 305) would be red if the second line reused the first line's offset, and (395, 286) if
    // the text began higher than 288.
    ExpectLetterAt(390, 288);
    ExpectLetterAt(400, 288);
    ExpectLetterAt(395, 300);
    EXPECT_TRUE(ColorNear(Pixel(393, 305), kBlack));
    EXPECT_TRUE(ColorNear(Pixel(395, 286), kBlack));
    EndFrame();
}

TEST_F(GuiFontTest, SpacingScaleAndOffsetsMoveTheGlyphs) {
    auto font = BlockFont(L"A");
    font->letterSpacing = 5;
    font->lineSpacing = 8;
    DrawFrame(kBlack);
    font->DrawText(100, 100, L"AA\nA");
    ExpectLetterAt(100, 100);
    // The second letter starts at 100 + 10 + 5 = 115, the advance plus the letter spacing.
    ExpectLetterAt(115, 100);
    ExpectLetterAt(100, 120);  // line height 12 + line spacing 8
    EndFrame();
}

TEST_F(GuiFontTest, AMissingGlyphIsDrawnAsTheQuestionMarkAndCountsNothing) {
    auto font = BlockFont(L"A");
    // The width counts just the two known letters, 10 + 10, although the drawn "?" advances by 10
    // as well and pushes the last letter to 120.
    EXPECT_EQ(font->LineWidth(L"AzA"), 20);
    EXPECT_EQ(font->Advance('z'), 0);
    DrawFrame(kBlack);
    font->DrawText(100, 100, L"AzA");
    ExpectLetterAt(100, 100);
    ExpectLetterAt(110, 100, kQuestionWhite);
    ExpectLetterAt(120, 100);
    EndFrame();

    // Without "?" the unknown character draws nothing and leaves no gap.
    ReleaseGuiTexture(texture_);
    texture_ = nullptr;
    auto plain = MakeFont(FontXml(BlockGlyphs(L"A", false), {}, kLineHeight), AcquireGuiTexture("glyphs.png"));
    // The new texture reference was taken inside the call above, so its pointer is fetched back
    // from the font's quad for TearDown to release.
    texture_ = plain->quad->texture;
    DrawFrame(kBlack);
    EXPECT_EQ(plain->DrawGlyph('z', 50, 50), 0);
    plain->DrawText(100, 100, L"AzA");
    ExpectLetterAt(100, 100);
    ExpectLetterAt(110, 100);
    EXPECT_TRUE(ColorNear(Pixel(55, 55), kBlack));
    EndFrame();
}

TEST_F(GuiFontTest, PrintFormatsIntoItsBufferAndDrawsNothingThatDoesNotFit) {
    auto font = BlockFont(L"AB");
    DrawFrame(kBlack);
    // The fractions of the position are dropped: rounding 100.7 up to 101 would colour the column
    // at 108, which has to be black.
    font->Print(100.7f, 100.2f, L"%s%d", L"A", 7);  // "7" has no glyph: the "?"
    ExpectLetterAt(100, 100);
    ExpectLetterAt(110, 100, kQuestionWhite);
    EXPECT_EQ(std::wstring(font->printBuffer), L"A7");
    EndFrame();

    // 599 characters and the terminating zero fit; 600 do not.
    const std::wstring fits(599, L'A');
    const std::wstring over = L"B" + std::wstring(599, L'A');
    DrawFrame(kBlack);
    font->Print(0, 200, L"%s", fits.c_str());
    // The second letter is checked because the first starts at x = 0 and has no column to its left
    // to sample.
    ExpectLetterAt(0 + 10, 200);
    EndFrame();
    DrawFrame(kBlack);
    // This text is 600 characters and needs 601 places with its zero, one more than the capacity,
    // so not even a shortened version may appear.
    font->Print(0, 200, L"%s", over.c_str());
    font->Print(0, 200, L"");
    EXPECT_TRUE(ColorNear(Pixel(11, 201), kBlack));
    EXPECT_TRUE(ColorNear(Pixel(1, 201), kBlack));
    EndFrame();
    EXPECT_EQ(font->printCapacity, 600);
    EXPECT_EQ(font->textureWidth, 30.0f);  // the fields after the buffer are untouched
}

TEST_F(GuiFontTest, OutOfRangeGlyphsDrawWhatTheySayAndOverrunNothing) {
    WriteStrip("glyphs.png", 10, 10, {kGlyphRed, kCaretBlue, kQuestionWhite});
    LoadRepository();
    texture_ = AcquireGuiTexture("glyphs.png");
    auto font = MakeFont(FontXml({{'A', 0, 0, -8, 10, 0, 0, 10},
                                  {'B', 0, 0, 8, 10, 0, 0, 2000000000},
                                  {'C', 0, 0, 8, 10, -100000, 0, -5}}),
                         texture_);
    // Three advances of 2000000000 add up to 6000000000, beyond the range of int, and the width
    // stays at INT_MAX.
    EXPECT_EQ(font->LineWidth(L"BBB"), INT_MAX);
    DrawFrame(kBlack);
    font->DrawText(100, 100, L"ABBC");
    // With the right-hand anchor the start is moved back by the full width, here INT_MAX, which
    // puts the extreme value through the position arithmetic too.
    font->alignment = 8;
    font->DrawText(100, 100, L"BBB\nB");
    // The glyph 'A' is -8 wide, so drawn from x = 100 it covers 92 to 100, and 95 lies within it.
    EXPECT_TRUE(ColorNear(Pixel(95, 105), kGlyphRed));  // a negative width reaches left
    EndFrame();
}

}  // namespace
}  // namespace KAV::test
