/*
 * Draws a strip of separators in its own coordinates, leaving the owner to place and turn it
 * through the transform that all three sprites have as parent. Load takes the geometry, SetLength
 * sizes the background, and AcquireTextures must follow before Draw has pictures to show.
 */
#include "game/gameplay/AmbientEar.h"

#include <pugixml.hpp>

#include "engine/render/NinePatch.h"
#include "game/gameplay/WholeNumbers.h"

void RepeatTexture(KAV::G_SPRITE& sprite) {
    KAV::SetTextureAddressing(sprite, KAV::KSRenderState::AddressWrapBoth);
    if (!sprite.HasRealTexture() || sprite.texture->width <= 0 || sprite.texture->height <= 0) return;
    // Coordinates above 1 repeat the picture under wrap addressing: a sprite 300.7 wide over a
    // 64-pixel texture gives 300 / 64 = 4.6875 copies.
    const float u = float(int(sprite.width)) / float(sprite.texture->width);
    const float v = float(int(sprite.height)) / float(sprite.texture->height);
    sprite.SetQuadUV(0.0f, 0.0f, u, v);
}

namespace {

void LoadPart(KAV::G_SPRITE& sprite, const pugi::xml_node& node, int hotSpot, KAV::KS_TRANSFORM3& parent) {
    // Starting from a fresh sprite drops what an earlier Load left, so the hot spot and the parent
    // have to be set again after it.
    sprite = KAV::G_SPRITE();
    if (node) sprite.LoadXml(node);
    sprite.SetHotSpotCode(hotSpot);
    sprite.transform->parent = &parent;
}

// At (x, 0) of the strip; drawn only with its picture (the parts are optional).
void DrawAt(KAV::G_SPRITE& sprite, float x) {
    if (!sprite.HasRealTexture()) return;
    sprite.transform->posX = x;
    sprite.transform->posY = 0.0f;
    sprite.Draw();
}

}  // namespace

gcAmbientEar::gcAmbientEar() {
    LoadPart(background, pugi::xml_node(), KAV::HS_DL, transform);
    LoadPart(stick, pugi::xml_node(), KAV::HS_MD, transform);
    LoadPart(stickBlock, pugi::xml_node(), KAV::HS_MD, transform);
}

bool gcAmbientEar::Load(const pugi::xml_node& element, int32_t shift, int32_t size_, int32_t lineCount,
                        int32_t block) {
    int thickness = 0;
    if (!element) return false;
    const std::vector<std::string> pieces = gcWholeNumbers::Pieces(element.attribute("size").value());
    // The size is read into a local first, so a failed Load leaves the earlier geometry and
    // sprites as they were.
    if (pieces.size() != 1 || !gcWholeNumbers::ReadInt(pieces[0], thickness)) return false;
    size = thickness;
    halfShift = float(shift) * 0.5f;
    cellSize = size_;
    lines = lineCount;
    blockSize = block;
    LoadPart(background, element.child("background"), KAV::HS_DL, transform);
    LoadPart(stick, element.child("stick"), KAV::HS_MD, transform);
    LoadPart(stickBlock, element.child("stickBlock"), KAV::HS_MD, transform);
    return true;
}

void gcAmbientEar::SetLength(float length, float thickness) {
    background.SetSize(length, thickness);
    RepeatTexture(background);
}

void gcAmbientEar::AcquireTextures() {
    background.AcquireTexture();
    stick.AcquireTexture();
    stickBlock.AcquireTexture();
    // The repeat counts need the picture's size.
    RepeatTexture(background);
}

void gcAmbientEar::ReleaseTextures() {
    background.ReleaseTexture();
    stick.ReleaseTexture();
    stickBlock.ReleaseTexture();
}

void gcAmbientEar::Draw() {
    if (background.HasRealTexture()) background.Draw();
    float b = 0.0f;
    // One more step than there are lines, so both outer edges get a stick.
    for (int32_t i = 0; i <= lines; ++i) {
        // The test for 0 keeps the remainder from dividing by zero. With cells of 20, blocks of 5
        // and a shift of -4, the first block stick stands at 2, plain sticks at 24, 44, 64 and 84,
        // and the next block stick at 106: half the shift is applied on each side of it.
        if (i == 0 || (blockSize != 0 && i % blockSize == 0)) {
            b -= halfShift;
            DrawAt(stickBlock, b);
            b -= halfShift;
        } else {
            DrawAt(stick, b);
        }
        b += float(cellSize);
    }
}
