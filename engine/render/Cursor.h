#pragma once
// The sprite drawn as the game cursor, loaded from a small XML file whose first
// element names the texture in its child "file".
#include <string>

#include "engine/render/Sprite.h"

namespace KAV {

class KCCursor {
public:
    KCCursor() = default;
    ~KCCursor();
    KCCursor(const KCCursor&) = delete;
    KCCursor& operator=(const KCCursor&) = delete;

    // False when the resource is missing or is not XML. A missing "file" gives an
    // empty name (the default texture). The texture is not acquired here; the sprite
    // is anchored at its upper-left corner.
    bool LoadXml(const std::string& resourceName);

    bool drawCursor = true;  // the game draws the sprite at the mouse only while set
    G_SPRITE* sprite = nullptr;
};

}  // namespace KAV
