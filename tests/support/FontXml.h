/*
 * Turns lists of glyphs and kernings into the text of a font description, all glyphs on page 0.
 * SquareGlyphs makes a plain glyph list that FontXml can take directly.
 */
#pragma once
// Small fonts written as font XML, for the font and GUI tests.
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace KAV::test {

struct GlyphSpec {
    unsigned id;
    int x, y, width, height, xoffset, yoffset, xadvance;
};

struct KerningSpec {
    unsigned first, second;
    int amount;
};

// A whole font description: info, common, chars and kernings.
inline std::string FontXml(const std::vector<GlyphSpec>& glyphs, const std::vector<KerningSpec>& kernings = {},
                           unsigned lineHeight = 20, unsigned scaleW = 256, unsigned scaleH = 128,
                           const std::string& face = "Test Face") {
    // Attributes are quoted with apostrophes and `face` is inserted as it is, so it must hold no
    // apostrophe, & or <.
    std::string xml = "<font><info face='" + face + "' size='20'/><common lineHeight='" + std::to_string(lineHeight) +
                      "' base='16' scaleW='" + std::to_string(scaleW) + "' scaleH='" + std::to_string(scaleH) +
                      "' pages='1'/><chars count='" + std::to_string(glyphs.size()) + "'>";
    // Glyphs keep the order of the list, and a repeated id is written twice.
    for (const GlyphSpec& g : glyphs) {
        xml += "<char id='" + std::to_string(g.id) + "' x='" + std::to_string(g.x) + "' y='" + std::to_string(g.y) +
               "' width='" + std::to_string(g.width) + "' height='" + std::to_string(g.height) + "' xoffset='" +
               std::to_string(g.xoffset) + "' yoffset='" + std::to_string(g.yoffset) + "' xadvance='" +
               std::to_string(g.xadvance) + "' page='0' chnl='15'/>";
    }
    xml += "</chars><kernings count='" + std::to_string(kernings.size()) + "'>";
    for (const KerningSpec& k : kernings) {
        xml += "<kerning first='" + std::to_string(k.first) + "' second='" + std::to_string(k.second) +
               "' amount='" + std::to_string(k.amount) + "'/>";
    }
    return xml + "</kernings></font>";
}

// Glyphs of size x size pixels advancing by `advance`, for every character of `chars`.
inline std::vector<GlyphSpec> SquareGlyphs(const std::wstring& chars, int size, int advance) {
    std::vector<GlyphSpec> glyphs;
    // Every glyph uses the same square at the texture's origin, so only id and advance matter for
    // layout: L"AB" with size 8 and advance 10 gives ids 65 and 66, both 8 x 8, the second
    // starting 10 further on.
    for (wchar_t c : chars) glyphs.push_back({unsigned(c), 0, 0, size, size, 0, 0, advance});
    return glyphs;
}

}  // namespace KAV::test
