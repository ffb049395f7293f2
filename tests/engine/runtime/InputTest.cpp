/*
 * Checks the keyboard state kept as one byte per key: 0 is up, 1 is newly pressed, larger counts
 * mean held, and 255 is released but not yet aged. OnKeyDown raises the count and records the last
 * key and typed text, while UpdateKeys ages the bytes and clears both records once per step. The
 * last test covers the global pointers through which the object is reached.
 */
#include "engine/runtime/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Delegates.h"

namespace KAV {
namespace {

struct AgeRow {
    uint8_t before;
    uint8_t after;
};

// A held count wraps from 125 to 2 and not to 1, so a key held for long does not look newly
// pressed again. A released key goes from 255 to 0.
TEST(KCInput, UpdateKeysAgesEveryState) {
    const AgeRow rows[] = {{0, 0}, {1, 2}, {2, 3}, {124, 125}, {125, 2}, {255, 0}};
    for (const AgeRow& row : rows) {
        KCInput input;
        input.keys[65] = row.before;
        input.lastKey = 65;
        input.typed[0] = L'a';
        input.UpdateKeys();
        EXPECT_EQ(input.keys[65], row.after) << int(row.before);
        EXPECT_EQ(input.lastKey, 0);
        EXPECT_EQ(input.typed[0], 0);
    }
}

// Repeated key-down events wrap earlier than aging does, from 120 back to 2.
TEST(KCInput, PressesCountUpAndWrap) {
    // 255 is a key released since the last update step: pressing it again is a new press.
    const AgeRow rows[] = {{0, 1}, {255, 1}, {1, 2}, {2, 3}, {119, 120}, {120, 2}};
    for (const AgeRow& row : rows) {
        KCInput input;
        input.keys[65] = row.before;
        input.OnKeyDown(65);
        EXPECT_EQ(input.keys[65], row.after) << int(row.before);
        EXPECT_EQ(input.lastKey, 65);
    }
}

TEST(KCInput, HeldKeyCountsOncePerUpdateStepAndRelease) {
    KCInput input;
    input.OnKeyDown(1);
    EXPECT_EQ(input.keys[1], 1);
    std::vector<int> seen;
    // The count starts at 1, so entry i holds i + 2: entry 123 is 125 and entry 124 has wrapped to
    // 2. 130 steps are enough to pass the wrap.
    for (int i = 0; i < 130; ++i) {
        input.UpdateKeys();
        seen.push_back(input.keys[1]);
    }
    EXPECT_EQ(seen[0], 2);
    EXPECT_EQ(seen[123], 125);
    EXPECT_EQ(seen[124], 2);
    input.keys[1] = kKeyReleased;
    input.UpdateKeys();
    EXPECT_EQ(input.keys[1], 0);
}

// The stored case is shift XOR caps lock, so both together give 0, as neither does.
TEST(KCInput, CapsLockEntryCarriesOnlyTheCase) {
    struct Row {
        bool shift, caps;
        uint8_t expected;
    } rows[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 0}};
    for (const Row& row : rows) {
        KCInput input;
        input.StoreCase(row.shift, row.caps);
        EXPECT_EQ(input.keys[kCaseKey], row.expected);
        input.OnKeyDown(kCaseKey);  // never counted
        input.UpdateKeys();         // never aged
        EXPECT_EQ(input.keys[kCaseKey], row.expected);
        EXPECT_EQ(input.lastKey, 0);
    }
}

// A special key leaves the earlier text alone, but an ordinary key without text empties the
// buffer: code 13 keeps the "!" and code 112 removes it.
TEST(KCInput, TypedCharactersSkipSpecialKeys) {
    KCInput input;
    input.OnKeyDown(49, U"!");
    EXPECT_EQ(std::wstring(input.typed), L"!");
    input.OnKeyDown(13, U"\r");  // special: the buffer stays
    EXPECT_EQ(std::wstring(input.typed), L"!");
    input.OnKeyDown(112);  // no text: nothing typed
    EXPECT_EQ(input.typed[0], 0);
    input.OnKeyDown(65, U"abcdefgh");  // five characters and the terminator
    EXPECT_EQ(std::wstring(input.typed), L"abcde");
}

TEST(KCInput, SpecialKeys) {
    for (int code = 0; code < 256; ++code) {
        const bool special = code == 8 || code == 13 || code == 16 || code == 17 || code == 20 || code == 27 ||
                             (code >= 35 && code <= 40) || code == 45 || code == 46;
        EXPECT_EQ(KCInput::IsSpecialKey(code), special) << code;
    }
}

TEST(KCInput, PublishesItselfForTheWidgets) {
    {
        KCInput input;
        EXPECT_EQ(gInputObject, &input);
        EXPECT_EQ(gMousePosition, &input.mouse);
    }
    EXPECT_EQ(gInputObject, nullptr);
    EXPECT_EQ(gMousePosition, nullptr);
}

}  // namespace
}  // namespace KAV
