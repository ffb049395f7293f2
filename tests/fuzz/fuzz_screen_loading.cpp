// Any bytes as "screen_loading.xml": the reader never crashes, and what it gives is safe
// to run a loading screen with (times finite and not negative, positions finite).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <pugixml.hpp>

#include "game/app/LoaderSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pugi::xml_document document;
    document.load_buffer(data, size);
    const gcLoaderSettings settings = ReadLoaderSettings(document.document_element());
    if (!std::isfinite(settings.timePerSplash) || settings.timePerSplash < 0.0f) std::abort();
    if (!std::isfinite(settings.timeFade) || settings.timeFade < 0.0f) std::abort();
    for (const gcSplashSettings& splash : settings.splashes)
        if (!std::isfinite(splash.position.x) || !std::isfinite(splash.position.y)) std::abort();
    if (!settings.hasBackColor && settings.backColor != 0) std::abort();
    return 0;
}
