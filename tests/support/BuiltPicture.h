#pragma once
// A picture of the built interface (Resources/data/share/image/gui NAME.png) as ARGB
// words, and how a frame of it looks drawn over what was on screen, for comparing the
// drawn frame with the art it comes from.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace KAV::test {

struct BuiltPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // rows top to bottom
    uint32_t At(int x, int y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
};

// Null when the file is missing or no PNG.
std::optional<BuiltPicture> ReadBuiltPicture(const std::string& name);

// The colour `top` (with its alpha) blended over the opaque `bottom`, as the renderer blends.
uint32_t Over(uint32_t top, uint32_t bottom);
// The largest difference of the three colour channels.
int ChannelDistance(uint32_t a, uint32_t b);

// A screen rectangle read back with the pixels that were there before, for matching art.
struct ScreenPatch {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> behind;  // without the art
    std::vector<uint32_t> drawn;   // as now drawn
};

// How many of the patch's pixels show the picture's frame (its pixel (frameX + i, frameY + j)
// at patch pixel (i, j)) over what was behind, within `tolerance`, and what was behind
// outside the picture; pixels in `skip` (a mask of the patch, true = not counted) are left
// out. With `reach` r a pixel may lie anywhere between the expected colours of its
// (2r + 1)-square neighbourhood: the screen camera places pictures a fraction of a pixel
// off the pixel grid, so their texels are filtered across neighbours. Without `edges`,
// pixels whose neighbourhood holds both see-through and seen texels are left out.
struct PatchMatch {
    int matched = 0;
    int counted = 0;
    double Share() const { return counted > 0 ? double(matched) / double(counted) : 0.0; }
};
PatchMatch MatchPicture(const ScreenPatch& patch, const BuiltPicture& picture, int frameX, int frameY,
                        int tolerance, const std::vector<bool>* skip = nullptr, int reach = 0,
                        bool edges = true);

// One pixel (i, j) of the patch, as MatchPicture judges it (an edge left out matches).
bool PixelMatches(const ScreenPatch& patch, const BuiltPicture& picture, int frameX, int frameY, int tolerance,
                  int reach, int i, int j, bool edges = true);
// Whether the picture's texels around the patch pixel (i, j) are partly see-through.
bool OnEdge(const BuiltPicture& picture, int frameX, int frameY, int reach, int i, int j);

}  // namespace KAV::test
