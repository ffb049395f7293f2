/*
 * Keeps two textured bars that follow the selected cell, one along its row and one along its
 * column. The owner fills in the board and cell sizes and each bar's fixed coordinate; bus
 * messages then call ShowAt and Hide, which only change state for the next Draw. Layout runs once
 * the sizes are known and again when the textures arrive.
 */
#include "game/gameplay/AmbientHighlight.h"

#include <pugixml.hpp>

#include "engine/objects/MessageIds.h"
#include "game/gameplay/AmbientEar.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/WholeNumbers.h"

gcAmbientHighlight::gcAmbientHighlight() {
    horizontal.SetHotSpotCode(KAV::HS_ML);
    vertical.SetHotSpotCode(KAV::HS_MU);
    AddHandler(KAV::MSG_SELECTION_CHANGED, this, &gcAmbientHighlight::HandleShow);
    AddHandler(KAV::MSG_SELECTION_RESETTING, this, &gcAmbientHighlight::HandleHide);
    AddHandler(KAV::MSG_CURSOR_OFF_BOARD, this, &gcAmbientHighlight::HandleHide);
    JoinGameplayBus(this, "the line highlight");
}

void gcAmbientHighlight::HandleShow(void* highlight, gcElement* cell, GEElement::Type tool) {
    static_cast<gcAmbientHighlight*>(highlight)->ShowAt(cell, tool);
}

void gcAmbientHighlight::HandleHide(void* highlight) { static_cast<gcAmbientHighlight*>(highlight)->Hide(); }

bool gcAmbientHighlight::Load(const pugi::xml_node& element) {
    if (!element) return false;
    const pugi::xml_attribute v = element.attribute("vertical");
    // The spelling has to match the attribute in the resource; without it Load fails.
    const pugi::xml_attribute h = element.attribute("horisontal");
    const std::vector<std::string> shift = gcWholeNumbers::Pieces(element.attribute("shift").value());
    int sx = 0, sy = 0;
    if (!v || !h || shift.size() != 2 || !gcWholeNumbers::ReadInt(shift[0], sx) ||
        !gcWholeNumbers::ReadInt(shift[1], sy))
        return false;
    // All values are checked by now, so a failed Load changes neither the texture names nor the
    // shift.
    vertical.SetTextureName(v.value());
    horizontal.SetTextureName(h.value());
    shiftX = sx;
    shiftY = sy;
    return true;
}

void gcAmbientHighlight::Layout() {
    horizontal.SetSize(float(boardWidth), float(cellHeight));
    vertical.SetSize(float(cellWidth), float(boardHeight));
    RepeatTexture(horizontal);
    RepeatTexture(vertical);
}

void gcAmbientHighlight::AcquireTextures() {
    horizontal.AcquireTexture();
    vertical.AcquireTexture();
    // The repeat counts come from the texture's own size, so the Layout done before the textures
    // were in could not set them.
    Layout();
}

void gcAmbientHighlight::ReleaseTextures() {
    horizontal.ReleaseTexture();
    vertical.ReleaseTexture();
}

void gcAmbientHighlight::ShowAt(gcElement* cell, GEElement::Type) {
    // A null cell leaves the bars as they were; it does not hide them.
    if (cell == nullptr) return;
    shown = true;
    // Each bar takes one coordinate from the cell and keeps the other, so the row bar moves only
    // up and down and the column bar only sideways.
    horizontal.transform->posY = cell->transform.posY;
    vertical.transform->posX = cell->transform.posX;
}

void gcAmbientHighlight::Hide() { shown = false; }

void gcAmbientHighlight::Draw() {
    if (!shown) return;
    horizontal.Draw();
    vertical.Draw();
}
