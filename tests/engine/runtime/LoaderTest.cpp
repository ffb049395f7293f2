#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/runtime/FatalLoadError.h"
#include "engine/runtime/Loader.h"
#include "engine/runtime/Threads.h"

using namespace KAV;
using namespace std::chrono_literals;

namespace {

// Steers the work from the test. It lives outside the loader: while the base destructor
// waits, only the base part of the loader is still there.
struct Gate {
    std::atomic<bool> release{false};  // the work may go on past its first step
    std::atomic<bool> ended{false};
    std::atomic<int> result{1};
    std::atomic<bool> writeHundred{true};
    std::atomic<int> lingerMs{0};  // time between progress 100 and returning
};

Gate* gGate = nullptr;

class TestLoader : public KC_LOADER {
public:
    TestLoader() { threadFunction = &TestLoader::Work; }
    void Draw() override {}
    void Update() override {}

    static int Work(void* self) {
        auto* loader = static_cast<KC_LOADER*>(self);
        Gate& gate = *gGate;
        loader->SetProgress(10);
        for (int i = 0; i < 5000 && !gate.release.load(); ++i) std::this_thread::sleep_for(1ms);
        loader->SetProgress(40);
        if (gate.writeHundred.load()) loader->SetProgress(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(gate.lingerMs.load()));
        int result = gate.result.load();
        gate.ended.store(true);
        return result;
    }
};

class Loader : public ::testing::Test {
protected:
    void SetUp() override { gGate = &gate; }
    void TearDown() override { gGate = nullptr; }
    Gate gate;
};

bool WaitDone(KC_LOADER& loader) {
    for (int i = 0; i < 5000; ++i) {
        if (loader.IsDone()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

bool Recorded(const KSThread* record) {
    return std::find(gThreads.begin(), gThreads.end(), record) != gThreads.end();
}

}  // namespace

TEST_F(Loader, DoneFromOneHundredOn) {
    TestLoader loader;  // never started: progress is stored as written
    const std::pair<int, bool> cases[] = {{0, false}, {99, false}, {100, true}, {150, true}, {40, false}};
    for (const auto& [progress, done] : cases) {
        loader.SetProgress(progress);
        EXPECT_EQ(loader.IsDone(), done) << progress;
    }
}

TEST_F(Loader, NeverStartedHasNoThread) {
    TestLoader loader;
    EXPECT_EQ(loader.GetThreadExitCode(), 0);
    EXPECT_EQ(GetLoaderThreadExitCode(&loader), 0);
    EXPECT_EQ(GetLoaderThreadExitCode(nullptr), 0);
    EXPECT_EQ(loader.thread, nullptr);
}

// The exit-code answers over a worker's life, for a work that succeeds or fails.
TEST_F(Loader, ExitCodeWhileRunningAndAfterwards) {
    for (int result : {1, -112, 0}) {
        gate.release = false;
        gate.ended = false;
        gate.result = result;
        TestLoader loader;
        loader.Start();
        ASSERT_NE(loader.thread, nullptr);
        EXPECT_TRUE(Recorded(loader.thread));
        EXPECT_EQ(loader.GetThreadExitCode(), 259) << result;
        EXPECT_FALSE(loader.IsDone());
        gate.release = true;
        ASSERT_TRUE(WaitDone(loader));
        EXPECT_EQ(loader.GetThreadExitCode(), result);
        EXPECT_EQ(GetLoaderThreadExitCode(&loader), result);
        EXPECT_TRUE(gate.ended.load());
    }
}

TEST_F(Loader, WorkReturningTheStillRunningCodeReadsAsAFailure) {
    // Otherwise a finished load would look unfinished forever, and positive (success) to
    // a caller that only tests for negative codes.
    gate.result = 259;
    gate.release = true;
    TestLoader loader;
    loader.Start();
    ASSERT_TRUE(WaitDone(loader));
    EXPECT_EQ(loader.GetThreadExitCode(), -1);
    EXPECT_EQ(GetLoaderThreadExitCode(&loader), -1);
}

TEST_F(Loader, StartedWithoutAWorkIsAFailedLoad) {
    TestLoader loader;
    loader.threadFunction = nullptr;
    loader.Start();
    ASSERT_TRUE(WaitDone(loader));
    EXPECT_EQ(loader.GetThreadExitCode(), -1);
}

TEST_F(Loader, DoneNeverComesBeforeTheResult) {
    // The work writes 100 and lingers before returning a failure: whenever the main thread
    // sees "done", the exit code must already be the failure, never "still running".
    gate.result = -112;
    gate.lingerMs = 30;
    gate.release = true;
    TestLoader loader;
    loader.Start();
    bool sawDone = false;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!sawDone && std::chrono::steady_clock::now() < deadline) {
        if (loader.IsDone()) {
            sawDone = true;
            EXPECT_EQ(loader.GetThreadExitCode(), -112);
        } else {
            EXPECT_LT(loader.GetProgress(), 100);
            std::this_thread::sleep_for(100us);
        }
    }
    EXPECT_TRUE(sawDone);
    EXPECT_EQ(loader.GetProgress(), 100);
}

TEST_F(Loader, WorkThatNeverWritesOneHundredStillEnds) {
    gate.writeHundred = false;
    gate.result = -112;
    gate.release = true;
    TestLoader loader;
    loader.Start();
    ASSERT_TRUE(WaitDone(loader));
    EXPECT_EQ(loader.GetThreadExitCode(), -112);
}

TEST_F(Loader, SecondStartIsIgnored) {
    TestLoader loader;
    loader.Start();
    KSThread* first = loader.thread;
    const size_t threads = gThreads.size();
    loader.Start();
    EXPECT_EQ(loader.thread, first);
    EXPECT_EQ(gThreads.size(), threads);
    gate.release = true;
}

TEST_F(Loader, DestroyingWaitsForARunningWorkerAndDropsItsRecord) {
    gate.lingerMs = 5;
    auto* loader = new TestLoader;
    loader->Start();
    KSThread* record = loader->thread;
    ASSERT_TRUE(Recorded(record));
    std::thread releaser([this] {
        std::this_thread::sleep_for(20ms);
        gate.release = true;
    });
    const size_t before = gThreads.size();
    delete loader;
    EXPECT_TRUE(gate.ended.load());
    releaser.join();
    EXPECT_EQ(gThreads.size(), before - 1);
    EXPECT_FALSE(Recorded(record));
}

TEST_F(Loader, DestroyingAFinishedOrUnstartedLoaderLeavesNoRecordBehind) {
    const size_t before = gThreads.size();
    { TestLoader never; }
    EXPECT_EQ(gThreads.size(), before);

    gate.release = true;
    auto* loader = new TestLoader;
    loader->Start();
    KSThread* record = loader->thread;
    ASSERT_TRUE(WaitDone(*loader));
    loader->WaitForWork();
    EXPECT_TRUE(Recorded(record));
    delete loader;
    EXPECT_FALSE(Recorded(record));
    EXPECT_EQ(gThreads.size(), before);
}

namespace {

class FatalLoader : public KC_LOADER {
public:
    FatalLoader() {
        threadFunction = [](void*) -> int {
            std::this_thread::sleep_for(20ms);
            FatalLoadError("data/share/main/other/trophies.xml");
        };
    }
    void Draw() override {}
    void Update() override {}
};

}  // namespace

// Waiting for a work that stops on a fatal report: the waiting main thread shows the
// report and ends the process instead of waiting for ever on a blocked worker.
TEST(LoaderDeathTest, WaitingForAWorkStoppedByAFatalReportShowsIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("KAVRO_HEADLESS", "1", 1);
            BeginServingFatalReports();
            {
                FatalLoader loader;
                loader.Start();
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(255), "\\[data/share/main/other/trophies\\.xml\\] ");
}
