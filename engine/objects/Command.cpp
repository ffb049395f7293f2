/*
 * Runs commands and keeps the successful ones, so that Undo can walk back from the newest. The
 * history owns what it holds, and a command is deleted right after its undo, so an observer must
 * not keep the pointer.
 */
#include "engine/objects/Command.h"

namespace KAV {

KCCommandList::~KCCommandList() { Clear(); }

void KCCommandList::Clear() {
    std::list<KICommandBase*> doomed;
    doomed.swap(commands_);
    for (KICommandBase* command : doomed) delete command;
}

bool KCCommandList::Push(KICommandBase* command) {
    if (command == nullptr) return false;
    // Executed before it is linked: commands pushed from inside Execute land ahead of this one.
    if (!command->Execute()) {
        delete command;
        return false;
    }
    commands_.push_back(command);
    if (observer) observer->OnCommandPushed(command);
    return true;
}

bool KCCommandList::Undo() {
    for (auto it = commands_.rbegin(); it != commands_.rend(); ++it) {
        KICommandBase* command = *it;
        // With A, B, C in the history and C not undoable, B is undone and A, C remain.
        if (!command->IsUndoable()) continue;
        // Unlinked first so an undo that pushes or undoes again sees a consistent history.
        commands_.erase(std::next(it).base());
        command->Undo();
        if (observer) observer->OnCommandUndone(command);
        delete command;
        return true;
    }
    return false;
}

}  // namespace KAV
