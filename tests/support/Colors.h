#pragma once
// Opaque colours as the render fixture writes and reads them (0xAARRGGBB).
#include <cstdint>

namespace KAV::test {

inline constexpr uint32_t kBlack = 0xFF000000;
inline constexpr uint32_t kWhite = 0xFFFFFFFF;
inline constexpr uint32_t kRed = 0xFFFF0000;
inline constexpr uint32_t kGreen = 0xFF00FF00;
inline constexpr uint32_t kBlue = 0xFF0000FF;
inline constexpr uint32_t kYellow = 0xFFFFFF00;
inline constexpr uint32_t kMagenta = 0xFFFF00FF;
inline constexpr uint32_t kCyan = 0xFF00FFFF;

// What RenderFixture::Begin clears the frame to unless told otherwise.
inline constexpr uint32_t kClear = kBlack;

}  // namespace KAV::test
