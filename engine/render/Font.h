#pragma once
// Bitmap fonts: an atlas texture plus the description of every glyph (rectangle,
// offsets, advance) and of the kerning pairs, in the BMFont XML attribute set. Text is
// laid out into the font's own buffer of quads and handed to the renderer.
#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Render.h"
#include "engine/runtime/Records.h"
#include "engine/runtime/Transform.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class KCFont;

// One character of a font; ids are Unicode code points.
struct KSGlyph {
    KCFont* owner = nullptr;
    unsigned width = 10;  // pixels
    unsigned height = 10;
    int xoffset = 0;  // from the pen (top of the line) to the glyph's upper-left corner
    int yoffset = 0;
    unsigned xadvance = 0;
    float left = 0.0f;  // the glyph's rectangle as fractions of the atlas
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
    // Previous character -> pixels added to the pen before this glyph.
    std::map<unsigned, int> kernings;
};

class KCFont {
public:
    // Quads handed to the renderer in one call: as many as its vertex buffer holds, so
    // that no call overruns it and every index stays far below the 16-bit limit.
    static constexpr int kQuadsPerDraw = KCRender::kVertexCapacity / 4;

    KCFont();
    ~KCFont();
    KCFont(const KCFont&) = delete;
    KCFont& operator=(const KCFont&) = delete;

    // Reads the font XML from the node's first element ("info", "common", "chars",
    // "kernings") and reserves room for `capacity` characters. False for a null node or
    // texture; the texture is not owned.
    bool Load(const pugi::xml_node& node, KSTextureRecord* texture, unsigned capacity);
    // Room for n characters of formatted text (n + 1 quads).
    void Reserve(unsigned n);
    // Formats with the engine's wide formatter and draws at (x, y) by the alignment.
    // Draws nothing when the font is not loaded, the text is empty or it does not fit
    // the reserved room.
    void Print(float x, float y, const wchar_t* format, ...);
    void VPrint(float x, float y, const wchar_t* format, va_list args);
    // The same for text that is no format: "100%" draws all four characters.
    void PrintText(float x, float y, const wchar_t* text);
    // Sum of the advances up to the first newline or the end; unknown characters and
    // kerning count 0. 0 for a font that is not loaded.
    unsigned LineWidth(const wchar_t* text) const;
    unsigned LineWidth(const std::wstring& text) const { return LineWidth(text.c_str()); }
    // Deletes the glyphs; colour and alignment back to their defaults, not loaded.
    void Clear();

    const KSGlyph* FindGlyph(unsigned id) const;
    // Characters the text buffer holds (the formatter's room is one more).
    unsigned Capacity() const { return text.empty() ? 0u : unsigned(text.size() - 1); }

    std::string face;
    unsigned lineHeight = 0;
    unsigned base = 0;  // read, not used
    unsigned scaleW = 0;
    unsigned scaleH = 0;
    KSTextureRecord* texture = nullptr;
    std::map<unsigned, std::unique_ptr<KSGlyph>> glyphs;
    uint8_t loaded = 0;
    uint32_t color = 0xFFFFFFFF;  // ARGB
    int alignment = HS_MID;
    KSRenderState renderState{kMeshRenderState};
    KS_TRANSFORM3 transform;  // its position is set by each Print; owners may give it a parent
    std::vector<KSVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<wchar_t> text;  // the formatting buffer
    int quadCount = 0;          // quads the last Print emitted

private:
    // Lays out the first n characters of the buffer and draws them at (x, y).
    void DrawBuffer(float x, float y, int n);
    float AlignX(const wchar_t* line) const;
    float AlignY(const wchar_t* text, int length) const;
};

}  // namespace KAV
