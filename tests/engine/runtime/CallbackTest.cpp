/*
 * Checks which argument a callback record passes to its function and what a call returns, first on
 * records alone and then through the global delegate table. Remember stores its argument in
 * gLastArgument, which the tests read after a call. The table outlives a test, so the tests that
 * fill a slot empty it again at their end.
 */
#include "engine/runtime/Callback.h"

#include <gtest/gtest.h>

#include "engine/runtime/Delegates.h"

namespace KAV {
namespace {

intptr_t gLastArgument = 0;
// The return value 42 differs from -108 (no record) and 0 (a record without a function), so a
// result of 42 proves that this function ran.
int Remember(intptr_t argument) {
    gLastArgument = argument;
    return 42;
}

TEST(KSCallback, CallAnswersByRecordAndArgument) {
    EXPECT_EQ(KSCallback::Call(nullptr), -108);
    KSCallback empty;
    EXPECT_EQ(KSCallback::Call(&empty), 0);

    KSCallback* record = KSCallback::Create(&Remember);
    EXPECT_EQ(record->user, 0u);
    EXPECT_TRUE(record->name.empty());
    record->user = 7;
    EXPECT_EQ(KSCallback::Call(record), 42);
    EXPECT_EQ(gLastArgument, 7);

    // A widget hands itself over whole, even above 4 GiB.
    int widget = 0;
    // An explicit argument takes the place of the user word, which is still 7 here.
    EXPECT_EQ(KSCallback::Call(record, &widget), 42);
    EXPECT_EQ(reinterpret_cast<int*>(gLastArgument), &widget);
    delete record;
}

// Owners keep themselves in the user word; every bit of the pointer must come back.
TEST(KSCallback, UserWordCarriesAWholePointer) {
    const uintptr_t words[] = {
        uintptr_t(0x7ffd12345678ull),  // a typical stack address on x86-64
        uintptr_t(0xffffffffull) + 1,  // just above 32 bits
        UINTPTR_MAX,
    };
    KSCallback record;
    record.function = &Remember;
    for (uintptr_t word : words) {
        record.user = word;
        EXPECT_EQ(KSCallback::Call(&record), 42);
        EXPECT_EQ(uintptr_t(gLastArgument), word);
        InstallDelegate(EngineDelegate::OnKeyDown, &Remember);
        // The word is written after the install, into the record that now sits in the slot. Key
        // code 0 then makes the call pass this word instead of a key.
        gDelegates[EngineDelegate::OnKeyDown]->user = word;
        FireKeyDelegate(EngineDelegate::OnKeyDown, 0);
        EXPECT_EQ(uintptr_t(gLastArgument), word);
    }
    SetDelegate(EngineDelegate::OnKeyDown, nullptr);
}

// The delegate table gives the same answers as a direct call: -108 for an empty slot and 0 for a
// record that has no function.
TEST(Delegates, EmptySlotsAndRecordsWithoutFunctionAreNotFired) {
    SetDelegate(EngineDelegate::OnUpdate, nullptr);
    EXPECT_EQ(FireDelegate(EngineDelegate::OnUpdate), -108);
    SetDelegate(EngineDelegate::OnUpdate, new KSCallback);
    EXPECT_EQ(FireDelegate(EngineDelegate::OnUpdate), 0);
    InstallDelegate(EngineDelegate::OnUpdate, &Remember);
    gDelegates[EngineDelegate::OnUpdate]->user = 5;
    EXPECT_EQ(FireDelegate(EngineDelegate::OnUpdate), 42);
    EXPECT_EQ(gLastArgument, 5);
    SetDelegate(EngineDelegate::OnUpdate, nullptr);
    EXPECT_EQ(gDelegates[EngineDelegate::OnUpdate], nullptr);
}

// Zero counts as no argument, so a handler whose user word is 99 receives 99 and not 0, while code
// 65 arrives unchanged.
TEST(Delegates, KeyCodeZeroIsReplacedByTheUserWord) {
    InstallDelegate(EngineDelegate::OnKeyDown, &Remember);
    gDelegates[EngineDelegate::OnKeyDown]->user = 99;
    FireKeyDelegate(EngineDelegate::OnKeyDown, 65);
    EXPECT_EQ(gLastArgument, 65);
    FireKeyDelegate(EngineDelegate::OnKeyDown, 0);
    EXPECT_EQ(gLastArgument, 99);
    SetDelegate(EngineDelegate::OnKeyDown, nullptr);
    EXPECT_EQ(FireKeyDelegate(EngineDelegate::OnKeyDown, 1), -108);
}

}  // namespace
}  // namespace KAV
