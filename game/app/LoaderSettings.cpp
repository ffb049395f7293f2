#include "game/app/LoaderSettings.h"

#include <cmath>
#include <pugixml.hpp>

#include "engine/runtime/TextConvert.h"

using namespace KAV;

namespace {

// Present but empty reads 0; a time that is negative, infinite or not a number as well,
// since it would hold a splash forever or run its fade backwards.
float ReadSeconds(const pugi::xml_node& node, const char* name, float absent) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return absent;
    const float value = ReadFloat(attribute.value());
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

// Four whole numbers a r g b, each in 0..255; anything else is no colour at all.
bool ReadColor(const std::string& text, uint32_t& argb) {
    const std::vector<std::string> pieces = SplitString(text, ' ');
    std::vector<int> channels;
    for (const std::string& piece : pieces) {
        if (piece.empty()) continue;
        int value = 0;
        for (char c : piece) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
            if (value > 255) return false;
        }
        channels.push_back(value);
    }
    if (channels.size() != 4) return false;
    argb = (uint32_t(channels[0]) << 24) | (uint32_t(channels[1]) << 16) | (uint32_t(channels[2]) << 8) |
           uint32_t(channels[3]);
    return true;
}

// "x y"; a lone number is x with y 0.
KS_VECTOR2 ReadPosition(const std::string& text) {
    KS_VECTOR2 position;
    std::vector<std::string> numbers;
    for (const std::string& piece : SplitString(text, ' '))
        if (!piece.empty()) numbers.push_back(piece);
    if (!numbers.empty()) position.x = ReadFloat(numbers[0]);
    if (numbers.size() > 1) position.y = ReadFloat(numbers[1]);
    if (!std::isfinite(position.x)) position.x = 0.0f;
    if (!std::isfinite(position.y)) position.y = 0.0f;
    return position;
}

}  // namespace

gcLoaderSettings ReadLoaderSettings(const pugi::xml_node& root) {
    gcLoaderSettings settings;
    const pugi::xml_node splashes = root.child("splashes");
    if (!splashes) return settings;
    settings.timePerSplash = ReadSeconds(splashes, "time_per_splash", settings.timePerSplash);
    settings.timeFade = ReadSeconds(splashes, "time_fade", settings.timeFade);
    if (const pugi::xml_attribute back = splashes.attribute("back_color"))
        settings.hasBackColor = ReadColor(back.value(), settings.backColor);
    for (const pugi::xml_node& element : splashes.children()) {
        if (element.type() != pugi::node_element) continue;
        const pugi::xml_node file = element.child("FILE");
        if (!file) continue;
        gcSplashSettings splash;
        splash.file = file.text().get();
        splash.position = ReadPosition(element.child("POS").text().get());
        splash.centred = bool(element.child("HOT_SPOT"));
        settings.splashes.push_back(std::move(splash));
    }
    return settings;
}
