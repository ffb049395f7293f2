/*
 * Checks how SDL input becomes the engine's own events: scancodes and mouse buttons are mapped to
 * numeric codes, UTF-8 text is decoded to code points, and queued SDL events are read back through
 * PollEvent. The fixture pushes hand-made SDL events, collects what PollEvent returns and compares
 * order, count and fields. The SDL queue is shared by the whole process, so the fixture empties it
 * before and after each test; a leftover event would upset the exact counts.
 */
#include "engine/platform/Events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <vector>

namespace KAV::platform {
namespace {

struct KeyRow {
    SDL_Scancode scancode;
    int virtualKey;
};

TEST(VirtualKeys, TableMapsScancodesToWindowsCodes) {
    const KeyRow rows[] = {
        {SDL_SCANCODE_A, 65},          {SDL_SCANCODE_Z, 90},         {SDL_SCANCODE_1, 49},
        {SDL_SCANCODE_9, 57},          {SDL_SCANCODE_0, 48},         {SDL_SCANCODE_BACKSPACE, 8},
        {SDL_SCANCODE_TAB, 9},         {SDL_SCANCODE_RETURN, 13},    {SDL_SCANCODE_KP_ENTER, 13},
        {SDL_SCANCODE_LSHIFT, 16},     {SDL_SCANCODE_RSHIFT, 16},    {SDL_SCANCODE_LCTRL, 17},
        {SDL_SCANCODE_RCTRL, 17},      {SDL_SCANCODE_CAPSLOCK, 20},  {SDL_SCANCODE_ESCAPE, 27},
        {SDL_SCANCODE_SPACE, 32},      {SDL_SCANCODE_PAGEUP, 33},    {SDL_SCANCODE_PAGEDOWN, 34},
        {SDL_SCANCODE_END, 35},        {SDL_SCANCODE_HOME, 36},      {SDL_SCANCODE_LEFT, 37},
        {SDL_SCANCODE_UP, 38},         {SDL_SCANCODE_RIGHT, 39},     {SDL_SCANCODE_DOWN, 40},
        {SDL_SCANCODE_INSERT, 45},     {SDL_SCANCODE_DELETE, 46},    {SDL_SCANCODE_F1, 112},
        {SDL_SCANCODE_F12, 123},       {SDL_SCANCODE_KP_0, 96},      {SDL_SCANCODE_KP_1, 97},
        {SDL_SCANCODE_KP_9, 105},      {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107},
        {SDL_SCANCODE_KP_MINUS, 109},  {SDL_SCANCODE_KP_PERIOD, 110}, {SDL_SCANCODE_KP_DIVIDE, 111},
        {SDL_SCANCODE_MINUS, 189},     {SDL_SCANCODE_LALT, 0},       {SDL_SCANCODE_F13, 0},
    };
    // Both shifts give 16 and both Enter keys 13, so left and right or main and keypad can't be
    // told apart by code. LALT and F13 expect 0, the result for a key without a code.
    for (const KeyRow& row : rows) {
        EXPECT_EQ(VirtualKeyFromScancode(row.scancode), row.virtualKey) << SDL_GetScancodeName(row.scancode);
    }
    // One value below the scancode range and one just past its end: both must give 0 and not index
    // outside a table.
    EXPECT_EQ(VirtualKeyFromScancode(-1), 0);
    EXPECT_EQ(VirtualKeyFromScancode(SDL_NUM_SCANCODES), 0);
}

// SDL numbers the buttons left 1, middle 2, right 3, while the codes here are 1, 4 and 2. Passing
// SDL's number straight through would turn a middle click into a right one.
TEST(VirtualKeys, MouseButtonsSwapRightAndMiddle) {
    EXPECT_EQ(ButtonCodeFromSdlButton(SDL_BUTTON_LEFT), 1);
    EXPECT_EQ(ButtonCodeFromSdlButton(SDL_BUTTON_RIGHT), 2);
    EXPECT_EQ(ButtonCodeFromSdlButton(SDL_BUTTON_MIDDLE), 4);
    EXPECT_EQ(ButtonCodeFromSdlButton(SDL_BUTTON_X1), 0);
}

TEST(Utf8, DecodesAndSkipsBrokenSequences) {
    EXPECT_EQ(DecodeUtf8("!"), U"!");
    // Sequences of two, three and four bytes in a row, giving one code point each.
    EXPECT_EQ(DecodeUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"\u00E9\u20AC\U0001F600");
    // The literal is split because a hex escape takes every hex digit after it, so the b would
    // otherwise join the FF. The bad byte is dropped without a replacement character.
    EXPECT_EQ(DecodeUtf8("a\xFF" "b"), U"ab");
    // Decoded naively, these two bytes would give 0x2F, a slash.
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"");     // overlong
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), U"");     // cut short
}

