/*
 * Queues synthetic SDL events, pumps them, and checks both the state left in gInput and what each
 * delegate could see at the moment it fired. Recording delegates copy fields of gInput into gCalls
 * during the pump, which tells a value stored before the call from one stored later. The tests
 * read those snapshots back through CallsOf. UpdateKeys is called by hand between pumps to play
 * the end of an update step: it ages held keys, turns released ones into idle ones and clears the
 * press and release codes.
 */
#include "engine/runtime/MessagePump.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/runtime/AppWindow.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/Input.h"
#include "support/EngineFixture.h"

namespace KAV {
namespace {

// A copy, not a reference to gInput, because later events in the same pump go on changing that
// object.
struct Call {
    int slot;
    intptr_t argument;
    std::wstring typed;  // what the input held when the delegate fired
    int state;           // the key's state then
    KS_POINT mouse;      // the stored mouse position then
    int pressCode;
    int releaseCode;
};
// Holds the calls of all slots together in firing order, so the order between presses and releases
// can be checked too.
std::vector<Call> gCalls;

// The slot is a template argument because a delegate gets a single number and no context; each
// instantiation knows by itself where it was installed.
template <int Slot>
int Record(intptr_t argument) {
    // The other slots need not pass a key code, so an argument outside 0 to 255 looks at entry 0
    // instead of being used as an index.
    const int code = (argument >= 0 && argument < 256) ? int(argument) : 0;
    gCalls.push_back({Slot, argument, gInput->typed, gInput->keys[code], gInput->mouse, gInput->pressCode,
                      gInput->releaseCode});
    return 1;
}

class MessagePumpTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // gCalls is global and outlives each test, so calls left by the test before would be
        // counted here.
        gCalls.clear();
        InstallDelegate(EngineDelegate::OnKeyDown, &Record<OnKeyDown>);
        InstallDelegate(EngineDelegate::OnKeyUp, &Record<OnKeyUp>);
        InstallDelegate(EngineDelegate::OnMouseMove, &Record<OnMouseMove>);
        InstallDelegate(EngineDelegate::OnClose, &Record<OnClose>);
        InstallDelegate(EngineDelegate::OnFocusLost, &Record<OnFocusLost>);
        InstallDelegate(EngineDelegate::OnFocusGained, &Record<OnFocusGained>);
    }
    // Only what the test pushed: the window system may add moves and focus changes.
    static std::vector<Call> CallsOf(int slot) {
        std::vector<Call> out;
        for (const Call& c : gCalls) {
            if (c.slot == slot) out.push_back(c);
        }
        return out;
    }
    // The keysym's sym stays 0, so the codes the tests expect can come only from the scancode.
    // SDL_PushEvent copies the event, which lets it live on the stack.
    static void PushKey(Uint32 type, SDL_Scancode scancode, Uint16 mod = 0, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    static void PushText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event is zeroed and the last byte is never written, so the text stays terminated
        // even when it is cut.
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    static void PushButton(Uint32 type, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        SDL_PushEvent(&e);
    }
};

// A text event comes after its key event in the queue, yet the delegate must already find the
// character. The pump therefore has to take in the text before it reports the press.
TEST_F(MessagePumpTest, TypedCharacterIsReadyWhenOnKeyDownFires) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_1, KMOD_LSHIFT);
    PushText("!");
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_MINUS, KMOD_RSHIFT);
    PushText("_");
    PumpMessages();
    const auto downs = CallsOf(OnKeyDown);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].argument, 49);
    EXPECT_EQ(downs[0].typed, L"!");
    EXPECT_EQ(downs[0].state, 1);
    EXPECT_EQ(downs[1].argument, 189);
    // Not "!_": the text of the earlier press is gone when the second delegate fires.
    EXPECT_EQ(downs[1].typed, L"_");
    EXPECT_EQ(gInput->keys[kCaseKey], 1);  // Shift without Caps Lock
    EXPECT_EQ(gInput->lastKey, 189);
}

// The state of key 32 goes 1, 255, 1 within a single pump. The release must be reported while the
// state is still 255, before the second press overwrites it.
TEST_F(MessagePumpTest, FastTapWithinOneStepIsPressedAgain) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    PumpMessages();
    EXPECT_EQ(gInput->keys[32], 1);
    const auto ups = CallsOf(OnKeyUp);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].argument, 32);
    EXPECT_EQ(ups[0].state, 255);

    PushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
    PumpMessages();
    EXPECT_EQ(gInput->keys[32], 255);
    // The released state 255 lasts until the next update and then becomes 0.
    gInput->UpdateKeys();
    EXPECT_EQ(gInput->keys[32], 0);
}

// The state is 1 after the press and 2 after UpdateKeys; two repeats then make it 3 and 4.
// OnKeyDown fires for the first press and for both repeats, three times in all.
TEST_F(MessagePumpTest, AutoRepeatCountsTheHeldKeyOnAndFiresAgain) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    PumpMessages();
    gInput->UpdateKeys();
    EXPECT_EQ(gInput->keys[37], 2);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT, 0, true);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT, 0, true);
    PumpMessages();
    EXPECT_EQ(gInput->keys[37], 4);  // one per repeated press, on top of the ageing
    EXPECT_EQ(CallsOf(OnKeyDown).size(), 3u);
    EXPECT_EQ(gInput->lastKey, 37);
}

