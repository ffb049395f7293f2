#pragma once
// The ids of the messages that travel over the message bus. Marked "queued": posted to
// wait for the next flush.

namespace KAV {

enum MessageBusId : int {
    MSG_SOUND_VOLUME = 0,
    MSG_MUSIC_VOLUME = 1,
    MSG_FULLSCREEN = 2,
    MSG_GAME_CURSOR = 3,
    MSG_LEVEL_STARTED = 4,
    MSG_LEVEL_ENDED = 5,
    MSG_LEVEL_FINISHED = 6,
    MSG_GAMEPLAY_PAUSED = 7,   // queued
    MSG_GAMEPLAY_RESUMED = 8,  // queued
    MSG_CURSOR_ON_BOARD = 9,
    MSG_CURSOR_OFF_BOARD = 10,
    MSG_COMMAND_TEXT = 11,            // text
    MSG_SELECTION_STARTED = 12,       // cell, type
    MSG_SELECTION_FIRST_CELL = 13,    // cell, type
    MSG_SELECTION_CHANGING = 14,      // cell, type
    MSG_SELECTION_CHANGED = 15,       // cell, type
    MSG_SELECTION_RESETTING = 16,
    MSG_SELECTION_RESET = 17,
    MSG_CELL_RIGHT = 18,              // cell
    MSG_CELL_WRONG = 19,              // cell
    MSG_MOVE_RIGHT = 20,              // cells
    MSG_MOVE_WRONG = 21,              // cells
    MSG_MOVE_UNDONE = 22,             // cells
    MSG_HINT_STARTED = 23,
    MSG_HINT_USED = 24,     // queued
    MSG_STORE_OPENED = 25,
    MSG_STORE_SHOWN = 26,   // queued
    MSG_STORE_CLOSED = 27,  // queued
    MSG_PLAYER_PROPERTY_CHANGED = 28,  // property name, KCProperty
    MSG_TROPHY_EARNED = -1,            // G_TROPHY
};

}  // namespace KAV
