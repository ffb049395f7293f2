#pragma once
// A bitmap font made from a TrueType face: one atlas of white glyphs whose alpha is the
// coverage, each glyph's rectangle and metrics, and the kerning pairs between the glyphs.
#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

struct AtlasGlyph {
  uint32_t id = 0;       // Unicode code point
  int x = 0, y = 0;      // top-left corner in the atlas
  int width = 0, height = 0;
  int xoffset = 0, yoffset = 0;  // from the pen position (top of the line) to the bitmap
  int xadvance = 0;
};

struct AtlasKerning {
  uint32_t first = 0, second = 0;
  int amount = 0;
};

struct FontAtlasOptions {
  float size = 16.f;   // em size in pixels
  int padding = 2;     // empty pixels between glyphs and around the border
  std::string face;    // written into "info"; the font's own name when empty
};

class FontAtlas {
public:
  // Renders every code point of the list that the face has (the space always), packs them
  // into the smallest power-of-two atlas that holds them and collects the kerning pairs.
  bool Build(const std::vector<unsigned char>& ttf, const std::vector<uint32_t>& codes,
             const FontAtlasOptions& options, std::string* error);

  bool WritePng(const std::string& path) const;
  bool WriteXml(const std::string& path, const std::string& pageFile) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int LineHeight() const { return lineHeight_; }
  int Base() const { return base_; }
  const std::vector<AtlasGlyph>& Glyphs() const { return glyphs_; }
  const std::vector<AtlasKerning>& Kernings() const { return kernings_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }  // RGBA, row-major

private:
  bool Pack(int width, int height);

  std::string face_;
  float size_ = 0;
  int padding_ = 2;
  int width_ = 0, height_ = 0;
  int lineHeight_ = 0, base_ = 0;
  std::vector<AtlasGlyph> glyphs_;  // sorted by id
  std::vector<AtlasKerning> kernings_;
  std::vector<uint8_t> pixels_;
};

// Reads a whole file; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<unsigned char>* out);

} // namespace fontgen
