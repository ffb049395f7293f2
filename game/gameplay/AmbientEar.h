#pragma once
// A clue strip along one side of the board: a repeating background with a stick on
// every line between cells and a block stick in the middle of every block shift.
#include <cstdint>

#include "engine/render/Sprite.h"
#include "engine/runtime/Transform.h"

namespace pugi {
class xml_node;
}

// The sprite's texture repeated over its size, counted in whole pixels.
void RepeatTexture(KAV::G_SPRITE& sprite);

class gcAmbientEar {
public:
    gcAmbientEar();
    gcAmbientEar(const gcAmbientEar&) = delete;
    gcAmbientEar& operator=(const gcAmbientEar&) = delete;

    // The geometry across its lines, and the sprites from the optional children
    // "background", "stick" and "stickBlock"; false without "size".
    bool Load(const pugi::xml_node& element, int32_t shift, int32_t cellSize, int32_t lineCount, int32_t block);
    // The background length x thickness with its texture repeated.
    void SetLength(float length, float thickness);
    void AcquireTextures();
    void ReleaseTextures();
    // Background, then the sticks along the strip's own x axis.
    void Draw();

    KAV::KS_TRANSFORM3 transform;  // the strip's corner; its x axis runs along the lines
    float halfShift = 0.0f;
    int32_t cellSize = 0;
    int32_t lines = 0;
    int32_t blockSize = 0;
    int32_t size = 0;  // "size": the thickness
    KAV::G_SPRITE background;  // HS_DL
    KAV::G_SPRITE stick;       // HS_MD
    KAV::G_SPRITE stickBlock;  // HS_MD
};
