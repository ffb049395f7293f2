/*
 * Turns SDL events and termination signals into the engine's own events. A signal only raises a
 * flag, which PollEvent checks before SDL's queue and reports as a close request. Other events
 * pass through Translate, which maps keys by table and buttons by code and drops what has no
 * mapping. InitEvents has to succeed, or SDL's event subsystem be running already, before
 * PollEvent returns anything but signal requests.
 */
#include "engine/platform/Events.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <csignal>


namespace KAV::platform {

namespace {

std::atomic<bool> gCloseSignalled{false};
// The handler may interrupt any code, so the flag must not need a lock that the interrupted thread
// could be holding.
static_assert(std::atomic<bool>::is_always_lock_free);

// Nothing more is done here, since few calls are allowed inside a signal handler.
void OnCloseSignal(int) { gCloseSignalled.store(true); }

void InstallCloseSignals() {
    struct sigaction action {};
    action.sa_handler = &OnCloseSignal;
    sigemptyset(&action.sa_mask);
    // Lets many interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Builds the scancode to key code table at compile time. Entries not set stay 0, which Translate
// takes as a key to drop.
constexpr std::array<int, SDL_NUM_SCANCODES> BuildKeyTable() {
    std::array<int, SDL_NUM_SCANCODES> table{};
    for (int i = 0; i < 26; ++i) table[SDL_SCANCODE_A + i] = 'A' + i;
    // SDL orders the digit scancodes 1 to 9 and then 0, so 0 is set apart from the loop.
    for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_1 + i] = '1' + i;
    table[SDL_SCANCODE_0] = '0';
    table[SDL_SCANCODE_BACKSPACE] = 8;
    table[SDL_SCANCODE_TAB] = 9;
    table[SDL_SCANCODE_RETURN] = 13;
    table[SDL_SCANCODE_KP_ENTER] = 13;
    // Left and right modifiers share one code, so the receiver cannot tell them apart.
    table[SDL_SCANCODE_LSHIFT] = 16;
    table[SDL_SCANCODE_RSHIFT] = 16;
    table[SDL_SCANCODE_LCTRL] = 17;
    table[SDL_SCANCODE_RCTRL] = 17;
    table[SDL_SCANCODE_CAPSLOCK] = 20;
    table[SDL_SCANCODE_ESCAPE] = 27;
    table[SDL_SCANCODE_SPACE] = 32;
    table[SDL_SCANCODE_PAGEUP] = 33;
    table[SDL_SCANCODE_PAGEDOWN] = 34;
    table[SDL_SCANCODE_END] = 35;
    table[SDL_SCANCODE_HOME] = 36;
    table[SDL_SCANCODE_LEFT] = 37;
    table[SDL_SCANCODE_UP] = 38;
    table[SDL_SCANCODE_RIGHT] = 39;
    table[SDL_SCANCODE_DOWN] = 40;
    table[SDL_SCANCODE_INSERT] = 45;
    table[SDL_SCANCODE_DELETE] = 46;
    // F1 to F12 become 112 to 123; F5, for instance, is 112 + 4 = 116.
    for (int i = 0; i < 12; ++i) table[SDL_SCANCODE_F1 + i] = 112 + i;
    // Keypad: digits 96-105, then * + separator - . /
    table[SDL_SCANCODE_KP_0] = 96;
    for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_KP_1 + i] = 97 + i;
    table[SDL_SCANCODE_KP_MULTIPLY] = 106;
    table[SDL_SCANCODE_KP_PLUS] = 107;
    table[SDL_SCANCODE_KP_COMMA] = 108;
    table[SDL_SCANCODE_KP_MINUS] = 109;
    table[SDL_SCANCODE_KP_PERIOD] = 110;
    table[SDL_SCANCODE_KP_DIVIDE] = 111;
    // Punctuation keys, so that their characters can be typed.
    table[SDL_SCANCODE_SEMICOLON] = 186;
    table[SDL_SCANCODE_EQUALS] = 187;
    table[SDL_SCANCODE_COMMA] = 188;
    table[SDL_SCANCODE_MINUS] = 189;
    table[SDL_SCANCODE_PERIOD] = 190;
    table[SDL_SCANCODE_SLASH] = 191;
    table[SDL_SCANCODE_GRAVE] = 192;
    table[SDL_SCANCODE_LEFTBRACKET] = 219;
    table[SDL_SCANCODE_BACKSLASH] = 220;
    table[SDL_SCANCODE_RIGHTBRACKET] = 221;
    table[SDL_SCANCODE_APOSTROPHE] = 222;
    table[SDL_SCANCODE_NONUSBACKSLASH] = 226;
    return table;
}

constexpr std::array<int, SDL_NUM_SCANCODES> kKeyTable = BuildKeyTable();

// The text event SDL queues right behind a key press carries what the press typed.
std::u32string TakeTypedText() {
    // Looks at the head of the queue without removing it, whatever its type. Asking for text
    // events alone could pick up text that belongs to a later key press.
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return {};
    if (next.type != SDL_TEXTINPUT) return {};
    // The head is known to be a text event, so this removes exactly the one just seen.
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    return DecodeUtf8(next.text.text);
}

bool Translate(const SDL_Event& in, Event& out) {
    out = Event{};
    switch (in.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int scancode = in.key.keysym.scancode;
        // The range check keeps an unexpected scancode from indexing outside the table.
        const int key = (scancode >= 0 && scancode < SDL_NUM_SCANCODES) ? kKeyTable[scancode] : 0;
        if (in.type == SDL_KEYDOWN) {
            // Take the text even for keys we drop, so it never lands on a later press.
            std::u32string text = TakeTypedText();
            if (key == 0) return false;
            out.type = EventType::KeyDown;
            out.text = std::move(text);
            // True for the presses SDL generates while a key is held down.
            out.repeat = in.key.repeat != 0;
            out.shift = (in.key.keysym.mod & KMOD_SHIFT) != 0;
            out.capsLock = (in.key.keysym.mod & KMOD_CAPS) != 0;
        } else {
            if (key == 0) return false;
            out.type = EventType::KeyUp;
        }
        out.key = key;
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int code = ButtonCodeFromSdlButton(in.button.button);
        if (code == 0) return false;
        out.type = in.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp;
        out.key = code;
        out.x = in.button.x;
        out.y = in.button.y;
        return true;
    }
    case SDL_MOUSEMOTION:
        out.type = EventType::MouseMove;
        out.x = in.motion.x;
        out.y = in.motion.y;
        return true;
    case SDL_WINDOWEVENT:
        switch (in.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = EventType::FocusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.type = EventType::FocusLost; return true;
        // Closing a window and SDL_QUIT give the same event, so the receiver handles one kind of
        // close.
        case SDL_WINDOWEVENT_CLOSE: out.type = EventType::CloseRequest; return true;
        default: return false;
        }
    case SDL_QUIT:
        out.type = EventType::CloseRequest;
        return true;
    default:
        return false;
    }
}

