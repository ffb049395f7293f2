/*
 * Checks a thread's exit code, joining and early release of its Thread object, using a worker that
 * spins on a shared flag until the test lets it go.
 */
#include "engine/platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace KAV::platform {
namespace {

std::atomic<bool> gRelease{false};

int WaitForRelease(void* argument) {
    while (!gRelease.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return *static_cast<int*>(argument);
}

TEST(Thread, ExitCodeIsStillActiveUntilTheFunctionReturns) {
    EXPECT_EQ(ThreadExitCode(nullptr), 0u);
    for (int result : {7, 0, -113}) {
        // Must be cleared before the start, or the worker could finish before the still-active
        // check.
        gRelease = false;
        auto thread = Thread::Start(&WaitForRelease, &result);
        ASSERT_TRUE(thread);
        EXPECT_EQ(thread->ExitCode(), kThreadStillActive);
        EXPECT_TRUE(thread->IsRunning());
        gRelease = true;
        thread->Join();
        thread->Join();  // a second join is harmless
        EXPECT_FALSE(thread->IsRunning());
        // Negative results wrap: -113 reads as 4294967183.
        EXPECT_EQ(thread->ExitCode(), static_cast<uint32_t>(result));
    }
}

TEST(Thread, ARecordMayGoWhileItsThreadRuns) {
    // Static because the thread is never joined and reads this after its release.
    static int result = 3;
    gRelease = false;
    auto thread = Thread::Start(&WaitForRelease, &result);
    ASSERT_TRUE(thread);
    thread.reset();
    gRelease = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace
}  // namespace KAV::platform
