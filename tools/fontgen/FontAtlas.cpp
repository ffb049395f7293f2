/*
 * Renders a TrueType face with stb_truetype into an RGBA atlas and writes it as a PNG plus an XML
 * description. Build works in a fixed order: read the metrics, render each glyph into its own
 * coverage buffer, let Pack find the positions, copy the buffers into the atlas, then gather the
 * kerning. Pack fills in the glyphs' x and y and the atlas size. The two writers only read what
 * Build stored, so they need a successful Build first.
 */
#include "tools/fontgen/FontAtlas.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numeric>

namespace fontgen {

// An empty file reads as success with no bytes; Build then refuses it.
bool ReadFileBytes(const std::string& path, std::vector<unsigned char>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

namespace {

// Walks the name two bytes at a time and keeps only units whose high byte is zero; others are
// dropped, not replaced. A face without such a name record gives an empty string.
std::string FamilyName(const stbtt_fontinfo& info) {
  // Name id 1 (family), Windows Unicode BMP English: UTF-16BE, ASCII is enough for DejaVu.
  int len = 0;
  const char* name = stbtt_GetFontNameString(&info, &len, STBTT_PLATFORM_ID_MICROSOFT,
                                             STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, 1);
  std::string out;
  for (int i = 0; name && i + 1 < len; i += 2)
    if (name[i] == 0 && name[i + 1] > 0) out += name[i + 1];
  return out;
}

struct Rendered {
  AtlasGlyph glyph;
  int index = 0;  // glyph index in the face
  std::vector<uint8_t> coverage;
};

} // namespace

bool FontAtlas::Build(const std::vector<unsigned char>& ttf, const std::vector<uint32_t>& codes,
                      const FontAtlasOptions& options, std::string* error) {
  stbtt_fontinfo info;
  int offset = ttf.empty() ? -1 : stbtt_GetFontOffsetForIndex(ttf.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) {
    if (error) *error = "not a TrueType font";
    return false;
  }
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused
  // too.
  if (!(options.size >= 4.f && options.size <= 256.f)) {
    if (error) *error = "font size out of range (4..256)";
    return false;
  }
  size_ = options.size;
  padding_ = std::max(1, options.padding);
  face_ = options.face.empty() ? FamilyName(info) : options.face;

  const float scale = stbtt_ScaleForMappingEmToPixels(&info, options.size);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  base_ = static_cast<int>(std::lround(ascent * scale));
  // descent is normally negative, so subtracting it adds height: at scale 1/128, ascent 1900,
  // descent -480 and no gap give 2380 / 128 = 18.6, rounded to 19.
  lineHeight_ = static_cast<int>(std::lround((ascent - descent + lineGap) * scale));

  std::vector<Rendered> rendered;
  for (uint32_t code : codes) {
    int index = stbtt_FindGlyphIndex(&info, static_cast<int>(code));
    // stb_truetype returns index 0 for a code point the face does not map; only the space gets
    // past this.
    if (index == 0 && code != 0x20) continue;  // the face lacks it
    Rendered r;
    r.index = index;
    r.glyph.id = code;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    r.glyph.xadvance = static_cast<int>(std::lround(advance * scale));
    // A face without a space still gets one: a quarter em, never the missing-glyph box.
    const bool missingSpace = index == 0;
    if (missingSpace) r.glyph.xadvance = static_cast<int>(std::lround(options.size / 4));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!missingSpace && !stbtt_IsGlyphEmpty(&info, index))
      stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
    r.glyph.width = std::max(0, x1 - x0);
    r.glyph.height = std::max(0, y1 - y0);
    r.glyph.xoffset = x0;
    // y0 counts downwards from the baseline and is negative above it, so with base_ 15 and y0 -11
    // the bitmap starts 4 pixels below the top of the line.
    r.glyph.yoffset = base_ + y0;
    if (r.glyph.width > 0 && r.glyph.height > 0) {
      r.coverage.assign(static_cast<size_t>(r.glyph.width) * r.glyph.height, 0);
      stbtt_MakeGlyphBitmap(&info, r.coverage.data(), r.glyph.width, r.glyph.height,
                            r.glyph.width, scale, scale, index);
    } else {
      r.glyph.width = r.glyph.height = 0;
    }
    rendered.push_back(std::move(r));
  }

  // Same order as rendered, and Pack moves no entries, so index g below means the same glyph in
  // both lists.
  glyphs_.clear();
  for (const Rendered& r : rendered) glyphs_.push_back(r.glyph);

  // Smallest power-of-two atlas, wider than tall, that holds every glyph.
  bool packed = false;
  // The sizes tried are 64x32, 64x64, 128x64, 128x128 and so on up to 4096x4096. The break leaves
  // just the inner loop; packed ends the outer one.
  for (int w = 64; w <= 4096 && !packed; w *= 2)
    for (int h : {w / 2, w})
      if (Pack(w, h)) {
        packed = true;
        break;
      }
  if (!packed) {
    if (error) *error = "glyphs do not fit a 4096 x 4096 atlas";
    return false;
  }

  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  // White is set even where alpha stays 0, so filtered sampling at glyph edges does not blend in
  // black.
  for (size_t i = 0; i < pixels_.size(); i += 4) pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
  for (size_t g = 0; g < rendered.size(); ++g) {
    const AtlasGlyph& placed = glyphs_[g];
    const Rendered& r = rendered[g];
    for (int y = 0; y < placed.height; ++y)
      for (int x = 0; x < placed.width; ++x)
        pixels_[(static_cast<size_t>(placed.y + y) * width_ + placed.x + x) * 4 + 3] =
            r.coverage[static_cast<size_t>(y) * placed.width + x];
  }

  kernings_.clear();
  // Every ordered pair is asked for (the face's kern or GPOS table); pairs that round to
  // nothing at this size are left out.
  for (const Rendered& a : rendered)
    for (const Rendered& b : rendered) {
      int k = stbtt_GetGlyphKernAdvance(&info, a.index, b.index);
      // At scale 1/128 a kern of -150 units becomes -1 pixel, while -40 rounds to 0 and is
      // dropped.
      int amount = static_cast<int>(std::lround(k * scale));
      if (amount != 0) kernings_.push_back({a.glyph.id, b.glyph.id, amount});
    }
  return true;
}

// Returns false at the first glyph that does not fit. A failed attempt may leave some x and y
// changed, but the next one starts over, and width_ and height_ change only on success.
bool FontAtlas::Pack(int width, int height) {
  // Shelf packing, tallest glyphs first; ties by code point so the layout is stable.
  std::vector<size_t> order(glyphs_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (glyphs_[a].height != glyphs_[b].height) return glyphs_[a].height > glyphs_[b].height;
    return glyphs_[a].id < glyphs_[b].id;
  });
  int x = padding_, y = padding_, shelf = 0;
  for (size_t i : order) {
    AtlasGlyph& g = glyphs_[i];
    if (g.width == 0 || g.height == 0) {
      g.x = g.y = 0;
      continue;
    }
    // With width 64, padding 2 and three glyphs 20 wide and 10 tall, the first two go to x 2 and
    // 24. The third would need 46 + 20 + 2 = 68, so it starts a new shelf at x 2, y 2 + 10 + 2 =
    // 14.
    if (x + g.width + padding_ > width) {
      x = padding_;
      y += shelf + padding_;
      shelf = 0;
    }
    // A new shelf does not help a glyph wider than the atlas, hence the separate width test.
    if (g.width + 2 * padding_ > width || y + g.height + padding_ > height) return false;
    g.x = x;
    g.y = y;
    x += g.width + padding_;
    shelf = std::max(shelf, g.height);
  }
  width_ = width;
  height_ = height;
  return true;
}

