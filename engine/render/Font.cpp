/*
 * Turns a font description into a table of glyphs and lays text out as textured quads. Load fills
 * the table and then calls Reserve, which sizes the vertex, index and character buffers together;
 * printing depends on both. Print and VPrint format into the character buffer, PrintText copies
 * into it, and both paths lead to DrawBuffer, which walks the text with a pen, writes four
 * vertices per drawn glyph and sends them to the renderer in pieces. The buffers are shared, so a
 * new text overwrites the one before.
 */
#include "engine/render/Font.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cwchar>

#include "engine/runtime/Matrix.h"
#include "engine/runtime/TransformMath.h"
#include "engine/runtime/WideFormat.h"

namespace KAV {

namespace {

// Decimal only, as the format says; anything missing or unreadable is 0.
template <class T>
T ReadNumber(const pugi::xml_node& node, const char* name) {
    // A missing attribute gives an empty string, which from_chars rejects, so it reads as 0.
    // Parsing stops at the first character that is no digit: "12px" gives 12, while "-3" read as
    // unsigned gives 0.
    const char* text = node.attribute(name).value();
    T value = 0;
    const char* end = text + std::strlen(text);
    if (std::from_chars(text, end, value).ec != std::errc()) return 0;
    return value;
}

// 0 for an atlas without a size rather than an infinite coordinate.
float Fraction(unsigned value, unsigned scale) { return scale == 0 ? 0.0f : float(value) / float(scale); }

}  // namespace

KCFont::KCFont() = default;

KCFont::~KCFont() { Clear(); }

void KCFont::Clear() {
    glyphs.clear();
    color = 0xFFFFFFFF;
    alignment = HS_MID;
    loaded = 0;
}

bool KCFont::Load(const pugi::xml_node& node, KSTextureRecord* atlas, unsigned capacity) {
    // Checked before Clear, so a refused call leaves an already loaded font as it was.
    if (!node || atlas == nullptr) return false;
    Clear();
    texture = atlas;
    const pugi::xml_node root =
        node.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });

    face = root.child("info").attribute("face").value();
    const pugi::xml_node common = root.child("common");
    lineHeight = ReadNumber<unsigned>(common, "lineHeight");
    base = ReadNumber<unsigned>(common, "base");
    scaleW = ReadNumber<unsigned>(common, "scaleW");
    scaleH = ReadNumber<unsigned>(common, "scaleH");

    for (const pugi::xml_node c : root.child("chars").children()) {
        if (c.type() != pugi::node_element) continue;
        const unsigned id = ReadNumber<unsigned>(c, "id");
        if (glyphs.count(id) != 0) continue;  // the first of a repeated id stays
        auto glyph = std::make_unique<KSGlyph>();
        glyph->owner = this;
        const unsigned x = ReadNumber<unsigned>(c, "x");
        const unsigned y = ReadNumber<unsigned>(c, "y");
        glyph->width = ReadNumber<unsigned>(c, "width");
        glyph->height = ReadNumber<unsigned>(c, "height");
        glyph->xoffset = ReadNumber<int>(c, "xoffset");
        glyph->yoffset = ReadNumber<int>(c, "yoffset");
        glyph->xadvance = ReadNumber<unsigned>(c, "xadvance");
        // The edges become fractions of the atlas, which is why scaleW and scaleH are read first:
        // x 64 and width 32 in an atlas 256 wide give left 0.25 and right 0.375.
        glyph->left = Fraction(x, scaleW);
        glyph->top = Fraction(y, scaleH);
        glyph->right = Fraction(x + glyph->width, scaleW);
        glyph->bottom = Fraction(y + glyph->height, scaleH);
        glyphs.emplace(id, std::move(glyph));
    }

    for (const pugi::xml_node k : root.child("kernings").children()) {
        if (k.type() != pugi::node_element) continue;
        // A pair is stored with its second glyph under the first character's id, because
        // DrawBuffer knows the previous character when it reaches the second. The glyphs must
        // therefore exist already; a pair whose second glyph is unknown is dropped, and a repeated
        // pair keeps its last amount.
        auto it = glyphs.find(ReadNumber<unsigned>(k, "second"));
        if (it == glyphs.end()) continue;
        it->second->kernings[ReadNumber<unsigned>(k, "first")] = ReadNumber<int>(k, "amount");
    }

    Reserve(capacity);
    loaded = 1;
    return true;
}

void KCFont::Reserve(unsigned n) {
    // One entry more than n leaves room for the terminating zero in text. A character yields at
    // most one quad, so text that fits the buffer also fits the vertices.
    const size_t quads = size_t(n) + 1;
    vertices.assign(quads * 4, KSVertex{});
    indices.resize(quads * 6);
    // Each renderer call starts its indices at 0, so the pattern restarts with every
    // group of kQuadsPerDraw quads.
    for (size_t i = 0; i < quads; ++i) {
        const uint16_t first = uint16_t((i % kQuadsPerDraw) * 4);
        uint16_t* out = &indices[i * 6];
        out[0] = first;
        out[1] = uint16_t(first + 1);
        out[2] = uint16_t(first + 2);
        out[3] = first;
        out[4] = uint16_t(first + 2);
        out[5] = uint16_t(first + 3);
    }
    text.assign(quads, L'\0');
}

