#pragma once
// The input state the rest of the program polls: one byte per key and mouse button,
// the last key code, what the last press typed and the mouse position.
#include <cstdint>
#include <string>

#include "engine/runtime/Records.h"

namespace KAV {

// Key-state values: 0 up, 1 went down since the last update step, 2..125 held (counts
// up once per update step and per repeated press, wrapping back to 2), 255 went up
// since the last update step.
inline constexpr uint8_t kKeyUp = 0;
inline constexpr uint8_t kKeyPressed = 1;
inline constexpr uint8_t kKeyReleased = 255;
// Index of Caps Lock: never counted, it carries the letter case of the last press.
inline constexpr int kCaseKey = 20;

class KCInput {
public:
    KCInput();   // also publishes itself in gInputObject and gMousePosition
    ~KCInput();  // withdraws those when they still point here
    KCInput(const KCInput&) = delete;
    KCInput& operator=(const KCInput&) = delete;

    // Ages the states; once per update step that is due, before the pump.
    void UpdateKeys();
    // A press of a key or button: counts it, keeps what it typed, fires OnKeyDown.
    void OnKeyDown(int code, const std::u32string& typed = {});
    // A release: the state goes to 255 (Caps Lock keeps its case), fires OnKeyUp.
    void OnKeyUp(int code);
    // The case entry: 1 when exactly one of Shift and Caps Lock holds, else 0.
    void StoreCase(bool shift, bool capsLock);

    // Keys the line box must not take as text.
    static bool IsSpecialKey(int code);

    uint8_t keys[256] = {};
    wchar_t typed[6] = {};  // the press's characters, 0-terminated; typed[0] 0 = none
    int lastKey = 0;        // code of the last press since the last update step
    // The code of the press or release being dispatched, set just before OnKeyDown or
    // OnKeyUp fires, so a handler knows which key or button its event is for; 0 again
    // at the next update step.
    int pressCode = 0;
    int releaseCode = 0;
    KS_POINT mouse;         // logical screen pixels
};

extern KCInput* gInput;
// The same object and its mouse position, for the widget code.
extern KCInput* gInputObject;
extern KS_POINT* gMousePosition;

}  // namespace KAV
