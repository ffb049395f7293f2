#pragma once
// Small value records shared by the whole engine, and the anchor codes.
#include <cstdint>
#include <string>

namespace KAV {

struct KS_VECTOR2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct KS_VECTOR3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Channels from 0 to 1.
struct KS_COLORf {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// One ARGB word: bytes b, g, r, a in memory order (alpha in the top byte).
struct KS_COLOR {
    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
    uint8_t a = 0;

    uint32_t GetARGB() const {
        return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    }
    static KS_COLOR FromARGB(uint32_t argb) {
        return KS_COLOR{uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
    }
};
static_assert(sizeof(KS_COLOR) == 4);

struct KS_POINT {
    int x = 0;
    int y = 0;
};

// Edges in pixels (or texels), as data files write them: "left top right bottom".
struct KS_RECTf {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Anchor codes of a rectangle: column fx and row fy are 0, 1/2 or 1.
enum HotSpot : int {
    HS_UL = 0,
    HS_MU = 1,
    HS_UR = 2,
    HS_ML = 3,
    HS_MID = 4,
    HS_MR = 5,
    HS_DL = 6,
    HS_MD = 7,
    HS_DR = 8,
};

// The code of an anchor name ("HS_UL" ...); every other name gives HS_MID. Case-sensitive.
int HotSpotFromName(const std::string& name);

// Platform letter of an edition: "O"/"o" 1, "I"/"i" 2, "A"/"a" 3, anything else 0.
int PlatformFromName(const std::string& name);

// Each channel: 255 at >= 1, 0 at <= 0, else int(c * 255 + 0.5).
uint32_t ColorToARGB(const KS_COLORf& color);
// Each byte / 255.
KS_COLORf ColorFromARGB(uint32_t argb);

}  // namespace KAV
