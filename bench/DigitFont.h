// A font of ten solid digit bars on a white atlas, for the benchmarks that print numbers.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/FontList.h"
#include "engine/render/Render.h"

namespace bench {

inline std::string DigitFontXml() {
    std::string xml = "<font><info face='digits'/><common lineHeight='8' base='8' scaleW='64' scaleH='8'/><chars>";
    for (int d = 0; d < 10; ++d)
        xml += "<char id='" + std::to_string('0' + d) + "' x='" + std::to_string(d * 6) +
               "' y='0' width='5' height='8' xoffset='0' yoffset='0' xadvance='6'/>";
    return xml + "</chars></font>";
}

// Listed as "digits" in the font list; false when it does not load.
inline bool AddDigitFont(KAV::KCRender& render, pugi::xml_document& document, KAV::KCFontList& fonts) {
    std::vector<uint8_t> white(64 * 8 * 4, 0xFF);
    KAV::KSTextureRecord* atlas = render.CreateTextureFromPixels(64, 8, white.data());
    if (!document.load_string(DigitFontXml().c_str())) return false;
    auto font = std::make_unique<KAV::KCFont>();
    if (!font->Load(document, atlas, KAV::KCFontList::kFontCapacity)) return false;
    fonts.fonts["digits"] = std::move(font);
    return true;
}

}  // namespace bench
