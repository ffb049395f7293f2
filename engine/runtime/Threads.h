#pragma once
// The engine's worker-thread records and their list.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/Thread.h"

namespace KAV {

struct KSThread {
    using Function = int (*)(void* argument);

    uint32_t id = 0;  // unique per started thread, never 0 once started
    std::unique_ptr<platform::Thread> handle;
    Function function = nullptr;
    void* argument = nullptr;

    // 0 no thread, 259 still running, else the function's result.
    uint32_t ExitCode() const { return platform::ThreadExitCode(handle.get()); }
};

// Every record from StartThread until RemoveThread; main thread only.
extern std::vector<KSThread*> gThreads;

// Runs function(argument) on a new thread at once and records it.
KSThread* StartThread(KSThread::Function function, void* argument);
// Drops the first record with the same thread id (the thread itself is not stopped).
void RemoveThread(KSThread* thread);

}  // namespace KAV
