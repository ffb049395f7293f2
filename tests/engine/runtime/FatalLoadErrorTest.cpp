#include <gtest/gtest.h>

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
