/*
 * Fills a font reference from XML attributes and looks the font up by name in the given list.
 */
#include "engine/render/FontStyle.h"

#include <pugixml.hpp>

#include "engine/render/FontList.h"
#include "engine/runtime/TextForms.h"

namespace KAV {

bool KCFontStyle::ReadXml(const pugi::xml_node& element, const KCFontList* list) {
    if (!element || list == nullptr) return false;
    const pugi::xml_attribute name = element.attribute("fntName");
    if (!name) return false;
    fontName = name.value();
    if (const pugi::xml_attribute c = element.attribute("fntColor")) color = ColorFromHex(c.value());
    if (const pugi::xml_attribute h = element.attribute("fntHotSpot")) hotSpot = HotSpotFromName(h.value());
    // The list keeps ownership of the font; name, colour and alignment stay stored even when it is
    // not found.
    font = list->Find(fontName);
    return font != nullptr;
}

}  // namespace KAV
