#pragma once
// The slots through which the engine calls the game.
#include <cstdint>

#include "engine/runtime/Callback.h"

namespace KAV {

enum EngineDelegate : int {
    OnResourceError = 1,
    OnDeviceReset = 2,
    OnStart = 3,
    OnFrame = 4,
    OnReleaseResource = 5,
    OnExit = 6,
    OnUpdate = 7,
    OnDraw = 8,
    OnInit = 9,
    OnMain = 10,
    OnClose = 11,
    OnKeyUp = 12,
    OnFocusLost = 13,
    OnMouseMove = 14,
    OnKeyDown = 15,
    OnFocusGained = 16,
};

inline constexpr int kDelegateSlots = 17;  // slots 1 to 16; entry 0 unused

// One record per slot, all null at start; whoever fills a slot owns its record.
extern KSCallback* gDelegates[kDelegateSlots];

// Fires the slot with its user word: -108 when empty, 0 when the record has no function.
int FireDelegate(EngineDelegate slot);
// Fires the slot with an argument of its own (key codes, objects).
int FireDelegateWith(EngineDelegate slot, intptr_t argument);
// Key slots: a key code of 0 is replaced by the record's user word.
int FireKeyDelegate(EngineDelegate slot, int code);

// Replaces the slot's record (the old one is deleted); null empties it.
void SetDelegate(EngineDelegate slot, KSCallback* record);
// A new record (user word 0, empty name) with that function in the slot.
void InstallDelegate(EngineDelegate slot, KSCallback::Function function);

}  // namespace KAV
