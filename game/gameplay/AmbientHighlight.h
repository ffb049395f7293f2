#pragma once
// The row and column bars through the selected cell, shown while a cell is selected or
// hovered and hidden when the selection resets or the cursor leaves the board.
#include <cstdint>

#include "engine/objects/MessageBus.h"
#include "engine/render/Sprite.h"
#include "game/gameplay/Element.h"

namespace pugi {
class xml_node;
}

class gcAmbientHighlight : public KAV::gListener {
public:
    // Joins the services' bus once: 15 shows, 16 and 10 hide.
    gcAmbientHighlight();
    gcAmbientHighlight(const gcAmbientHighlight&) = delete;
    gcAmbientHighlight& operator=(const gcAmbientHighlight&) = delete;

    // "vertical" and "horisontal" texture names and "shift" (two integers), all
    // required.
    bool Load(const pugi::xml_node& element);
    // The horizontal bar board width x cell height, the vertical one cell width x board
    // height, their textures repeated.
    void Layout();
    void AcquireTextures();
    void ReleaseTextures();

    void ShowAt(gcElement* cell, GEElement::Type tool);
    void Hide();
    void Draw();

    bool shown = false;
    int32_t boardWidth = 0;
    int32_t boardHeight = 0;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t shiftX = 0;  // read, used nowhere
    int32_t shiftY = 0;
    KAV::G_SPRITE horizontal;  // HS_ML
    KAV::G_SPRITE vertical;    // HS_MU

private:
    static void HandleShow(void* highlight, gcElement* cell, GEElement::Type tool);
    static void HandleHide(void* highlight);
};
