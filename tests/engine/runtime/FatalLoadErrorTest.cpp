#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "engine/runtime/FatalLoadError.h"

using namespace KAV;

TEST(FatalLoadError, Text) {
    EXPECT_EQ(FatalLoadErrorText("data/levels.xml"),
              "Ошибка загрузки \"data/levels.xml\".\n"
              "Файл не найден или ошибка синтаксиса. Например: не закрыт какой-либо узел");
}

namespace {

struct Stopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

TEST(FatalLoadError, HandlerReplacesTheStop) {
    std::string seen;
    SetFatalLoadErrorHandler([&](const std::string& name) {
        seen = name;
        throw Stopped(name);
    });
    EXPECT_THROW(FatalLoadError("game.xml"), Stopped);
    EXPECT_EQ(seen, "game.xml");
    SetFatalLoadErrorHandler(nullptr);
}

TEST(FatalLoadErrorDeathTest, DefaultStopExits255WithReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("KAVRO_HEADLESS", "1", 1);
            FatalLoadError("packs/pack_01.xml");
        },
        ::testing::ExitedWithCode(255), "\\[packs/pack_01\\.xml\\] .*\"packs/pack_01\\.xml\"\\.");
}

// The loader reports from its worker thread: the report still comes out whole and the
// whole process stops, not only the worker.
TEST(FatalLoadErrorDeathTest, StopFromAWorkerThreadEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("KAVRO_HEADLESS", "1", 1);
            std::thread worker([] { FatalLoadError("levels/pack_02.xml"); });
            worker.join();
            std::_Exit(0);  // not reached
        },
        ::testing::ExitedWithCode(255), "\\[levels/pack_02\\.xml\\] .*\"levels/pack_02\\.xml\"\\.");
}

TEST(FatalLoadErrorDeathTest, HandlerThatReturnsStillStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("KAVRO_HEADLESS", "1", 1);
            SetFatalLoadErrorHandler([](const std::string&) {});
            FatalLoadError("a.xml");
        },
        ::testing::ExitedWithCode(255), "a\\.xml");
}

// While the main loop serves reports, one raised on a worker is handed over: the worker
// blocks, the main thread goes on with its frame and shows the report at its next
// serving point, from where the process ends. Both ways of ending the serving.
TEST(FatalLoadErrorDeathTest, WorkerReportIsShownByTheServingThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (bool atFrame : {true, false}) {
        SCOPED_TRACE(atFrame);
        EXPECT_EXIT(
            {
                setenv("KAVRO_HEADLESS", "1", 1);
                BeginServingFatalReports();
                std::thread worker([] {
                    FatalLoadError("data/share/main/other/store.xml");
                    std::fprintf(stderr, "worker went on\n");
                });
                worker.detach();
                // The worker has handed its report over once a serving call ends the
                // process; until then the main thread draws on undisturbed.
                for (int frame = 1; frame <= 3; ++frame) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    std::fprintf(stderr, "frame %d\n", frame);
                }
                if (atFrame)
                    for (int frame = 0; frame < 5000; ++frame) {
                        ServeFatalLoadError();
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                else
                    EndServingFatalReports();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(255), "frame 3\n(.|\n)*\\[data/share/main/other/store\\.xml\\] ");
    }
}

TEST(FatalLoadError, ServingWithNothingHandedReturns) {
    BeginServingFatalReports();
    ServeFatalLoadError();
    EndServingFatalReports();
    SUCCEED();
}
