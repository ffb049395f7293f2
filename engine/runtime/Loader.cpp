#include "engine/runtime/Loader.h"

#include <algorithm>

#include "engine/platform/Clock.h"
#include "engine/platform/Thread.h"
#include "engine/runtime/FatalLoadError.h"
#include "engine/runtime/Threads.h"

namespace KAV {

KC_LOADER::~KC_LOADER() {
    if (thread == nullptr) return;
    WaitForWork();
    RemoveThread(thread);
    thread = nullptr;
}

void KC_LOADER::Start() {
    if (thread != nullptr) return;  // a second worker would share this loader's state
    working_.store(true, std::memory_order_release);
    thread = StartThread(&KC_LOADER::Run, this);
    if (thread == nullptr || !thread->handle) Finish(-1);  // no thread: a failed load, not a hang
}

int KC_LOADER::Run(void* self) {
    auto* loader = static_cast<KC_LOADER*>(self);
    int result = loader->threadFunction ? loader->threadFunction(loader) : -1;
    loader->Finish(result);
    return result;
}

void KC_LOADER::Finish(int result) {
    // A work answering the "still running" code would read as running forever, and as a
    // success to a caller that only tests for negative codes: it is an unreadable result.
    if (result == int(platform::kThreadStillActive)) result = -1;
    // Result first, then "returned", then the final progress: whoever sees 100 sees both.
    result_.store(result, std::memory_order_relaxed);
    returned_.store(true, std::memory_order_release);
    working_.store(false, std::memory_order_release);
    // A work that forgot to write 100 still ends the loading instead of hanging it.
    int final = std::max(heldProgress_.load(std::memory_order_relaxed), 100);
    final = std::max(final, progress_.load(std::memory_order_relaxed));
    progress_.store(final, std::memory_order_release);
}

void KC_LOADER::SetProgress(int percent) {
    if (percent >= 100 && working_.load(std::memory_order_acquire)) {
        heldProgress_.store(percent, std::memory_order_relaxed);
        return;
    }
    progress_.store(percent, std::memory_order_release);
}

bool KC_LOADER::IsDone() { return GetProgress() >= 100; }

int KC_LOADER::GetThreadExitCode() const {
    if (thread == nullptr) return 0;
    if (returned_.load(std::memory_order_acquire)) return result_.load(std::memory_order_relaxed);
    if (!thread->handle) return -1;
    return int(platform::kThreadStillActive);
}

void KC_LOADER::WaitForWork() {
    if (thread == nullptr || !thread->handle) return;
    // A work stopped by a fatal report waits for this thread to show it; a plain join
    // would wait for ever.
    while (!returned_.load(std::memory_order_acquire)) {
        ServeFatalLoadError();
        platform::SleepMilliseconds(1);
    }
    thread->handle->Join();
}

int GetLoaderThreadExitCode(const KC_LOADER* loader) { return loader ? loader->GetThreadExitCode() : 0; }

}  // namespace KAV
