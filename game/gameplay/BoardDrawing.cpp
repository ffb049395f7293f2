/*
 * Paints cells and selection straight from the state each gcElement holds, changing nothing but
 * the selection font's colour and alignment. Null entries are skipped throughout.
 */
#include "game/gameplay/BoardDrawing.h"

#include "engine/render/Font.h"
#include "game/gameplay/BoardLayout.h"

void DrawCells(const std::vector<gcElement*>& cells) {
    for (const gcElement* cell : cells)
        if (cell != nullptr && cell->opened && cell->type == GEElement::FILL) cell->fillReveal.Draw();
    for (const gcElement* cell : cells)
        if (cell != nullptr && cell->opened && cell->type != GEElement::FILL) cell->crossReveal.Draw();
    // Effects wait for a pass of their own so that no neighbour's reveal is drawn after them. They
    // do not depend on the cell being opened.
    for (const gcElement* cell : cells)
        if (cell != nullptr && cell->effect.playing) cell->effect.Draw();
}

void DrawSelection(const std::vector<gcElement*>& selection, GEElement::Type tool, const gcBoardLayout& layout) {
    for (const gcElement* cell : selection) {
        if (cell == nullptr) continue;
        if (tool == GEElement::FILL) {
            cell->selection_yes.Draw();
        } else if (tool == GEElement::CROSS) {
            cell->selection_no.Draw();
        }
    }
    KAV::KCFont* font = layout.selectionFont.font;
    if (selection.size() < 2 || font == nullptr) return;
    font->color = layout.selectionFont.color;
    font->alignment = layout.selectionFont.hotSpot;
    int number = 0;
    for (const gcElement* cell : selection) {
        // Null entries use up a number too: a cell, a null and a cell print 1 and 3.
        ++number;
        if (cell != nullptr) font->Print(float(int(cell->transform.posX)), float(int(cell->transform.posY)), L"%i", number);
    }
}
