// Font reading and text layout: where each glyph's quad lands, read from the font's own
// vertex buffer after Print (no drawing device needed).
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "support/FontXml.h"

namespace KAV::test {
namespace {

class FontTest : public ::testing::Test {
protected:
    // Loads the XML into `font` with room for `capacity` characters.
    bool LoadFont(KCFont& font, const std::string& xml, unsigned capacity = 100) {
        docs_.emplace_back(std::make_unique<pugi::xml_document>());
        EXPECT_TRUE(docs_.back()->load_string(xml.c_str()));
        return font.Load(*docs_.back(), &atlas_, capacity);
    }

    // Upper-left corner of quad i of the last Print.
    static float QuadX(const KCFont& font, int i) { return font.vertices[size_t(i) * 4].x; }
    static float QuadY(const KCFont& font, int i) { return font.vertices[size_t(i) * 4].y; }

    KSTextureRecord atlas_;
    std::vector<std::unique_ptr<pugi::xml_document>> docs_;
};

// 'a' is 10 wide with no offsets; lines of ten and six of them are 100 and 60 wide.
TEST_F(FontTest, NineAlignmentsPlaceOneAndTwoLines) {
    struct Case {
        int code;
        float oneX, oneY;                 // "aaaaaaaaaa"
        float firstX, secondX, firstY;  // "aaaaaaaaaa\naaaaaa"
    };
    const Case cases[] = {
        {HS_UL, 0, 0, 0, 0, 0},         {HS_MU, -50, 0, -50, -30, 0},     {HS_UR, -100, 0, -100, -60, 0},
        {HS_ML, 0, -10, 0, 0, -20},     {HS_MID, -50, -10, -50, -30, -20}, {HS_MR, -100, -10, -100, -60, -20},
        {HS_DL, 0, -20, 0, 0, -40},     {HS_MD, -50, -20, -50, -30, -40},  {HS_DR, -100, -20, -100, -60, -40},
    };
    KCFont font;
    ASSERT_TRUE(LoadFont(font, FontXml(SquareGlyphs(L"a", 10, 10))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        font.alignment = c.code;
        font.Print(0, 0, L"aaaaaaaaaa");
        ASSERT_EQ(font.quadCount, 10);
        EXPECT_FLOAT_EQ(QuadX(font, 0), c.oneX);
        EXPECT_FLOAT_EQ(QuadY(font, 0), c.oneY);
        EXPECT_FLOAT_EQ(QuadX(font, 9), c.oneX + 90);

        font.Print(0, 0, L"aaaaaaaaaa\naaaaaa");
        ASSERT_EQ(font.quadCount, 16);
        EXPECT_FLOAT_EQ(QuadX(font, 0), c.firstX);
        EXPECT_FLOAT_EQ(QuadY(font, 0), c.firstY);
        EXPECT_FLOAT_EQ(QuadX(font, 10), c.secondX);
        EXPECT_FLOAT_EQ(QuadY(font, 10), c.firstY + 20);
    }
}

TEST_F(FontTest, QuadCarriesOffsetsSizeTextureRectangleAndColour) {
    KCFont font;
    // 12 x 8 at (64, 32) of a 256 x 128 atlas, drawn 3 right and 5 down of the pen.
    ASSERT_TRUE(LoadFont(font, FontXml({{65, 64, 32, 12, 8, 3, 5, 14}})));
    font.alignment = HS_UL;
    font.color = 0x80FF2010;
    font.Print(300, 200, L"AA");
    ASSERT_EQ(font.quadCount, 2);
    const KSVertex* v = font.vertices.data() + 4;  // the second A, one advance on
    const float xs[4] = {17, 29, 29, 17}, ys[4] = {5, 5, 13, 13};
    const float us[4] = {0.25f, 0.296875f, 0.296875f, 0.25f}, vs[4] = {0.25f, 0.25f, 0.3125f, 0.3125f};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(v[k].x, xs[k]);
        EXPECT_FLOAT_EQ(v[k].y, ys[k]);
        EXPECT_FLOAT_EQ(v[k].z, 0.0f);
        EXPECT_FLOAT_EQ(v[k].u, us[k]);
        EXPECT_FLOAT_EQ(v[k].v, vs[k]);
        EXPECT_EQ(v[k].color, 0x80FF2010u);
    }
    EXPECT_FLOAT_EQ(font.transform.posX, 300.0f);
    EXPECT_FLOAT_EQ(font.transform.posY, 200.0f);
}

// A and V advance 10; the pair (A, V) is kerned by -2. The x of the last quad.
TEST_F(FontTest, KerningAppliesOnlyDirectlyAfterItsFirstCharacter) {
    struct Case {
        const wchar_t* text;
        float lastX;
    };
    const Case cases[] = {
        {L"AV", 8},     // kerned
        {L"VA", 10},    // the pair is ordered
        {L"VV", 10},
        {L"A V", 20},   // the blank stands between
        {L"A\nV", -2},  // the pair reaches over a line break
        {L"A?V", 8},    // an unknown character draws nothing and keeps the previous one
        {L"AVAV", 26},
    };
    KCFont font;
    ASSERT_TRUE(LoadFont(font, FontXml(SquareGlyphs(L"AV ", 4, 10), {{65, 86, -2}})));
    font.alignment = HS_UL;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        font.Print(0, 0, c.text);
        ASSERT_GT(font.quadCount, 0);
        EXPECT_FLOAT_EQ(QuadX(font, font.quadCount - 1), c.lastX);
    }
}

TEST_F(FontTest, MissingCharacterDrawsNothingAndLeavesNoGap) {
    KCFont font;
    ASSERT_TRUE(LoadFont(font, FontXml(SquareGlyphs(L"ab", 4, 10))));
    font.alignment = HS_UL;
    font.Print(0, 0, L"a\x263A?b");
    ASSERT_EQ(font.quadCount, 2);
    EXPECT_FLOAT_EQ(QuadX(font, 1), 10.0f);
    EXPECT_EQ(font.LineWidth(L"a\x263A?b"), 20u);
    // Nothing the font knows: nothing at all.
    font.Print(0, 0, L"??");
    EXPECT_EQ(font.quadCount, 0);
}

TEST_F(FontTest, PrintFormatsWithTheEngineFormatter) {
    KCFont font;
    ASSERT_TRUE(LoadFont(font, FontXml(SquareGlyphs(L"0123456789:x", 4, 10))));
    font.alignment = HS_UL;
    font.Print(0, 0, L"%d:%s:%03d", 42, L"xx", 7);
    EXPECT_EQ(font.quadCount, 9);
    EXPECT_EQ(std::wstring(font.text.data()), L"42:xx:007");
}

TEST_F(FontTest, LoadReadsTextureRectanglesFromTheAtlasSize) {
    KCFont font;
    ASSERT_TRUE(LoadFont(font, FontXml({{65, 64, 32, 16, 8, -3, 7, 12}, {66, 0, 0, 256, 128, 0, 0, 1}}, {}, 23, 256, 128,
                                       "DejaVu Sans")));
    EXPECT_EQ(font.face, "DejaVu Sans");
    EXPECT_EQ(font.lineHeight, 23u);
    EXPECT_EQ(font.base, 16u);
    EXPECT_EQ(font.scaleW, 256u);
    EXPECT_EQ(font.scaleH, 128u);
    EXPECT_EQ(font.loaded, 1);
    EXPECT_EQ(font.texture, &atlas_);
    const KSGlyph* a = font.FindGlyph(65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->owner, &font);
    EXPECT_EQ(a->width, 16u);
    EXPECT_EQ(a->height, 8u);
    EXPECT_EQ(a->xoffset, -3);
    EXPECT_EQ(a->yoffset, 7);
    EXPECT_EQ(a->xadvance, 12u);
    EXPECT_FLOAT_EQ(a->left, 0.25f);
    EXPECT_FLOAT_EQ(a->top, 0.25f);
    EXPECT_FLOAT_EQ(a->right, 0.3125f);
    EXPECT_FLOAT_EQ(a->bottom, 0.3125f);
    const KSGlyph* b = font.FindGlyph(66);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->right, 1.0f);
    EXPECT_FLOAT_EQ(b->bottom, 1.0f);
}

