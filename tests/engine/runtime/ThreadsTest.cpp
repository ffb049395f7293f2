#include "engine/runtime/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace KAV {
namespace {

std::atomic<bool> gGo{false};

int WaitThenAnswer(void* argument) {
    while (!gGo.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return *static_cast<int*>(argument);
}

TEST(KSThread, StartThreadRecordsTheThreadUntilRemoveThread) {
    gGo = false;
    int seven = 7, stopped = -113;
    const size_t before = gThreads.size();
    KSThread* a = StartThread(&WaitThenAnswer, &seven);
    KSThread* b = StartThread(&WaitThenAnswer, &stopped);
    ASSERT_EQ(gThreads.size(), before + 2);
    EXPECT_EQ(gThreads[before], a);
    EXPECT_EQ(gThreads[before + 1], b);
    EXPECT_EQ(a->function, &WaitThenAnswer);
    EXPECT_EQ(a->argument, &seven);
    EXPECT_NE(a->id, 0u);
    EXPECT_NE(a->id, b->id);
    EXPECT_EQ(a->ExitCode(), 259u);  // still running

    gGo = true;
    a->handle->Join();
    b->handle->Join();
    EXPECT_EQ(a->ExitCode(), 7u);
    EXPECT_EQ(b->ExitCode(), static_cast<uint32_t>(-113));

    // Only a listed thread id removes anything.
    KSThread stranger;
    stranger.id = 0xFFFFFFF0u;
    RemoveThread(&stranger);
    RemoveThread(nullptr);
    EXPECT_EQ(gThreads.size(), before + 2);

    // The listed record with that id goes, whichever record names it.
    KSThread twin;
    twin.id = a->id;
    RemoveThread(&twin);
    ASSERT_EQ(gThreads.size(), before + 1);
    EXPECT_EQ(gThreads[before], b);
    RemoveThread(b);
    EXPECT_EQ(gThreads.size(), before);

    KSThread none;
    EXPECT_EQ(none.ExitCode(), 0u);  // no thread
}

TEST(KSThread, RecordsOfThreadsThatNeverStartedAreRemovedOneByOne) {
    // A failed start leaves a record with id 0; each such record removes only itself.
    const size_t before = gThreads.size();
    auto* first = new KSThread;
    auto* second = new KSThread;
    gThreads.push_back(first);
    gThreads.push_back(second);
    KSThread stranger;  // id 0 too, but not listed
    RemoveThread(&stranger);
    ASSERT_EQ(gThreads.size(), before + 2);
    RemoveThread(second);
    ASSERT_EQ(gThreads.size(), before + 1);
    EXPECT_EQ(gThreads[before], first);
    RemoveThread(first);
    EXPECT_EQ(gThreads.size(), before);
}

}  // namespace
}  // namespace KAV
