/*
 * Loads a built PNG into ARGB words and judges whether a screen patch shows it. MatchPicture walks
 * the patch and asks PixelMatches about each pixel that is neither masked nor left out as an edge;
 * PixelMatches blends the picture over the patch's old pixels with Over and compares the result
 * with what was drawn. Nothing is kept between calls.
 */
#include "support/BuiltPicture.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>

namespace KAV::test {

std::optional<BuiltPicture> ReadBuiltPicture(const std::string& name) {
    const std::string path = std::string(KAVRO_BINARY_DIR) + "/Resources/data/share/image/gui/" + name + ".png";
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb_image deliver four bytes per pixel whatever the file holds,
    // which the step of i * 4 below relies on; `channels` only receives the file's own count.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (pixels == nullptr) return std::nullopt;
    BuiltPicture picture;
    picture.width = w;
    picture.height = h;
    picture.argb.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < picture.argb.size(); ++i) {
        const stbi_uc* p = pixels + i * 4;
        // The bytes come as R, G, B, A, so alpha moves from last place to the top byte: 10, 20,
        // 30, FF becomes 0xFF102030.
        picture.argb[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
    }
    stbi_image_free(pixels);
    return picture;
}

uint32_t Over(uint32_t top, uint32_t bottom) {
    const uint32_t alpha = top >> 24;
    uint32_t out = 0xFF000000;
    for (int shift : {16, 8, 0}) {
        const uint32_t t = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
        // Adding 127 before dividing rounds to the nearest value instead of down: t = 100, b = 0,
        // alpha = 128 gives 12927 / 255 = 50.
        out |= ((t * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

int ChannelDistance(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {16, 8, 0}) most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

bool OnEdge(const BuiltPicture& picture, int frameX, int frameY, int reach, int i, int j) {
    bool clear = false, seen = false;
    for (int dj = -reach; dj <= reach; ++dj)
        for (int di = -reach; di <= reach; ++di) {
            const int px = frameX + i + di, py = frameY + j + dj;
            const bool inside = px >= 0 && py >= 0 && px < picture.width && py < picture.height;
            // Outside the picture counts as fully see-through, so an opaque picture has edges
            // along its border once `reach` is at least 1. With reach 0 only a half-transparent
            // texel sets both flags.
            const uint32_t alpha = inside ? picture.At(px, py) >> 24 : 0;
            clear = clear || alpha < 0xFF;
            seen = seen || alpha > 0;
        }
    return clear && seen;
}

bool PixelMatches(const ScreenPatch& patch, const BuiltPicture& picture, int frameX, int frameY, int tolerance,
                  int reach, int i, int j, bool edges) {
    if (!edges && OnEdge(picture, frameX, frameY, reach, i, j)) return true;
    // What the pixel (i, j) of the patch shows when the picture lies exactly on the grid.
    auto expected = [&](int x, int y) {
        // Neighbours beyond the patch have no known background, so the nearest patch pixel stands
        // in for them.
        x = std::clamp(x, 0, patch.width - 1);
        y = std::clamp(y, 0, patch.height - 1);
        const uint32_t behind = patch.behind[size_t(y) * size_t(patch.width) + size_t(x)];
        const int px = frameX + x, py = frameY + y;
        const bool inside = px >= 0 && py >= 0 && px < picture.width && py < picture.height;
        return inside ? Over(picture.At(px, py), behind) : behind;
    };
    const uint32_t drawn = patch.drawn[size_t(j) * size_t(patch.width) + size_t(i)];
    for (int shift : {16, 8, 0}) {
        // Each channel gets its own range over the neighbourhood. Expected values from 40 to 90
        // with tolerance 3 accept 37 to 93.
        int low = 255, high = 0;
        for (int dj = -reach; dj <= reach; ++dj)
            for (int di = -reach; di <= reach; ++di) {
                const int c = int((expected(i + di, j + dj) >> shift) & 0xFF);
                low = std::min(low, c);
                high = std::max(high, c);
            }
        const int d = int((drawn >> shift) & 0xFF);
        if (d < low - tolerance || d > high + tolerance) return false;
    }
    return true;
}

PatchMatch MatchPicture(const ScreenPatch& patch, const BuiltPicture& picture, int frameX, int frameY,
                        int tolerance, const std::vector<bool>* skip, int reach, bool edges) {
    PatchMatch match;
    for (int j = 0; j < patch.height; ++j) {
        for (int i = 0; i < patch.width; ++i) {
            // The mask is indexed like the patch, row by row, and needs width * height entries.
            if (skip != nullptr && (*skip)[size_t(j) * size_t(patch.width) + size_t(i)]) continue;
            if (!edges && OnEdge(picture, frameX, frameY, reach, i, j)) continue;
            ++match.counted;
            // Edges were already dropped above when unwanted, so the default `edges` = true avoids
            // testing them twice.
            if (PixelMatches(patch, picture, frameX, frameY, tolerance, reach, i, j)) ++match.matched;
        }
    }
    return match;
}

}  // namespace KAV::test