TEST_F(FontTest, LoadKeepsTheFirstOfARepeatedIdAndReadsMissingAttributesAsZero) {
    KCFont font;
    ASSERT_TRUE(LoadFont(font,
                         "<font><info/><common scaleW='100'/><chars>"
                         "<char id='65' x='10' width='20' xadvance='7'/><char id='65' x='50' width='5' xadvance='99'/>"
                         "<char id='66'/><char x='1' width='3' xadvance='4'/>"
                         "<char id='67' width='-5' xadvance='0x10' xoffset='+2'/>"
                         "</chars><kernings><kerning first='65' second='90' amount='-4'/>"
                         "<kerning first='66' amount='3'/><kerning second='66' amount='-1'/></kernings></font>"));
    EXPECT_EQ(font.face, "");
    EXPECT_EQ(font.lineHeight, 0u);
    EXPECT_EQ(font.scaleH, 0u);
    EXPECT_EQ(font.glyphs.size(), 4u);  // 65, 66, 67 and the one without id as 0

    const KSGlyph* a = font.FindGlyph(65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->xadvance, 7u);
    EXPECT_FLOAT_EQ(a->left, 0.1f);
    EXPECT_FLOAT_EQ(a->right, 0.3f);
    // No atlas height: coordinates 0, never infinite.
    EXPECT_FLOAT_EQ(a->top, 0.0f);
    EXPECT_FLOAT_EQ(a->bottom, 0.0f);
    EXPECT_TRUE(a->kernings.empty());  // its pair names a glyph the font lacks

    const KSGlyph* b = font.FindGlyph(66);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 0u);
    EXPECT_EQ(b->height, 0u);
    EXPECT_EQ(b->xoffset, 0);
    EXPECT_EQ(b->yoffset, 0);
    EXPECT_EQ(b->xadvance, 0u);
    // A pair without "second" lands on glyph 0, one without "first" under key 0.
    ASSERT_NE(font.FindGlyph(0), nullptr);
    EXPECT_EQ(font.FindGlyph(0)->kernings.at(66), 3);
    EXPECT_EQ(b->kernings.at(0), -1);

    // Numbers are decimal: a negative size, hexadecimal or a sign give 0.
    const KSGlyph* c = font.FindGlyph(67);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->width, 0u);
    EXPECT_EQ(c->xadvance, 0u);
    EXPECT_EQ(c->xoffset, 0);
}

