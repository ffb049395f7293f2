#pragma once
// What "screen_loading.xml" says of the splashes: their timing, the colour behind them
// and each picture's file and place. Reading it touches no file and no renderer.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/Records.h"

namespace pugi {
class xml_node;
}

struct gcSplashSettings {
    std::string file;  // relative to the resources folder
    KAV::KS_VECTOR2 position;
    bool centred = false;  // "HOT_SPOT" present: the picture's middle on the position
};

struct gcLoaderSettings {
    float timePerSplash = 2.0f;  // seconds; never negative
    float timeFade = 0.2f;       // seconds; never negative
    bool hasBackColor = false;
    uint32_t backColor = 0;  // ARGB
    std::vector<gcSplashSettings> splashes;  // file order; those without "FILE" left out
};

// The root element of "screen_loading.xml"; a null root gives the defaults.
gcLoaderSettings ReadLoaderSettings(const pugi::xml_node& root);