class EventQueue : public ::testing::Test {
protected:
    // If InitEvents fails, the ASSERT leaves SetUp at once and gtest skips the test body.
    void SetUp() override {
        ASSERT_TRUE(InitEvents());
        Drain();
    }
    void TearDown() override { Drain(); }
    static void Drain() {
        Event ignored;
        while (PollEvent(ignored)) {
        }
    }
    // SDL_PushEvent copies the event, so a local is enough, and returns 1 when it was queued.
    // Modifiers travel inside the event and don't touch SDL's real keyboard state.
    static void PushKey(Uint32 type, SDL_Scancode scancode, Uint16 mod = 0, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void PushText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event is zeroed and the last byte is never written, so the text stays terminated
        // even when it is cut to fit.
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // One Event is reused for all polls, so a field that PollEvent left untouched would show the
    // value of the event before.
    static std::vector<Event> PollAll() {
        std::vector<Event> events;
        Event e;
        while (PollEvent(e)) events.push_back(e);
        return events;
    }
};

// Three SDL events become two: the text joins the press before it. The key stays 49, the code of
// the 1 key, although the text is an exclamation mark.
TEST_F(EventQueue, KeyPressCarriesTheTextQueuedBehindIt) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_1, KMOD_LSHIFT);
    PushText("!");
    PushKey(SDL_KEYUP, SDL_SCANCODE_1);
    const auto events = PollAll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, EventType::KeyDown);
    EXPECT_EQ(events[0].key, 49);
    EXPECT_TRUE(events[0].shift);
    EXPECT_FALSE(events[0].capsLock);
    EXPECT_EQ(events[0].text, U"!");
    EXPECT_EQ(events[1].type, EventType::KeyUp);
    EXPECT_EQ(events[1].key, 49);
}

// F13 has code 0, so its press yields no event, and the x behind it must vanish too. Only the A
// press remains, with empty text because none was queued after it.
TEST_F(EventQueue, TextOfAnUnknownKeyNeverReachesTheNextPress) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F13);
    PushText("x");
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_CAPS);
    const auto events = PollAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, 65);
    EXPECT_TRUE(events[0].capsLock);
    EXPECT_TRUE(events[0].text.empty());
}

TEST_F(EventQueue, AutoRepeatIsARepeatedPress) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT, 0, true);
    const auto events = PollAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::KeyDown);
    EXPECT_EQ(events[0].key, 37);
    EXPECT_TRUE(events[0].repeat);
}

TEST_F(EventQueue, MouseFocusAndClose) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&e);
    // Clearing the union keeps fields of the previous event from leaking into the next one.
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_MIDDLE;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 300;
    e.motion.y = 200;
    SDL_PushEvent(&e);
    for (Uint8 w : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_CLOSE}) {
        e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = w;
        SDL_PushEvent(&e);
    }
    const auto events = PollAll();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].type, EventType::ButtonDown);
    // For button events the key field holds the button code, here 2 for right and 4 for middle
    // below.
    EXPECT_EQ(events[0].key, 2);
    EXPECT_EQ(events[1].type, EventType::ButtonUp);
    EXPECT_EQ(events[1].key, 4);
    EXPECT_EQ(events[2].type, EventType::MouseMove);
    EXPECT_EQ(events[2].x, 300);
    EXPECT_EQ(events[2].y, 200);
    EXPECT_EQ(events[3].type, EventType::FocusLost);
    EXPECT_EQ(events[4].type, EventType::FocusGained);
    EXPECT_EQ(events[5].type, EventType::CloseRequest);
}

// raise returns only after the handler has run, so the request can be polled straight away. A
// handler must be in place once SetUp is done, since the default action of both signals ends the
// process.
TEST_F(EventQueue, TerminationSignalsAreCloseRequests) {
    for (int signal : {SIGTERM, SIGINT}) {
        std::raise(signal);
        const auto events = PollAll();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, EventType::CloseRequest);
    }
}

}  // namespace
}  // namespace KAV::platform
