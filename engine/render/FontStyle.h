#pragma once
// A reference to a listed font with its colour and alignment, as windows and effects
// write it in their XML: "fntName", "fntColor" (hexadecimal ARGB), "fntHotSpot".
#include <cstdint>
#include <string>

#include "engine/runtime/Records.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class KCFont;
class KCFontList;

class KCFontStyle {
public:
    // False for a null element or list or without "fntName"; otherwise whether the font
    // was found (the pointer is null when not). Colour and alignment change only when
    // their attributes are present; an unknown alignment name gives HS_MID.
    bool ReadXml(const pugi::xml_node& element, const KCFontList* list);

    KCFont* font = nullptr;
    std::string fontName;
    uint32_t color = 0xFFFFFFFF;  // ARGB
    int hotSpot = HS_MID;
};

}  // namespace KAV