const KSGlyph* KCFont::FindGlyph(unsigned id) const {
    auto it = glyphs.find(id);
    return it == glyphs.end() ? nullptr : it->second.get();
}

unsigned KCFont::LineWidth(const wchar_t* line) const {
    if (!loaded || line == nullptr) return 0;
    unsigned width = 0;
    for (const wchar_t* p = line; *p != 0 && *p != L'\n'; ++p) {
        if (const KSGlyph* glyph = FindGlyph(unsigned(*p))) width += glyph->xadvance;
    }
    return width;
}

float KCFont::AlignX(const wchar_t* line) const {
    const float w = float(LineWidth(line));
    switch (alignment) {
        case HS_MU: case HS_MID: case HS_MD: return -w / 2.0f;
        case HS_UR: case HS_MR: case HS_DR: return -w;
        default: return 0.0f;
    }
}

float KCFont::AlignY(const wchar_t* all, int length) const {
    // A trailing newline counts as one more line. Three lines of height 20 make h 60, so the first
    // line starts at -30 when centred and at -60 when bottom aligned.
    const int lines = 1 + int(std::count(all, all + length, L'\n'));
    const float h = float(lineHeight) * float(lines);
    switch (alignment) {
        case HS_ML: case HS_MID: case HS_MR: return -h / 2.0f;
        case HS_DL: case HS_MD: case HS_DR: return -h;
        default: return 0.0f;
    }
}

void KCFont::Print(float x, float y, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    VPrint(x, y, format, args);
    va_end(args);
}

void KCFont::VPrint(float x, float y, const wchar_t* format, va_list args) {
    quadCount = 0;
    if (!loaded || text.empty() || format == nullptr) return;
    DrawBuffer(x, y, VSPrintfW(text.data(), text.size(), format, args));
}

void KCFont::PrintText(float x, float y, const wchar_t* line) {
    quadCount = 0;
    if (!loaded || text.empty() || line == nullptr) return;
    // Whole or not at all, as with formatted text that does not fit; the buffer keeps
    // what fitted, as the formatter leaves it.
    const size_t length = std::wcslen(line);
    const size_t copied = std::min(length, text.size() - 1);
    std::copy(line, line + copied, text.data());
    text[copied] = 0;
    if (copied < length) return;
    DrawBuffer(x, y, int(copied));
}

void KCFont::DrawBuffer(float x, float y, int n) {
    quadCount = 0;
    if (n <= 0) return;
    const wchar_t* chars = text.data();

    float penX = AlignX(chars);
    float penY = AlignY(chars, n);
    unsigned previous = 0;  // kept across newlines
    int quads = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned code = unsigned(chars[i]);
        if (code == L'\n') {
            penY += float(lineHeight);
            // Each line is aligned by its own width. After a final newline this points at the
            // terminating zero, which gives width 0.
            penX = AlignX(chars + i + 1);
            continue;
        }
        const KSGlyph* glyph = FindGlyph(code);
        // An unknown character takes no space and leaves previous alone, so the glyphs around it
        // are kerned as neighbours.
        if (glyph == nullptr) continue;
        auto kerning = glyph->kernings.find(previous);
        if (kerning != glyph->kernings.end()) penX += float(kerning->second);
        previous = code;

        // With the pen at 10, kerning -2, xoffset 1, width 8 and xadvance 9 the quad spans 9 to 17
        // and the pen moves on to 17; the offset shifts the quad but not the pen.
        const float left = penX + float(glyph->xoffset);
        const float top = penY + float(glyph->yoffset);
        const float right = left + float(glyph->width);
        const float bottom = top + float(glyph->height);
        KSVertex* v = &vertices[size_t(quads) * 4];
        v[0].x = left;  v[0].y = top;    v[0].u = glyph->left;  v[0].v = glyph->top;
        v[1].x = right; v[1].y = top;    v[1].u = glyph->right; v[1].v = glyph->top;
        v[2].x = right; v[2].y = bottom; v[2].u = glyph->right; v[2].v = glyph->bottom;
        v[3].x = left;  v[3].y = bottom; v[3].u = glyph->left;  v[3].v = glyph->bottom;
        for (int k = 0; k < 4; ++k) {
            v[k].z = 0.0f;
            v[k].color = color;
        }
        penX += float(glyph->xadvance);
        ++quads;
    }
    quadCount = quads;
    if (quads == 0) return;
    transform.posX = x;
    transform.posY = y;
    transform.posZ = 0.0f;
    if (gRender == nullptr) return;
    MatrixIdentity(gRender->modelMatrix);
    TransformToMatrix(gRender->modelMatrix, GetWorldTransform(transform));
    // Long text goes in pieces the renderer's buffers hold; the index pattern repeats
    // for every piece (see Reserve).
    for (int first = 0; first < quads; first += kQuadsPerDraw) {
        // The last piece takes the remainder: kQuadsPerDraw + 5 quads make a second call with 20
        // vertices and 30 indices.
        const int count = std::min(kQuadsPerDraw, quads - first);
        gRender->DrawTriangles(&vertices[size_t(first) * 4], texture, &renderState, count * 4,
                               &indices[size_t(first) * 6], count * 6);
    }
}

}  // namespace KAV
