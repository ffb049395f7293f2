#pragma once
// Text that a window draws itself with a listed font, as typed (no format), fading with
// the window.
#include <cstdint>
#include <string>

namespace KAV {
class KCFont;
}

// The font is shared: its colour, alignment and placement are restored afterwards. The
// colour's alpha is multiplied by `alpha`.
void PrintWindowText(KAV::KCFont& font, uint32_t argb, int alignment, float x, float y, const std::wstring& text,
                     float alpha);
