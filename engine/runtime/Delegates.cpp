/*
 * Holds the table of callback records and fires them by slot. The table owns its records:
 * replacing or emptying a slot deletes the old one. Slots are not range-checked.
 */
#include "engine/runtime/Delegates.h"

namespace KAV {

// Zero-initialised before any static initialiser runs, so registrations may fill it early.
KSCallback* gDelegates[kDelegateSlots] = {};

int FireDelegate(EngineDelegate slot) { return KSCallback::Call(gDelegates[slot]); }

int FireDelegateWith(EngineDelegate slot, intptr_t argument) {
    const KSCallback* record = gDelegates[slot];
    if (record == nullptr) return -108;
    if (record->function == nullptr) return 0;
    return record->function(argument);
}

int FireKeyDelegate(EngineDelegate slot, int code) {
    const KSCallback* record = gDelegates[slot];
    if (record == nullptr) return -108;
    if (record->function == nullptr) return 0;
    // The user word stands in for code 0 only; FireDelegateWith passes 0 through unchanged.
    return record->function(code != 0 ? code : static_cast<intptr_t>(record->user));
}

void SetDelegate(EngineDelegate slot, KSCallback* record) {
    // Setting the same record again must stop here, or it would be deleted and then stored.
    if (gDelegates[slot] == record) return;
    delete gDelegates[slot];
    gDelegates[slot] = record;
}

void InstallDelegate(EngineDelegate slot, KSCallback::Function function) {
    SetDelegate(slot, KSCallback::Create(function));
}

}  // namespace KAV