void SetEventHints() {
    // Our own signal handling, and a closed window is a request, not an end.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
}

}  // namespace

void WatchCloseSignals() {
    static std::atomic<bool> signalsInstalled{false};
    // The exchange lets only the first caller install the handlers, even when several threads
    // arrive together.
    if (!signalsInstalled.exchange(true)) InstallCloseSignals();
}

bool CloseSignalPending() { return gCloseSignalled.load(); }

bool InitEvents(std::string* error) {
    WatchCloseSignals();
    // An event subsystem that is already running is left as it is, hints included.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) return true;
    // Set before the subsystem starts, because SDL decides about its signal handlers during
    // initialisation.
    SetEventHints();
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

bool PollEvent(Event& event) {
    // Reading and clearing in one step means a signal arriving afterwards is kept for the next
    // call. Several signals before one poll merge into a single request. This comes before the SDL
    // check, so it works without SDL's events too.
    if (gCloseSignalled.exchange(false)) {
        event = Event{};
        event.type = EventType::CloseRequest;
        return true;
    }
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    SDL_Event in;
    // Events without a translation are skipped here, so false means the queue is empty and not
    // that one event was dropped.
    while (SDL_PollEvent(&in) == 1) {
        if (Translate(in, event)) return true;
    }
    return false;
}

int VirtualKeyFromScancode(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return kKeyTable[scancode];
}

int ButtonCodeFromSdlButton(int button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

// Decodes UTF-8 to code points and leaves malformed parts out instead of failing. The bytes C3 A9
// give 0x03 and 0x29, joined as (0x03 << 6) | 0x29 = 0xE9.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t cp = 0;
        if (lead < 0x80) { length = 1; cp = lead; }
        else if ((lead & 0xE0) == 0xC0) { length = 2; cp = lead & 0x1F; }
        else if ((lead & 0xF0) == 0xE0) { length = 3; cp = lead & 0x0F; }
        else if ((lead & 0xF8) == 0xF0) { length = 4; cp = lead & 0x07; }
        else { ++i; continue; }
        // A sequence cut off by the end of the text ends the decoding; what was decoded so far is
        // returned.
        if (i + length > text.size()) break;
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is skipped, so a valid character starting at the offending byte is
        // still decoded.
        if (!ok) { ++i; continue; }
        // The smallest code point for each length, indexed by length. It rejects overlong forms:
        // C0 80 decodes to 0, below the 0x80 a two-byte form needs. Surrogates and values above
        // 0x10FFFF are dropped too.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp >= kMin[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) out.push_back(cp);
        i += length;
    }
    return out;
}

}  // namespace KAV::platform
