#pragma once
// The window's events as the engine's pump wants them: Windows virtual-key codes, mouse
// button codes 1 (left), 2 (right), 4 (middle), the characters a press typed, focus
// changes and the close request (the window's close button, SIGINT or SIGTERM).
#include <string>

namespace KAV::platform {

enum class EventType {
    KeyDown,       // also every auto-repeat of a held key (repeat set)
    KeyUp,
    ButtonDown,
    ButtonUp,
    MouseMove,
    FocusGained,
    FocusLost,
    CloseRequest,
};

struct Event {
    EventType type = EventType::KeyDown;
    int key = 0;             // virtual-key code, or the button code
    bool repeat = false;     // an auto-repeated press
    bool shift = false;      // Shift held at the press
    bool capsLock = false;   // Caps Lock on at the press
    int x = 0;               // mouse position in window pixels (MouseMove)
    int y = 0;
    std::u32string text;     // what the press typed under the user's layout (KeyDown)
};

// Next event, false when none is waiting. Events the engine has no use for are dropped.
bool PollEvent(Event& event);

// Event start-up (also done by the window); installs the SIGINT/SIGTERM handling.
bool InitEvents(std::string* error = nullptr);

// Installs the SIGINT/SIGTERM handling alone (once), for waits that come before events.
void WatchCloseSignals();
// True while a close signal waits for PollEvent; leaves it waiting.
bool CloseSignalPending();

// The virtual-key code of an SDL scancode; 0 for keys the engine does not know.
int VirtualKeyFromScancode(int scancode);
// 1, 2, 4 for SDL's left, right and middle buttons; 0 for the others.
int ButtonCodeFromSdlButton(int button);

// UTF-8 into code points; broken sequences are skipped.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace KAV::platform
