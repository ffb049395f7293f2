#pragma once
// Empties the window's event queue into input state and delegate calls.

namespace KAV {

// Presses and releases of keys and buttons, mouse moves, focus and close requests;
// run once per update step that is due. Returns 0.
int PumpMessages();

}  // namespace KAV