TEST_F(FontTest, LoadRefusesNullInputAndReplacesAnEarlierFont) {
    KCFont font;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(FontXml(SquareGlyphs(L"a", 4, 10)).c_str()));
    EXPECT_FALSE(font.Load(pugi::xml_node(), &atlas_, 10));
    EXPECT_FALSE(font.Load(doc, nullptr, 10));
    EXPECT_EQ(font.loaded, 0);
    font.Print(0, 0, L"a");
    EXPECT_EQ(font.quadCount, 0);
    EXPECT_EQ(font.LineWidth(L"a"), 0u);

    ASSERT_TRUE(font.Load(doc, &atlas_, 10));
    font.color = 0xFF00FF00;
    font.alignment = HS_DR;
    ASSERT_TRUE(LoadFont(font, FontXml(SquareGlyphs(L"b", 4, 10))));
    EXPECT_EQ(font.FindGlyph(L'a'), nullptr);
    EXPECT_NE(font.FindGlyph(L'b'), nullptr);
    EXPECT_EQ(font.color, 0xFFFFFFFFu);
    EXPECT_EQ(font.alignment, HS_MID);
}

TEST_F(FontTest, TextBeyondTheReservedRoomDrawsNothing) {
    KCFont font;
    ASSERT_TRUE(LoadFont(font, FontXml(SquareGlyphs(L"a", 4, 10)), 5));
    EXPECT_EQ(font.Capacity(), 5u);
    EXPECT_EQ(font.vertices.size(), 24u);
    EXPECT_EQ(font.indices.size(), 36u);
    font.Print(0, 0, L"aaaaa");
    EXPECT_EQ(font.quadCount, 5);
    font.Print(0, 0, L"aaaaaa");
    EXPECT_EQ(font.quadCount, 0);
    font.Print(0, 0, L"%s", L"");
    EXPECT_EQ(font.quadCount, 0);
    font.Reserve(6);
    font.Print(0, 0, L"aaaaaa");
    EXPECT_EQ(font.quadCount, 6);
}

TEST_F(FontTest, ReservedIndicesRestartForEveryRendererCall) {
    KCFont font;
    ASSERT_TRUE(LoadFont(font, FontXml(SquareGlyphs(L"a", 4, 10)), 3));
    const std::vector<uint16_t> small = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15};
    EXPECT_EQ(font.indices, small);
    // Past one call's worth of quads the pattern starts again, so no index reaches
    // the 16-bit limit however long the text.
    font.Reserve(20000);
    const size_t q = KCFont::kQuadsPerDraw;
    EXPECT_EQ(font.indices[q * 6 - 1], uint16_t(4 * q - 1));
    EXPECT_EQ(font.indices[q * 6], 0);
    EXPECT_EQ(font.indices[q * 6 + 5], 3);
    uint16_t highest = 0;
    for (uint16_t i : font.indices) highest = std::max(highest, i);
    EXPECT_EQ(highest, uint16_t(4 * q - 1));
}

TEST_F(FontTest, LineWidthSumsAdvancesUpToTheFirstBreak) {
    KCFont font;
    ASSERT_TRUE(LoadFont(font, FontXml({{65, 0, 0, 4, 4, 5, 0, 10}, {86, 0, 0, 4, 4, 0, 0, 7}}, {{65, 86, -2}})));
    struct Case {
        const wchar_t* text;
        unsigned width;
    };
    const Case cases[] = {{L"", 0}, {L"A", 10}, {L"AV", 17}, {L"A?V", 17}, {L"AV\nAAAA", 17}, {L"\nA", 0}};
    for (const Case& c : cases) EXPECT_EQ(font.LineWidth(c.text), c.width) << testing::PrintToString(std::wstring(c.text));
    EXPECT_EQ(font.LineWidth(std::wstring(L"VV")), 14u);
}

}  // namespace
}  // namespace KAV::test
