/*
 * Runs a plain function on a std::thread and publishes its result through a State that the Thread
 * object and the running lambda share, so either may go first.
 */
#include "engine/platform/Thread.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace KAV::platform {

struct Thread::State {
    std::thread thread;
    std::atomic<bool> finished{false};
    std::atomic<uint32_t> result{0};
};

std::unique_ptr<Thread> Thread::Start(Function function, void* argument) {
    auto state = std::make_shared<State>();
    try {
        // The thread keeps its own reference: the record may be deleted while it runs.
        state->thread = std::thread([state, function, argument] {
            const int result = function(argument);
            // Stored before the flag, so a reader that sees finished with acquire also sees the
            // result. A return of -1 reads as 4294967295.
            state->result.store(static_cast<uint32_t>(result));
            state->finished.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return std::unique_ptr<Thread>(new Thread(std::move(state)));
}

Thread::Thread(std::shared_ptr<State> state) : state_(std::move(state)) {}

Thread::~Thread() {
    // Destroying a std::thread that is still joinable would terminate the program, so it must be
    // joined or detached here. Only a finished one is joined, which keeps this from waiting on the
    // function.
    if (state_->thread.joinable()) {
        if (state_->finished.load(std::memory_order_acquire)) {
            state_->thread.join();
        } else {
            state_->thread.detach();
        }
    }
}

uint32_t Thread::ExitCode() const {
    if (!state_->finished.load(std::memory_order_acquire)) return kThreadStillActive;
    return state_->result.load();
}

bool Thread::IsRunning() const { return !state_->finished.load(std::memory_order_acquire); }

void Thread::Join() {
    // A thread cannot wait for itself, so a call from the worker returns at once.
    if (state_->thread.joinable() && state_->thread.get_id() != std::this_thread::get_id()) {
        state_->thread.join();
    }
}

uint32_t ThreadExitCode(const Thread* thread) { return thread ? thread->ExitCode() : 0; }

}  // namespace KAV::platform
