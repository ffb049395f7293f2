#pragma once
// A font of solid glyph blocks for the text widgets' tests: every letter is a red
// block, "|" a narrow blue one and "?" a white one, so the drawn text and the caret can
// be told apart in the frame read back.
#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "support/Colors.h"
#include "support/FontXml.h"
#include "support/GuiFixture.h"

namespace KAV::test {

constexpr uint32_t kGlyphRed = 0xFFFF0000;
constexpr uint32_t kCaretBlue = 0xFF0000FF;
constexpr uint32_t kQuestionWhite = 0xFFFFFFFF;

// Letters: 8 x 10 blocks advancing 10; "|": 2 x 10 advancing 4; "?": 8 x 10 advancing 10.
constexpr int kGlyphWidth = 8;
constexpr int kGlyphAdvance = 10;
constexpr int kGlyphHeight = 10;
constexpr int kLineHeight = 12;

// The glyphs for every character of `letters`, plus "|" and (unless left out) "?".
inline std::vector<GlyphSpec> BlockGlyphs(const std::wstring& letters, bool withQuestion = true) {
    std::vector<GlyphSpec> glyphs;
    for (wchar_t c : letters) glyphs.push_back({unsigned(c), 0, 0, kGlyphWidth, kGlyphHeight, 0, 0, kGlyphAdvance});
    glyphs.push_back({'|', 10, 0, 2, kGlyphHeight, 0, 0, 4});
    if (withQuestion) glyphs.push_back({'?', 20, 0, kGlyphWidth, kGlyphHeight, 0, 0, kGlyphAdvance});
    return glyphs;
}

class GlyphFontTest : public GuiFixture {
protected:
    // The 30 x 10 block texture under `png` and the font XML under `xml`.
    void WriteBlockFont(const std::string& png, const std::string& xml, const std::wstring& letters,
                        bool withQuestion = true) {
        WriteStrip(png, 10, 10, {kGlyphRed, kCaretBlue, kQuestionWhite});
        WriteFile(xml, FontXml(BlockGlyphs(letters, withQuestion), {}, kLineHeight));
    }
};

}  // namespace KAV::test
