/*
 * Lays out and draws text with a bitmap font described by an XML element. Read fills the glyph
 * table and points the single quad at the texture; every glyph is then drawn as a part of that
 * quad. DrawText walks the string, keeps the pen and the line number and asks the alignment
 * methods for offsets, while Print and VPrint format into printBuffer and hand it to DrawText.
 * Positions are worked out in doubles and clamped when they become ints.
 */
#include "engine/gui/GuiFont.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/render/Quad.h"
#include "engine/render/Render.h"
#include "engine/runtime/WideFormat.h"

namespace KAV {

namespace {

// Decimal; missing or unreadable is 0.
int ReadNumber(const pugi::xml_node& node, const char* name) {
    // pugixml gives an empty string, not null, for a missing attribute, so the length can be taken
    // without a test.
    const char* text = node.attribute(name).value();
    int value = 0;
    // Reading stops at the first character that is no digit, so "12px" gives 12; a number too
    // large for an int gives 0.
    if (std::from_chars(text, text + std::strlen(text), value).ec != std::errc()) return 0;
    return value;
}

// 0 for a texture without a size rather than an infinite coordinate.
float Fraction(double value, float size) { return size > 0.0f ? float(value / double(size)) : 0.0f; }

// Huge advances must not wrap an int.
int ClampToInt(double value) {
    // Written as a negated comparison so that NaN is caught here as well; converting it, or a
    // value out of range, to int is undefined.
    if (!(value > double(INT_MIN))) return INT_MIN;
    if (value > double(INT_MAX)) return INT_MAX;
    return int(value);
}

int CountLines(const wchar_t* text) {
    // Null or empty text still counts as one line, and a newline at the end adds another: "a\nb"
    // is 2.
    int lines = 1;
    for (const wchar_t* p = text; p != nullptr && *p != 0; ++p)
        if (*p == L'\n') ++lines;
    return lines;
}

}  // namespace

KCGuiFont::KCGuiFont(const pugi::xml_node& element, KSTextureRecord* texture) : quad(new KC_QUAD()) {
    quad->SetTransform(nullptr);
    Read(element, texture);
    letterSpacing = 0;
    lineSpacing = 0;
}

KCGuiFont::~KCGuiFont() { delete quad; }

int KCGuiFont::Read(const pugi::xml_node& element, KSTextureRecord* texture) {
    lineHeight = ReadNumber(element.child("common"), "lineHeight");
    letterSpacing = 0;

    textureWidth = texture != nullptr ? float(texture->width) : 0.0f;
    textureHeight = texture != nullptr ? float(texture->height) : 0.0f;
    // The whole texture, as SetFrame shows it, but on the quad's own transform.
    quad->KC_MESH::SetTexture(texture);
    quad->rotated = 0;
    quad->uvLeft = 0.0f;
    quad->uvTop = 0.0f;
    quad->uvRight = 1.0f;
    quad->uvBottom = 1.0f;
    quad->SetQuadSize(textureWidth, textureHeight);
    quad->SetQuadUV(0.0f, 0.0f, 1.0f, 1.0f);
    quad->SetColor(0xFFFFFFFF);

    textInset = 0;
    // Emptied first, so reading a second font leaves no glyphs of the first behind.
    glyphs.clear();
    glyphCount = 0;
    for (const pugi::xml_node c : element.child("chars").children()) {
        if (c.type() != pugi::node_element) continue;
        auto glyph = std::make_unique<KSGuiGlyph>();
        glyph->code = ReadNumber(c, "id");
        const int x = ReadNumber(c, "x");
        const int y = ReadNumber(c, "y");
        glyph->width = ReadNumber(c, "width");
        glyph->height = ReadNumber(c, "height");
        glyph->xoffset = ReadNumber(c, "xoffset");
        glyph->yoffset = ReadNumber(c, "yoffset");
        glyph->xadvance = ReadNumber(c, "xadvance");
        // Rectangles are kept as fractions of the texture: x 64 and width 16 on a texture 256 wide
        // give left 0.25 and right 0.3125.
        glyph->left = Fraction(x, textureWidth);
        glyph->top = Fraction(y, textureHeight);
        // In doubles: a position and a size at the ends of an int still add up.
        glyph->right = Fraction(double(x) + double(glyph->width), textureWidth);
        glyph->bottom = Fraction(double(y) + double(glyph->height), textureHeight);
        const int code = glyph->code;
        glyphs[code] = std::move(glyph);  // a repeated code replaces the earlier one
        // Counts elements read, not table entries, so a repeated code makes it larger than the
        // table.
        ++glyphCount;
    }
    // On failure the texture and line height are already replaced, while the inset stays 0 and the
    // alignment is left as it was.
    if (glyphCount == 0) return -1;
    textInset = kTextInset;
    alignment = 0;
    return 1;
}

const KSGuiGlyph* KCGuiFont::FindGlyph(int code) const {
    auto it = glyphs.find(code);
    return it == glyphs.end() ? nullptr : it->second.get();
}

int KCGuiFont::Advance(int code) const {
    const KSGuiGlyph* glyph = FindGlyph(code);
    return glyph != nullptr ? glyph->xadvance : 0;
}

int KCGuiFont::DrawGlyph(int code, int x, int y) {
    const KSGuiGlyph* glyph = FindGlyph(code);
    if (glyph == nullptr) glyph = FindGlyph('?');
    if (glyph == nullptr) return 0;
    const float scaleY = quad->transform != nullptr ? quad->transform->scaleY : 1.0f;
    // The quad's fractions are of the whole texture, which it shows as its rectangle.
    quad->DrawPart(float(x) + float(glyph->xoffset), float(y) + float(glyph->yoffset) * scaleY, glyph->left,
                   glyph->top, glyph->right, glyph->bottom, float(glyph->width), float(glyph->height));
    // The advance is returned unscaled; DrawText adds the letter spacing and applies the scale.
    return glyph->xadvance;
}

int KCGuiFont::LineWidth(const wchar_t* text) const {
    if (text == nullptr) return 0;
    const double scaleX = quad->transform != nullptr ? quad->transform->scaleX : 1.0;
    double width = 0.0;
    // Stopping at a newline lets a caller measure any line by passing a pointer to its start.
    for (const wchar_t* p = text; *p != 0 && *p != L'\n'; ++p) {
        const KSGuiGlyph* glyph = FindGlyph(int(*p));
        if (glyph == nullptr || glyph->xadvance < 1) continue;
        // The sum is cut to a whole number after each glyph: two advances of 7 at scale 1.5 with
        // no spacing give 10, then 20, not 21.
        width = std::trunc((double(glyph->xadvance) + letterSpacing) * scaleX + width);
    }
    return ClampToInt(width);
}

int KCGuiFont::AlignOffsetX(const wchar_t* text) const {
    const int lw = LineWidth(text);
    switch (alignment % 3) {
        case 1: return -(lw / 2);
        // Negating INT_MIN would overflow, so it becomes the largest int.
        case 2: return lw == INT_MIN ? INT_MAX : -lw;
        default: return 0;
    }
}

int KCGuiFont::AlignOffsetY(const wchar_t* text) const {
    // The whole text is counted, so the block shifts as one. Two lines of height 20 make h 40, and
    // alignments 3 to 5 move it by -20.
    const double h = double(CountLines(text)) * double(lineHeight);
    switch (alignment) {
        case 1: return ClampToInt(std::trunc(h / 2.0));
        case 3: case 4: case 5: return ClampToInt(std::trunc(h * -0.5));
        case 6: case 7: case 8: return ClampToInt(std::trunc(h / 2.0) - 1.0);
        default: return 0;
    }
}

void KCGuiFont::DrawText(int x, int y, const wchar_t* text) {
    if (text == nullptr) return;
    const double scaleX = quad->transform != nullptr ? quad->transform->scaleX : 1.0;
    int ox = AlignOffsetX(text);
    const int oy = AlignOffsetY(text);
    double pen = 0.0;
    int line = 0;
    for (const wchar_t* p = text; *p != 0; ++p) {
        if (*p == L'\n') {
            ++line;
            pen = 0.0;
            // Each line is aligned by its own width. After a final newline this points at the
            // terminator, which measures 0.
            ox = AlignOffsetX(p + 1);
            continue;
        }
        // Only the drawn position is cut, not the pen, so fractions are not lost from glyph to
        // glyph: advances of 7 at scale 1.5 put the pen at 10.5 and 21, drawn at 10 and 21.
        const int gx = ClampToInt(std::trunc(double(x) + pen + double(ox)));
        const int gy = ClampToInt(double(oy) + double(lineHeight + lineSpacing) * line + double(y));
        const int a = DrawGlyph(int(*p), gx, gy);
        // A character with no advance adds no letter spacing either, so one that cannot be drawn
        // leaves no gap.
        if (a != 0) pen += (double(a) + letterSpacing) * scaleX;
    }
}

void KCGuiFont::Print(float x, float y, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    VPrint(x, y, format, args);
    va_end(args);
}

void KCGuiFont::VPrint(float x, float y, const wchar_t* format, va_list args) {
    if (format == nullptr) return;
    // This uses up args; the caller still has to end the list, as Print does.
    const int n = VSPrintfW(printBuffer, size_t(printCapacity), format, args);
    if (n <= 0) return;
    // The position is cut toward zero, so -3.7 becomes -3.
    DrawText(int(std::trunc(x)), int(std::trunc(y)), printBuffer);
}

}  // namespace KAV
