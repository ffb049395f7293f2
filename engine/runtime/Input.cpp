/*
 * Keeps the polled key table and fires the key delegates. Presses and releases write into the
 * table between two calls of UpdateKeys, which then ages it: 1 becomes 2, and 255 becomes 0. Both
 * event methods store state and codes first and fire the delegate last, so a handler already sees
 * the new state.
 */
#include "engine/runtime/Input.h"

#include "engine/runtime/Delegates.h"

namespace KAV {

KCInput* gInput = nullptr;
KCInput* gInputObject = nullptr;
KS_POINT* gMousePosition = nullptr;

KCInput::KCInput() {
    gInputObject = this;
    gMousePosition = &mouse;
}

KCInput::~KCInput() {
    if (gInputObject == this) gInputObject = nullptr;
    if (gMousePosition == &mouse) gMousePosition = nullptr;
}

void KCInput::UpdateKeys() {
    lastKey = 0;
    pressCode = 0;
    releaseCode = 0;
    typed[0] = 0;
    for (int i = 0; i < 256; ++i) {
        uint8_t& state = keys[i];
        if (state == kKeyReleased) {
            state = kKeyUp;
        } else if (i != kCaseKey && state != kKeyUp) {
            state = static_cast<uint8_t>(state + 1);
            // The wrap at 125 keeps a long-held key from ever counting up to 255, which would read
            // as a release.
            if (state > 125) state = 2;
        }
    }
}

void KCInput::OnKeyDown(int code, const std::u32string& text) {
    lastKey = code;
    if (code >= 0 && code < 256 && code != kCaseKey) {
        uint8_t& state = keys[code];
        // A key released since the last update step and pressed again is a new press:
        // fast taps and double clicks must not be lost.
        if (state == kKeyUp || state == kKeyReleased) {
            state = kKeyPressed;
        } else {
            state = static_cast<uint8_t>(state + 1);
            if (state > 120) state = 2;
        }
    }
    // A special key leaves typed alone, so text from an earlier press in the same step stays
    // readable.
    if (!IsSpecialKey(code)) {
        size_t n = 0;
        // At most five characters are kept; the sixth place is for the terminator.
        for (; n < text.size() && n + 1 < std::size(typed); ++n) typed[n] = static_cast<wchar_t>(text[n]);
        typed[n] = 0;
    }
    pressCode = code;
    FireKeyDelegate(EngineDelegate::OnKeyDown, code);
}

void KCInput::OnKeyUp(int code) {
    if (code >= 0 && code < 256 && code != kCaseKey) keys[code] = kKeyReleased;
    releaseCode = code;
    FireKeyDelegate(EngineDelegate::OnKeyUp, code);
}

// Shift and Caps Lock cancel each other: both on gives 0, as does neither.
void KCInput::StoreCase(bool shift, bool capsLock) { keys[kCaseKey] = (shift != capsLock) ? 1 : 0; }

bool KCInput::IsSpecialKey(int code) {
    switch (code) {
    case 8: case 13: case 16: case 17: case 20: case 27:
    case 35: case 36: case 37: case 38: case 39: case 40:
    case 45: case 46:
        return true;
    default:
        return false;
    }
}

}  // namespace KAV
