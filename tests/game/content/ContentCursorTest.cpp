// The game cursor's picture as built: 24 px square, its tip the top-left pixel, a cream
// arrow with an ink outline, no colour outside ink, cream and the coral accent (and their
// blends at the edges), the drop shadow the only see-through part.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "ContentFiles.h"

namespace {

using Rgb = std::array<double, 3>;

constexpr Rgb kInk = {0x2B, 0x2D, 0x42};
constexpr Rgb kCream = {0xFF, 0xF7, 0xEC};
constexpr Rgb kCoral = {0xFF, 0x8A, 0x5B};

double Distance(const Rgb& a, const Rgb& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// From p to the nearest colour on the straight blend from a to b.
double ToBlend(const Rgb& p, const Rgb& a, const Rgb& b) {
    double dot = 0.0, length = 0.0;
    for (int i = 0; i < 3; ++i) {
        dot += (p[i] - a[i]) * (b[i] - a[i]);
        length += (b[i] - a[i]) * (b[i] - a[i]);
    }
    const double t = std::clamp(dot / length, 0.0, 1.0);
    return Distance(p, {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])});
}

double Luminance(const Rgb& p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

TEST(ContentCursor, TheCursorIsA24PixelCreamArrowOutlinedInInkWithItsTipAtTheTopLeft) {
    const auto bytes = content::ReadFile(content::ResourcesDir() + "/data/share/image/gui/cursor.png");
    ASSERT_TRUE(bytes) << "cursor.png not built";
    const auto image = content::DecodeImage(*bytes);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 24);
    ASSERT_EQ(image->height, 24);
    auto rgb = [&](int x, int y) {
        const uint8_t* p = &image->rgba[(size_t(y) * size_t(image->width) + size_t(x)) * 4];
        return Rgb{double(p[0]), double(p[1]), double(p[2])};
    };

    // The tip: the pointer's own pixel is well seen and ink.
    EXPECT_GE(image->Alpha(0, 0), 128);
    EXPECT_LT(Distance(rgb(0, 0), kInk), 40.0);

    int opaque = 0, cream = 0, ink = 0, coral = 0, stray = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            if (image->Alpha(x, y) < 250) continue;
            ++opaque;
            const Rgb p = rgb(x, y);
            cream += Distance(p, kCream) < 12.0 ? 1 : 0;
            ink += Distance(p, kInk) < 24.0 ? 1 : 0;
            coral += Distance(p, kCoral) < 12.0 ? 1 : 0;
            const double nearest =
                std::min({ToBlend(p, kInk, kCream), ToBlend(p, kInk, kCoral), ToBlend(p, kCoral, kCream)});
            if (nearest > 16.0) {
                ++stray;
                ADD_FAILURE() << "pixel " << x << ", " << y << " is no blend of ink, cream and coral";
            }
        }
    EXPECT_EQ(stray, 0);
    EXPECT_GT(opaque, 24 * 24 / 5) << "the arrow is too small for its picture";
    // The fill is mostly cream; the coral accent is smaller.
    EXPECT_GT(cream, opaque / 6) << "the fill is not cream";
    EXPECT_GT(cream, coral) << "the accent outweighs the fill";
    EXPECT_GT(ink, opaque / 8) << "no ink outline";
    // The left edge is the outline: in each row down the arrow's straight side, the first
    // well-seen pixel is dark.
    for (int y = 1; y < 14; ++y) {
        int x = 0;
        while (x < image->width && image->Alpha(x, y) < 128) ++x;
        ASSERT_LT(x, image->width) << "row " << y << " is empty";
        EXPECT_LT(Luminance(rgb(x, y)), 110.0) << "row " << y << " begins with no outline";
    }
    // Nothing of the arrow spills over the bottom or right edge of the picture.
    for (int i = 0; i < 24; ++i) {
        EXPECT_LT(image->Alpha(i, 23), 128) << "bottom row " << i;
        EXPECT_LT(image->Alpha(23, i), 128) << "right column " << i;
    }
}

}  // namespace
