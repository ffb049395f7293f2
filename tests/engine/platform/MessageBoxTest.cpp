/*
 * Checks message boxes where nobody can answer them: KAVRO_HEADLESS decides whether a box is
 * headless, and the text must then reach standard error without blocking the caller. One test lets
 * several threads report at once, another runs in a child process without a display.
 */
#include "engine/platform/MessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace KAV::platform {
namespace {

class ScopedHeadless {
public:
    explicit ScopedHeadless(std::optional<std::string> value) {
        if (const char* old = std::getenv("KAVRO_HEADLESS")) old_ = old;
        if (value) setenv("KAVRO_HEADLESS", value->c_str(), 1);
        else unsetenv("KAVRO_HEADLESS");
    }
    ~ScopedHeadless() {
        if (old_) setenv("KAVRO_HEADLESS", old_->c_str(), 1);
        else unsetenv("KAVRO_HEADLESS");
    }

private:
    std::optional<std::string> old_;
};

// The value is compared as text, not as a number: "0" means not headless, but "00" does.
TEST(MessageBox, HeadlessUnlessUnsetEmptyOrZero) {
    const struct {
        std::optional<std::string> value;
        bool headless;
    } rows[] = {{std::nullopt, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}, {"00", true}};
    for (const auto& row : rows) {
        ScopedHeadless env(row.value);
        EXPECT_EQ(IsHeadless(), row.headless) << row.value.value_or("(unset)");
    }
}

// Loaders report from their worker thread; headless, the box never waits for anyone
// and every report reaches standard error as one whole line.
TEST(MessageBox, HeadlessBoxesFromWorkerThreadsAreWholeLinesOnStandardError) {
    ScopedHeadless env("1");
    testing::internal::CaptureStderr();
    // The workers run behind a future so that the wait can time out after 20 seconds and report a
    // blocked box.
    auto done = std::async(std::launch::async, [] {
        std::vector<std::thread> workers;
        for (int i = 0; i < 4; ++i) {
            workers.emplace_back([i] {
                for (int k = 0; k < 25; ++k) {
                    ShowMessageBox("Ошибка " + std::to_string(i), "Файл \"a.xml\"", MessageBoxKind::Error);
                }
            });
        }
        for (std::thread& worker : workers) worker.join();
    });
    const bool returned = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Fetched before the ASSERT so that capturing ends on failure too.
    const std::string output = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(returned) << "a headless box blocked";
    int lines = 0;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        // Searching backwards from position 0 can match only at the start of the line.
        if (line.rfind("[Ошибка ", 0) != 0) continue;  // someone else's output
        ++lines;
        // The title holds no bracket, so the rest from the first one must be exactly this text;
        // output mixed in from another thread would change it.
        EXPECT_EQ(line.substr(line.find(']')), "] Файл \"a.xml\"") << line;
    }
    // Four threads with 25 boxes each.
    EXPECT_EQ(lines, 100);
}

// Not headless but with no display to show it on: a box from a worker thread neither
// blocks nor crashes, and its text still reaches standard error.
TEST(MessageBoxDeathTest, WithoutADisplayAWorkersBoxFallsBackToStandardError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The environment changes stay in the child. Exit code 7 is reached only if the worker came
    // back, and _Exit doesn't flush streams, hence the fflush before it.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("KAVRO_HEADLESS", "0", 1);
            std::thread worker([] { ShowMessageBox("Warning", "from a worker", MessageBoxKind::Warning); });
            worker.join();
            std::fflush(stderr);
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(7), "\\[Warning\\] from a worker");
}

}  // namespace
}  // namespace KAV::platform
