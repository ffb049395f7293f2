/*
 * Checks the parsers for vectors, points, rectangles, colours and transforms, the name lookups,
 * and how transforms are copied and read from XML. The parsers split a text at blanks, change
 * their target only when there are enough pieces, ignore extra ones and read 0 from a piece that
 * isn't a number. Targets are therefore filled with marker values first, to show whether they were
 * written. XML reading builds on the same text form and then lets the auto attributes replace a
 * position by a share of the screen size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <pugixml.hpp>

#include "engine/runtime/Records.h"
#include "engine/runtime/TextForms.h"
#include "engine/runtime/Transform.h"
#include "support/CommaLocale.h"

using namespace KAV;

TEST(TextForms, Vector2) {
    // Two blanks enclose an empty piece: "1  2" splits into "1", "" and "2", so y is read from the
    // empty one and becomes 0.
    struct Case {
        const char* text;
        float x, y;
    } cases[] = {
        {"3", 9, 9},          {"", 9, 9},         {"3 4 5", 3, 4},    {"1.5 -2", 1.5f, -2},
        {"1  2", 1, 0},       {"a b", 0, 0},      {"3 4", 3, 4},      {"1e1 .5", 10, 0.5f},
        {"1\t2", 9, 9},  // only blanks separate pieces
    };
    for (const Case& c : cases) {
        KS_VECTOR2 v{9, 9};
        ParseVector2(c.text, v);
        EXPECT_EQ(v.x, c.x) << c.text;
        EXPECT_EQ(v.y, c.y) << c.text;
    }
}

TEST(TextForms, Vector3AndPoint) {
    KS_VECTOR3 v{7, 7, 7};
    // All or nothing: with a piece missing, even x keeps its old value.
    ParseVector3("1 2", v);
    EXPECT_EQ(v.x, 7);
    ParseVector3("1 2 3 4", v);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(v.z, 3);

    KS_POINT p{5, 5};
    ParsePoint("8", p);
    EXPECT_EQ(p.x, 5);
    // Point coordinates are read as integers, so "1.9" stops at the dot and is cut, not rounded.
    ParsePoint("1.9 -3", p);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, -3);
}

TEST(TextForms, Rect) {
    struct Case {
        const char* text;
        KS_RECTf rect;
    } cases[] = {
        {"1 2 3 4", {1, 2, 3, 4}},
        {"0.5 -1.25 1e1 4 99", {0.5f, -1.25f, 10, 4}},  // extra pieces ignored
        {"1 2 3", {9, 9, 9, 9}},                        // too few: unchanged
        {"", {9, 9, 9, 9}},
        {"a 2 b 4", {0, 2, 0, 4}},                      // a non-number reads 0
        {"1  2 3", {1, 0, 2, 3}},                       // two blanks: an empty piece
        {"1\t2\t3\t4", {9, 9, 9, 9}},                  // only blanks separate
    };
    for (const Case& c : cases) {
        KS_RECTf r{9, 9, 9, 9};
        ParseRect(c.text, r);
        EXPECT_EQ(r.left, c.rect.left) << c.text;
        EXPECT_EQ(r.top, c.rect.top) << c.text;
        EXPECT_EQ(r.right, c.rect.right) << c.text;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.text;
    }
    KS_RECTf fresh;
    EXPECT_EQ(fresh.left + fresh.top + fresh.right + fresh.bottom, 0.0f);
}

TEST(TextForms, PointList) {
    // "5" is too short for a point, but it still takes its place in the list as 0, 0, so later
    // points keep their index.
    auto points = ParsePointList("1 2|3 4|5");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 1);
    EXPECT_EQ(points[0].y, 2);
    EXPECT_EQ(points[1].x, 3);
    EXPECT_EQ(points[1].y, 4);
    EXPECT_EQ(points[2].x, 0);
    EXPECT_EQ(points[2].y, 0);
    EXPECT_TRUE(ParsePointList("").empty());
    // The last "|" only closes the piece before it and adds no point.
    EXPECT_EQ(ParsePointList("1 2|").size(), 1u);
    // The empty piece in the middle does count, as a point of its own.
    EXPECT_EQ(ParsePointList("1 2||3 4").size(), 3u);
    // A lone "|" is one empty piece: one point at 0, 0.
    auto lone = ParsePointList("|");
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_EQ(lone[0].x, 0);
    EXPECT_EQ(lone[0].y, 0);
    auto tail = ParsePointList("7 8|9 10|");
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[1].x, 9);
    EXPECT_EQ(tail[1].y, 10);
}

TEST(TextForms, Color) {
    // The order is alpha, red, green, blue, and each number keeps its low byte. So 256 gives 0, -1
    // and 511 give 255, and x reads 0, together 0x00FFFF00. 99999999999 is first clamped to
    // INT_MAX, whose low byte is FF.
    struct Case {
        const char* text;
        uint32_t argb;
    } cases[] = {
        {"255 255 0 0", 0xFFFF0000u},  {"255 255 0", 0x11223344u}, {"", 0x11223344u},
        {"128 1 2 3", 0x80010203u},    {"256 -1 511 x", 0x00FFFF00u},
        {"1 2 3 4 5", 0x01020304u},    {"99999999999 0 0 0", 0xFF000000u},
    };
    for (const Case& c : cases) {
        // This start value shows through when fewer than four numbers are given.
        KS_COLOR color = KS_COLOR::FromARGB(0x11223344u);
        ParseColor(c.text, color);
        EXPECT_EQ(color.GetARGB(), c.argb) << c.text;
    }
    KS_COLOR red;
    ParseColor("255 255 0 0", red);
    EXPECT_EQ(red.a, 255);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
}

TEST(TextForms, ColorFromHex) {
    EXPECT_EQ(ColorFromHex("FF102030"), 0xFF102030u);
    EXPECT_EQ(ColorFromHex("0x80ffffff"), 0x80FFFFFFu);
    EXPECT_EQ(ColorFromHex("ff"), 0xFFu);
    EXPECT_EQ(ColorFromHex(""), 0u);
    // No character at the start is a hex digit, so colour names give 0, which is also a valid
    // colour: the caller can't tell the two apart.
    EXPECT_EQ(ColorFromHex("white"), 0u);
    EXPECT_EQ(KS_COLOR::FromARGB(ColorFromHex("FF102030")).r, 0x10);
    // Fewer than eight digits are a smaller number, not a colour without alpha.
    EXPECT_EQ(ColorFromHex("FF0000"), 0x00FF0000u);
    EXPECT_EQ(ColorFromHex("0x80"), 0x80u);
    EXPECT_EQ(ColorFromHex("  0XffFFffFF"), 0xFFFFFFFFu);
    EXPECT_EQ(ColorFromHex("0x"), 0u);
    EXPECT_EQ(ColorFromHex("#FF0000"), 0u);
    EXPECT_EQ(ColorFromHex("1FFFFFFFF"), 0xFFFFFFFFu);  // too long saturates
    EXPECT_EQ(ColorFromHex("ff00ff00 junk"), 0xFF00FF00u);
}

TEST(TextForms, Transform) {
    KS_TRANSFORM3 t;
    // The text has no number for this field, so it must survive each parse below.
    t.reserved = 77;
    ParseTransform("1 2 3 4 5 6 7 8 9 10 11", t);  // 11 numbers: unchanged
    EXPECT_EQ(t.posX, 0);
    EXPECT_EQ(t.scaleX, 1);

    ParseTransform("1 2 3 4 5 6 7 8 9 10 11 12 13", t);
    // The order in which the text lists its numbers; the thirteenth is ignored.
    const float got[] = {t.posX, t.posY, t.posZ, t.hotX,   t.hotY,   t.hotZ,
                         t.rotX, t.rotY, t.rotZ, t.scaleX, t.scaleY, t.scaleZ};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(got[i], float(i + 1)) << i;
    EXPECT_EQ(t.reserved, 77u);

    // A null text is accepted and leaves the transform as it was.
    ParseTransform(nullptr, t);
    EXPECT_EQ(t.posX, 1);
    ParseTransformString("0 0 0 0 0 0 0 0 0 2 2 2", t);
    EXPECT_EQ(t.posX, 0);
    EXPECT_EQ(t.scaleZ, 2);
}

TEST(Records, HotSpotFromName) {
    // Names must match exactly, case and length included. Anything else gives 4, the same code as
    // HS_MID, so an unknown name can't be told from the middle.
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"HS_UL", 0}, {"HS_MU", 1}, {"HS_UR", 2},  {"HS_ML", 3},  {"HS_MID", 4}, {"HS_MR", 5},
        {"HS_DL", 6}, {"HS_MD", 7}, {"HS_DR", 8},  {"hs_ul", 4},  {"", 4},       {"HS_UL ", 4},
        {"HS_DRX", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(HotSpotFromName(c.name), c.code) << c.name;
}

TEST(Records, PlatformFromName) {
    // Case doesn't matter and a shortened name is enough: "I" gives 2 like "iOS", and "a" gives 3
    // like "Android". Names that match nothing give 0.
    struct Case {
        const char* name;
        int code;
    } cases[] = {{"OSX", 1}, {"os", 1}, {"iOS", 2}, {"I", 2}, {"Android", 3},
                 {"a", 3},   {"", 0},   {"PC", 0},  {"win", 0}};
    for (const Case& c : cases) EXPECT_EQ(PlatformFromName(c.name), c.code) << c.name;
}

TEST(Records, ColorToARGB) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Channels are clamped to 0 to 1, scaled by 255 and rounded: 0.5 is 127.5 and becomes 0x80,
    // 0.002 is 0.51 and becomes 1, 0.001 is 0.255 and becomes 0. NaN passes no ordinary range
    // comparison, so it needs care to end up as 0.
    struct Case {
        KS_COLORf color;
        uint32_t argb;
    } cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 0xFFFF8000u},
        {{2.0f, -1.0f, 0.999f, 0.0f}, 0x00FF00FFu},
        {{0.002f, 0.001f, 0.5f, 1.5f}, 0xFF010080u},
        {{nan, 0.0f, 0.0f, 1.0f}, 0xFF000000u},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorToARGB(c.color), c.argb) << std::hex << c.argb;
}

TEST(Transform, CopyLeavesFirstWord) {
    KS_TRANSFORM3 parent;
    KS_TRANSFORM3 from;
    from.reserved = 5;
    from.hotX = 1;
    from.rotZ = 2;
    from.scaleY = 3;
    from.posZ = 4;
    from.parent = &parent;
    KS_TRANSFORM3 to;
    to.reserved = 9;
    CopyTransform(to, from);
    EXPECT_EQ(to.reserved, 9u);
    EXPECT_EQ(to.hotX, 1);
    EXPECT_EQ(to.rotZ, 2);
    EXPECT_EQ(to.scaleY, 3);
    EXPECT_EQ(to.posZ, 4);
    // The pointer itself is copied: both transforms share one parent.
    EXPECT_EQ(to.parent, &parent);

    KS_TRANSFORM3_AUTO a;
    a.auto_x = 0.25f;
    a.auto_y = 0.75f;
    a.posX = 8;
    a.reserved = 1;
    KS_TRANSFORM3_AUTO b;
    b = a;
    EXPECT_EQ(b.auto_x, 0.25f);
    EXPECT_EQ(b.auto_y, 0.75f);
    EXPECT_EQ(b.posX, 8);
    // Assignment skips this field as well, so b keeps its default 0 although a holds 1. The copy
    // constructor below behaves alike.
    EXPECT_EQ(b.reserved, 0u);
    KS_TRANSFORM3_AUTO c(a);
    EXPECT_EQ(c.auto_y, 0.75f);
    EXPECT_EQ(c.reserved, 0u);
}

TEST(Transform, ReadXmlAuto) {
    // The expected positions rest on this size: 0.5 * 1024 = 512 and 0.25 * 768 = 192.
    EXPECT_EQ(gScreenWidth, 1024);
    EXPECT_EQ(gScreenHeight, 768);
    const char* xml =
        "<r>"
        "<a auto_x=\"0.5\" auto_y=\"0.25\">10 20 30 0 0 0 0 0 0 1 1 1</a>"
        "<b auto_x=\"\">10 20 30 0 0 0 0 0 0 1 1 1</b>"
        "<c>10 20 30 0 0 0 0 0 0 2 2 2</c>"
        "<d auto_y=\"1\">1 2 3</d>"
        "<e auto_x=\"1,5\"/>"
        "</r>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml));
    pugi::xml_node root = doc.child("r");

    // One transform goes through all the reads, so each step starts from what the one before left,
    // and the order of the steps matters.
    KS_TRANSFORM3_AUTO t;
    t.ReadXml(root.child("a"));
    EXPECT_EQ(t.auto_x, 0.5f);
    EXPECT_EQ(t.auto_y, 0.25f);
    EXPECT_EQ(t.posX, 512);
    EXPECT_EQ(t.posY, 192);
    EXPECT_EQ(t.posZ, 30);

    // No attributes: the autos stay, the position comes from the text.
    t.ReadXml(root.child("c"));
    EXPECT_EQ(t.auto_x, 0.5f);
    EXPECT_EQ(t.posX, 10);
    EXPECT_EQ(t.posY, 20);
    EXPECT_EQ(t.scaleX, 2);

    // An empty attribute reads as 0.
    t.ReadXml(root.child("b"));
    EXPECT_EQ(t.auto_x, 0);
    EXPECT_EQ(t.posX, 0);
    // The stored auto_y is still 0.25, but without the attribute in this element it isn't applied,
    // and y stays 20 from the text.
    EXPECT_EQ(t.auto_y, 0.25f);
    EXPECT_EQ(t.posY, 20);

    // Too few numbers keep the transform; the attribute still applies.
    t.ReadXml(root.child("d"));
    // 30 and the scale of 1 are left from element b, since three numbers are too few; y is 1 * 768
    // from the attribute.
    EXPECT_EQ(t.posZ, 30);
    EXPECT_EQ(t.scaleX, 1);
    EXPECT_EQ(t.posY, 768);

    // Locale-free reading: a comma ends the number.
    t.ReadXml(root.child("e"));
    EXPECT_EQ(t.auto_x, 1);
    EXPECT_EQ(t.posX, 1024);

    const int w = gScreenWidth;
    // The width is looked up at each read, so the same element now gives 0.5 * 800 = 400.
    gScreenWidth = 800;
    t.ReadXml(root.child("a"));
    EXPECT_EQ(t.posX, 400);
    // Other tests share this global and expect 1024.
    gScreenWidth = w;
}

TEST(Transform, ReadXmlIgnoresCLocale) {
    KAV::test::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "localedef could not build a comma locale";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<a auto_x=\"0.5\">1.5 2.5 0 0 0 0 0 0 0 1 1 1</a>"));
    KS_TRANSFORM3_AUTO t;
    t.ReadXml(doc.child("a"));
    EXPECT_EQ(t.auto_x, 0.5f);
    // The attribute wins over the 1.5 in the text: 0.5 * 1024. There is no auto_y, so y keeps the
    // 2.5.
    EXPECT_EQ(t.posX, 512);
    EXPECT_EQ(t.posY, 2.5f);
    KS_VECTOR2 v;
    ParseVector2("0.25 -1.5", v);
    EXPECT_EQ(v.x, 0.25f);
    EXPECT_EQ(v.y, -1.5f);
    KS_RECTf r;
    // In this locale strtod would read "3,5" as 3.5 and stop at the dot in "0.5", so both kinds of
    // text are needed to show that the parser doesn't follow it.
    ParseRect("0.5 1.5 2.25 3,5", r);
    EXPECT_EQ(r.left, 0.5f);
    EXPECT_EQ(r.right, 2.25f);
    EXPECT_EQ(r.bottom, 3.0f);  // the comma ends the number
}