// The press of A carries KMOD_CAPS and sets the case entry to 1. The Caps Lock release carries no
// modifiers, so taking the case from it would put the entry back to 0.
TEST_F(MessagePumpTest, CapsLockReleaseKeepsTheCase) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_CAPS);
    PushKey(SDL_KEYUP, SDL_SCANCODE_CAPSLOCK);
    PumpMessages();
    EXPECT_EQ(gInput->keys[kCaseKey], 1);
}

TEST_F(MessagePumpTest, MouseButtonsAreKeysOneTwoAndFour) {
    struct Row {
        Uint8 sdlButton;
        int code;
    } rows[] = {{SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 4}};
    for (const Row& row : rows) {
        // Lets the counts of one below stand for this row's button alone.
        gCalls.clear();
        PushButton(SDL_MOUSEBUTTONDOWN, row.sdlButton);
        PumpMessages();
        ASSERT_EQ(CallsOf(OnKeyDown).size(), 1u);
        EXPECT_EQ(CallsOf(OnKeyDown)[0].argument, row.code);
        EXPECT_EQ(gInput->keys[row.code], 1);
        EXPECT_EQ(gInput->lastKey, row.code);
        gInput->UpdateKeys();
        EXPECT_EQ(gInput->keys[row.code], 2);
        PushButton(SDL_MOUSEBUTTONUP, row.sdlButton);
        PumpMessages();
        ASSERT_EQ(CallsOf(OnKeyUp).size(), 1u);
        EXPECT_EQ(CallsOf(OnKeyUp)[0].argument, row.code);
        EXPECT_EQ(gInput->keys[row.code], 255);
    }
}

// Within one update step the button's state says "went down" for every later event too;
// the press and release codes tell each handler which one it is handling.
TEST_F(MessagePumpTest, EachHandlerSeesTheCodeOfItsOwnEvent) {
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_A);
    PushKey(SDL_KEYUP, SDL_SCANCODE_CAPSLOCK);
    PumpMessages();

    // Expected in queue order. A release sets only the release code, so the press code stays 2
    // from the right button's press onwards, even while the left button (1) or A (65) is released.
    struct Row {
        int slot;
        intptr_t code;
        int pressCode;
        int releaseCode;
    } rows[] = {
        {OnKeyDown, 1, 1, 0}, {OnKeyDown, 65, 65, 0}, {OnKeyDown, 2, 2, 0},
        {OnKeyUp, 1, 2, 1},   {OnKeyUp, 65, 2, 65},   {OnKeyUp, 20, 2, 20},
    };
    std::vector<Call> keyCalls;
    for (const Call& c : gCalls) {
        // Moves and focus changes added by the window system would shift the comparison by index.
        if (c.slot == OnKeyDown || c.slot == OnKeyUp) keyCalls.push_back(c);
    }
    ASSERT_EQ(keyCalls.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keyCalls[i].slot, rows[i].slot);
        EXPECT_EQ(keyCalls[i].argument, rows[i].code);
        EXPECT_EQ(keyCalls[i].pressCode, rows[i].pressCode);
        EXPECT_EQ(keyCalls[i].releaseCode, rows[i].releaseCode);
    }
    EXPECT_EQ(keyCalls[1].state, 1);              // A's own state when A went down
    EXPECT_EQ(gInput->keys[1], kKeyReleased);
    EXPECT_EQ(gInput->keys[2], kKeyPressed);
    EXPECT_EQ(gInput->lastKey, 2);                // the last press keeps its meaning
    EXPECT_EQ(gInput->keys[kCaseKey], 0);         // a Caps Lock release keeps the case entry

    // Both codes last for one update step.
    gInput->UpdateKeys();
    EXPECT_EQ(gInput->pressCode, 0);
    EXPECT_EQ(gInput->releaseCode, 0);
}

TEST_F(MessagePumpTest, MouseMoveIsStoredInLogicalPixelsBeforeTheDelegate) {
    // The logical picture is 1024 by 768. On 1920 by 1080 with the aspect kept it is scaled by
    // 1080 / 768 = 1.40625 to 1440 by 1080, leaving bars of 240 at the sides. Its right edge is at
    // 240 + 1440 = 1680, so the point 1680, 1080 maps to 1024, 768.
    gAppWindow->fullscreen = 1;  // the record only: the window itself stays as it is
    gAppWindow->keepAspect = 1;
    gDesktopWidth = 1920;
    gDesktopHeight = 1080;
    // The mapping is worked out from the fields set above, so this has to come after them and
    // before the pump.
    gAppWindow->UpdateMouseMapping();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 1680;
    e.motion.y = 1080;
    SDL_PushEvent(&e);
    PumpMessages();
    gAppWindow->fullscreen = 0;
    // The window system may send moves of its own; ours must be among them.
    bool seen = false;
    for (const Call& c : CallsOf(OnMouseMove)) seen = seen || (c.mouse.x == 1024 && c.mouse.y == 768);
    EXPECT_TRUE(seen);
}

TEST_F(MessagePumpTest, CloseAndFocusGoToTheirDelegates) {
    for (Uint8 w : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_CLOSE}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = w;
        SDL_PushEvent(&e);
    }
    PumpMessages();
    // The window system may add focus changes of its own, hence at least one; the close request
    // comes from the test alone and is counted exactly.
    EXPECT_GE(CallsOf(OnFocusLost).size(), 1u);
    EXPECT_GE(CallsOf(OnFocusGained).size(), 1u);
    EXPECT_EQ(CallsOf(OnClose).size(), 1u);
    EXPECT_NE(gAppWindow->GetWindow(), nullptr);  // a close request leaves the window
}

}  // namespace
}  // namespace KAV
