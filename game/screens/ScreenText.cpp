/*
 * Prints one text with a shared font by saving its colour, alignment and transform parent,
 * changing them for the call and putting them back.
 */
#include "game/screens/ScreenText.h"

#include <algorithm>

#include "engine/render/Font.h"

void PrintWindowText(KAV::KCFont& font, uint32_t argb, int alignment, float x, float y, const std::wstring& text,
                     float alpha) {
    if (text.empty()) return;
    const uint32_t color = font.color;
    const int align = font.alignment;
    KAV::KS_TRANSFORM3* parent = font.transform.parent;
    // Alpha 0.5 on a colour alpha of 255 gives 127.5, rounded to 128 below.
    const float a = std::clamp(alpha, 0.0f, 1.0f) * float(argb >> 24);
    font.color = (uint32_t(a + 0.5f) << 24) | (argb & 0x00FFFFFFu);
    font.alignment = alignment;
    // Without a parent, x and y are not shifted by another object's transform.
    font.transform.parent = nullptr;
    font.PrintText(x, y, text.c_str());
    font.transform.parent = parent;
    font.alignment = align;
    font.color = color;
}
