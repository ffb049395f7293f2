#pragma once
// Worker threads.
#include <cstdint>
#include <memory>

namespace KAV::platform {

// Exit-code answers of a thread that has not ended yet.
inline constexpr uint32_t kThreadStillActive = 259;

class Thread {
public:
    using Function = int (*)(void* argument);

    // Starts function(argument) at once; null when the system gives no thread.
    static std::unique_ptr<Thread> Start(Function function, void* argument);
    // A thread still running when its object goes is left to finish on its own.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // 259 while running, else the function's result (as an unsigned word).
    uint32_t ExitCode() const;
    bool IsRunning() const;
    // Waits until the function has returned; harmless when already joined.
    void Join();

private:
    struct State;
    explicit Thread(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

// 0 for no thread, 259 while running, else its result.
uint32_t ThreadExitCode(const Thread* thread);

}  // namespace KAV::platform