bool FontAtlas::WritePng(const std::string& path) const {
  return stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4) != 0;
}

bool FontAtlas::WriteXml(const std::string& path, const std::string& pageFile) const {
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  auto font = doc.append_child("font");
  auto info = font.append_child("info");
  info.append_attribute("face") = face_.c_str();
  info.append_attribute("size") = static_cast<int>(std::lround(size_));
  info.append_attribute("unicode") = 1;
  info.append_attribute("padding") =
      (std::to_string(padding_) + "," + std::to_string(padding_) + "," + std::to_string(padding_) +
       "," + std::to_string(padding_)).c_str();
  auto common = font.append_child("common");
  common.append_attribute("lineHeight") = lineHeight_;
  common.append_attribute("base") = base_;
  common.append_attribute("scaleW") = width_;
  common.append_attribute("scaleH") = height_;
  common.append_attribute("pages") = 1;
  common.append_attribute("packed") = 0;
  auto page = font.append_child("pages").append_child("page");
  page.append_attribute("id") = 0;
  page.append_attribute("file") = pageFile.c_str();
  auto chars = font.append_child("chars");
  chars.append_attribute("count") = static_cast<unsigned>(glyphs_.size());
  for (const AtlasGlyph& g : glyphs_) {
    auto c = chars.append_child("char");
    c.append_attribute("id") = g.id;
    c.append_attribute("x") = g.x;
    c.append_attribute("y") = g.y;
    c.append_attribute("width") = g.width;
    c.append_attribute("height") = g.height;
    c.append_attribute("xoffset") = g.xoffset;
    c.append_attribute("yoffset") = g.yoffset;
    c.append_attribute("xadvance") = g.xadvance;
    c.append_attribute("page") = 0;
    c.append_attribute("chnl") = 15;
  }
  auto kernings = font.append_child("kernings");
  kernings.append_attribute("count") = static_cast<unsigned>(kernings_.size());
  for (const AtlasKerning& k : kernings_) {
    auto e = kernings.append_child("kerning");
    e.append_attribute("first") = k.first;
    e.append_attribute("second") = k.second;
    e.append_attribute("amount") = k.amount;
  }
  // The declaration node appended above is still written; the flag only stops pugixml from adding
  // a default one.
  return doc.save_file(path.c_str(), "\t", pugi::format_default | pugi::format_no_declaration,
                       pugi::encoding_utf8);
}

} // namespace fontgen
