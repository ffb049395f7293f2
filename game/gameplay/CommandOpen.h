#pragma once
// The player's move: opens its cells one after another at a fixed step and tells the
// game, per cell and for the whole move, whether the tool was right.
#include <cstdint>
#include <vector>

#include "engine/objects/Command.h"
#include "game/gameplay/Element.h"

class gcCommand_Open : public KAV::KICommandBase {
public:
    // The cells in opening order (a copy of the selection).
    gcCommand_Open(const std::vector<gcElement*>& cells, GEElement::Type tool, float stepDelay);

    // Starts every cell that takes it, at 0, d, 2d, ... seconds in list order; refused
    // cells leave the list and take no slot. False when no cell was started.
    bool Execute() override;
    // Closes every cell of the move (reveals and counts stay) and posts the move undone.
    void Undo() override;
    // The history undoes only a move whose every cell has reported.
    bool IsUndoable() override { return IsFinished(); }
    bool IsFinished() const { return finished == int32_t(cells.size()); }

    // Each cell's callback: posts the cell right or wrong and, after the last one, the
    // move right or wrong. A listener may undo (and so delete) the move on the last post.
    static void OnCellOpened(gcCommand_Open* command, gcElement* cell, bool right);

    std::vector<gcElement*> cells;
    GEElement::Type tool;
    float stepDelay = 0.0f;  // seconds between the starts of two cells
    bool allRight = true;
    int32_t finished = 0;  // cells that have reported
};
