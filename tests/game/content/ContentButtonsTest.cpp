// The button strips made from the one template: every kind of assets/buttons/kinds.txt is
// a strip of five frames whose states differ as the template's generator says.
#include "ContentFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the strip kinds from a text table, then samples single pixels of each built PNG and
// compares them with colours computed from the first frame. Kinds() supplies the frame geometry,
// At() reads a pixel, and Lighter() and Darker() give the expected hover and pressed channels. A
// failed ASSERT ends the whole test, so the kinds after it go unchecked.
struct Kind {
  std::string name;
  int width = 0, height = 0, faceX = 0, faceWidth = 0;
};

std::vector<Kind> Kinds() {
  std::vector<Kind> kinds;
  std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/assets/buttons/kinds.txt");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Kind kind;
    // Blank lines fail the extraction and are skipped like # lines.
    if (!(fields >> kind.name) || kind.name[0] == '#') continue;
    fields >> kind.width >> kind.height >> kind.faceX >> kind.faceWidth;
    // A row may leave out the face width; it then stays 0 and becomes the frame width less 4, so
    // 60 gives 56.
    if (kind.faceWidth == 0) kind.faceWidth = kind.width - 4;
    kinds.push_back(kind);
  }
  return kinds;
}

struct Rgba {
  int r, g, b, a;
};

// Pixels are row by row, four bytes each. Nothing checks x and y, so the caller must have
// confirmed the image size first.
Rgba At(const content::Image& image, int x, int y) {
  const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Integer maths, with the 50 rounding to nearest: 100 gives 112 here and 90 in Darker.
int Lighter(int c) { return c + ((255 - c) * 8 + 50) / 100; }
int Darker(int c) { return (c * 90 + 50) / 100; }

TEST(ContentButtons, EveryKindIsFiveFramesNormalLighterLowerAndDarkerTheSameAndGreyHalfSeen) {
  const std::vector<Kind> kinds = Kinds();
  ASSERT_GE(kinds.size(), 4u);
  for (const char* wanted : {"button_strip", "button_teal_strip", "button_cream_strip", "button_icon_strip"})
    EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.name == wanted; })) << wanted;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const auto bytes = content::ReadFile(content::ResourcesDir() + "/data/share/image/gui/" + kind.name + ".png");
    ASSERT_TRUE(bytes) << "not built";
    const auto image = content::DecodeImage(*bytes);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 5 * kind.width);
    ASSERT_EQ(image->height, kind.height);
    const int w = kind.width;
    // The middle of the face, relative to its frame; adding a multiple of w reaches the same point
    // in another frame.
    const int cx = kind.faceX + kind.faceWidth / 2;
    const int cy = 2 + (kind.height - 8) / 2;
    const Rgba normal = At(*image, cx, cy);
    ASSERT_EQ(normal.a, 255);
    // Hover: 8 % toward white.
    const Rgba hover = At(*image, w + cx, cy);
    EXPECT_NEAR(hover.r, Lighter(normal.r), 3);
    EXPECT_NEAR(hover.g, Lighter(normal.g), 3);
    EXPECT_NEAR(hover.b, Lighter(normal.b), 3);
    // Pressed: 10 % toward black, the whole face 3 px lower.
    const Rgba pressed = At(*image, 2 * w + cx, cy + 3);
    EXPECT_NEAR(pressed.r, Darker(normal.r), 3);
    EXPECT_NEAR(pressed.g, Darker(normal.g), 3);
    EXPECT_NEAR(pressed.b, Darker(normal.b), 3);
    // Row 3 is covered in the normal frame but must be empty in the pressed one, which proves the
    // shift.
    EXPECT_GE(At(*image, cx, 3).a, 200);
    EXPECT_EQ(At(*image, 2 * w + cx, 3).a, 0) << "the pressed face does not start lower";
    // The fourth frame is the first.
    for (int y = 0; y < kind.height; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgba a = At(*image, x, y), b = At(*image, 3 * w + x, y);
        ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << "frame 4 differs at " << x << " " << y;
      }
    // Disabled: grey, half seen.
    const Rgba disabled = At(*image, 4 * w + cx, cy);
    EXPECT_NEAR(disabled.a, 128, 3);
    EXPECT_NEAR(disabled.r, disabled.g, 2);
    EXPECT_NEAR(disabled.g, disabled.b, 2);
    // Luma weights summing to 1000, rounded: 200, 100, 50 gives 124.
    const int grey = (normal.r * 299 + normal.g * 587 + normal.b * 114 + 500) / 1000;
    EXPECT_NEAR(disabled.r, grey, 4);
  }
}

}  // namespace
