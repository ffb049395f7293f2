/*
 * Translates anchor names, platform letters and colours between their text or float form and the
 * compact codes used elsewhere; the functions share no changing state.
 */
#include "engine/runtime/Records.h"

#include <cmath>

namespace KAV {

int HotSpotFromName(const std::string& name) {
    static const char* const kNames[] = {"HS_UL",  "HS_MU", "HS_UR", "HS_ML", "HS_MID",
                                         "HS_MR", "HS_DL", "HS_MD", "HS_DR"};
    // The index in kNames is the code returned, so the list must keep the order of the HotSpot
    // values.
    for (int code = 0; code < 9; ++code) {
        if (name == kNames[code]) return code;
    }
    return HS_MID;
}

int PlatformFromName(const std::string& name) {
    if (name.empty()) return 0;
    switch (name[0]) {
        case 'O': case 'o': return 1;
        case 'I': case 'i': return 2;
        case 'A': case 'a': return 3;
        default: return 0;
    }
}

namespace {

uint32_t ChannelByte(float c) {
    if (std::isnan(c)) return 0;  // a broken channel must not reach the int conversion
    if (c >= 1.0f) return 255;
    if (c <= 0.0f) return 0;
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The tests above keep the
    // result within 0..255.
    return uint32_t(int(c * 255.0f + 0.5f));
}

}  // namespace

uint32_t ColorToARGB(const KS_COLORf& color) {
    return (ChannelByte(color.a) << 24) | (ChannelByte(color.r) << 16) |
           (ChannelByte(color.g) << 8) | ChannelByte(color.b);
}

KS_COLORf ColorFromARGB(uint32_t argb) {
    const KS_COLOR bytes = KS_COLOR::FromARGB(argb);
    return {float(bytes.r) / 255.0f, float(bytes.g) / 255.0f, float(bytes.b) / 255.0f, float(bytes.a) / 255.0f};
}

}  // namespace KAV
