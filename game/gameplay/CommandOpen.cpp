#include "game/gameplay/CommandOpen.h"

#include <algorithm>

#include "engine/objects/MessageBus.h"
#include "game/gameplay/GameplayServices.h"

gcCommand_Open::gcCommand_Open(const std::vector<gcElement*>& cells, GEElement::Type tool, float stepDelay)
    : KICommandBase("open"), cells(cells), tool(tool), stepDelay(stepDelay) {}

bool gcCommand_Open::Execute() {
    float start = 0.0f;
    std::vector<gcElement*> refused;
    for (gcElement* cell : cells) {
        if (cell != nullptr && cell->StartOpen(tool, this, &gcCommand_Open::OnCellOpened, start)) {
            start += stepDelay;
        } else {
            refused.push_back(cell);
        }
    }
    for (gcElement* cell : refused) {
        auto found = std::find(cells.begin(), cells.end(), cell);
        if (found != cells.end()) cells.erase(found);
    }
    return !cells.empty();
}

void gcCommand_Open::Undo() {
    for (gcElement* cell : cells) {
        if (cell != nullptr) cell->opened = false;
    }
    // Listeners get their own list: the history deletes the move right after.
    const std::vector<gcElement*> undone = cells;
    if (KAV::KCMessageBus* bus = GameplayServices().bus) bus->PostCells(KAV::MSG_MOVE_UNDONE, undone);
}

void gcCommand_Open::OnCellOpened(gcCommand_Open* command, gcElement* cell, bool right) {
    if (command == nullptr) return;
    KAV::KCMessageBus* bus = GameplayServices().bus;
    if (!right) command->allRight = false;
    if (bus != nullptr) bus->PostCell(right ? KAV::MSG_CELL_RIGHT : KAV::MSG_CELL_WRONG, cell);
    ++command->finished;
    if (!command->IsFinished()) return;
    // The move is undoable from here on, so a listener may delete it during the post:
    // the post reads only locals, and nothing of the command is touched after it.
    const std::vector<gcElement*> moved = command->cells;
    const int id = command->allRight ? KAV::MSG_MOVE_RIGHT : KAV::MSG_MOVE_WRONG;
    if (bus != nullptr) bus->PostCells(id, moved);
}
