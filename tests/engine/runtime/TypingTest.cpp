// Typing through the X server's keyboard layout: key presses sent with xdotool reach
// OnKeyDown with the character the layout gives them, Shift, Caps Lock and AltGr included. Needs a display
// of its own (no other window may take the keyboard), so tests/scripts/e2e_typing.sh
// runs it; elsewhere it is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/MessagePump.h"
#include "support/EngineFixture.h"
#include "support/RunTool.h"

namespace KAV {
namespace {

using test::RunTool;

struct Press {
    intptr_t code;
    std::wstring typed;
};
std::vector<Press> gPresses;

int RecordPress(intptr_t code) {
    gPresses.push_back({code, gInput->typed});
    return 1;
}

class RealKeyboard : public test::EngineTest {
protected:
    void SetUp() override {
        if (std::getenv("KAVRO_REAL_KEYBOARD") == nullptr) GTEST_SKIP() << "run by tests/scripts/e2e_typing.sh";
        test::EngineTest::SetUp();
    }
};

// The presses so far, once `count` of them are in, without Shift and Caps Lock (which
// type nothing; AltGr has no code and never arrives).
std::vector<Press> TypedPresses(size_t count) {
    std::vector<Press> typed;
    for (int i = 0; i < 300; ++i) {
        PumpMessages();
        typed.clear();
        for (const Press& p : gPresses) {
            if (p.code != 16 && p.code != 20) typed.push_back(p);
        }
        if (typed.size() >= count) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return typed;
}

TEST_F(RealKeyboard, ShiftGivesTheLayoutsCharacters) {
    gPresses.clear();
    InstallDelegate(EngineDelegate::OnKeyDown, &RecordPress);
    // The window's title is the test's; give it the keyboard, then type.
    ASSERT_EQ(RunTool({"xdotool", "search", "--sync", "--name", "^Kavro test$", "windowfocus", "--sync"}), 0);
    ASSERT_EQ(RunTool({"xdotool", "key", "--delay", "20", "shift+1", "minus", "shift+minus", "a", "shift+a"}), 0);
    const std::vector<Press> typed = TypedPresses(5);
    ASSERT_EQ(typed.size(), 5u);
    const Press expected[] = {{49, L"!"}, {189, L"-"}, {189, L"_"}, {65, L"a"}, {65, L"A"}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(typed[i].code, expected[i].code) << i;
        EXPECT_EQ(typed[i].typed, expected[i].typed) << i;
    }
}

TEST_F(RealKeyboard, CapsLockAndAltGrFollowTheLayout) {
    gPresses.clear();
    InstallDelegate(EngineDelegate::OnKeyDown, &RecordPress);
    // A German layout: AltGr+Q is "@".
    ASSERT_EQ(RunTool({"setxkbmap", "-layout", "de"}), 0);
    PumpMessages();
    gPresses.clear();
    ASSERT_EQ(RunTool({"xdotool", "search", "--sync", "--name", "^Kavro test$", "windowfocus", "--sync"}), 0);
    ASSERT_EQ(RunTool({"xdotool", "key", "--delay", "20", "Caps_Lock", "a", "Caps_Lock", "a", "ISO_Level3_Shift+q"}),
              0);
    const std::vector<Press> typed = TypedPresses(3);
    RunTool({"setxkbmap", "-layout", "us"});
    ASSERT_EQ(typed.size(), 3u);
    const Press expected[] = {{65, L"A"}, {65, L"a"}, {81, L"@"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(typed[i].code, expected[i].code) << i;
        EXPECT_EQ(typed[i].typed, expected[i].typed) << i;
    }
}

}  // namespace
}  // namespace KAV
