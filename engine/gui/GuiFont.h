#pragma once
// The small bitmap font that the line box and the list box carry themselves: a glyph
// table read from a font element, nine alignment anchors and a formatted print into a
// fixed buffer. Every glyph is drawn by re-pointing one quad at its part of the
// texture, so a whole text is drawn with one texture.
#include <cstdarg>
#include <map>
#include <memory>
#include <string>

namespace pugi {
class xml_node;
}

namespace KAV {

class KC_QUAD;
struct KSTextureRecord;

struct KSGuiGlyph {
    int code = 0;
    float left = 0.0f;  // texture fractions of the glyph's rectangle
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    int width = 0;  // pixels
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
};

class KCGuiFont {
public:
    static constexpr int kPrintCapacity = 600;
    static constexpr int kTextInset = 20;

    // Reads the element (a null one gives a font of no glyphs).
    KCGuiFont(const pugi::xml_node& element, KSTextureRecord* texture);
    ~KCGuiFont();
    KCGuiFont(const KCGuiFont&) = delete;
    KCGuiFont& operator=(const KCGuiFont&) = delete;

    // "common" "lineHeight" and the "chars" children; the texture fractions come from
    // the texture's own size. 1, or -1 when no glyph was read (nothing is drawn then).
    int Read(const pugi::xml_node& element, KSTextureRecord* texture);
    // One character (the glyph of "?" for one the font lacks) with its upper-left
    // corner at (x + xoffset, y + yoffset); its advance, 0 when nothing was drawn.
    int DrawGlyph(int code, int x, int y);
    // Pixel width of the first line: advances plus letter spacing, times the quad's
    // scale; characters the font lacks count 0.
    int LineWidth(const wchar_t* text) const;
    int LineWidth(const std::wstring& text) const { return LineWidth(text.c_str()); }
    // Where the text starts relative to the anchor of the current alignment.
    int AlignOffsetX(const wchar_t* text) const;
    int AlignOffsetY(const wchar_t* text) const;
    // A text of one or more lines; each line starts at its own column offset.
    void DrawText(int x, int y, const wchar_t* text);
    // Formats with the engine's formatter into the print buffer and draws the result
    // at (trunc x, trunc y); nothing when it is empty or does not fit.
    void Print(float x, float y, const wchar_t* format, ...);
    void VPrint(float x, float y, const wchar_t* format, va_list args);
    // The character's x advance, 0 when the font has no such glyph.
    int Advance(int code) const;
    const KSGuiGlyph* FindGlyph(int code) const;

    KC_QUAD* quad = nullptr;  // owned; shows the whole texture between glyphs
    int glyphCount = 0;
    int letterSpacing = 0;
    int lineSpacing = 0;
    int lineHeight = 0;
    int textInset = 0;
    std::map<int, std::unique_ptr<KSGuiGlyph>> glyphs;
    wchar_t printBuffer[kPrintCapacity] = {};
    int printCapacity = kPrintCapacity;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    int alignment = 0;  // HotSpot code
};

}  // namespace KAV
