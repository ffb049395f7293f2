#include "engine/runtime/Threads.h"

#include <algorithm>
#include <atomic>

namespace KAV {

std::vector<KSThread*> gThreads;

namespace {
std::atomic<uint32_t> gNextThreadId{1};
}

KSThread* StartThread(KSThread::Function function, void* argument) {
    auto* record = new KSThread;
    record->function = function;
    record->argument = argument;
    gThreads.push_back(record);
    // The desktop gives no higher priority to an unprivileged process; normal it is.
    record->handle = platform::Thread::Start(function, argument);
    if (record->handle) record->id = gNextThreadId.fetch_add(1);
    return record;
}

void RemoveThread(KSThread* thread) {
    if (thread == nullptr) return;
    // The record itself first: records of threads that never started all carry id 0,
    // and matching by id alone would delete another loader's record.
    auto found = std::find(gThreads.begin(), gThreads.end(), thread);
    if (found == gThreads.end() && thread->id != 0) {
        found = std::find_if(gThreads.begin(), gThreads.end(),
                             [&](const KSThread* entry) { return entry->id == thread->id; });
    }
    if (found == gThreads.end()) return;
    delete *found;
    gThreads.erase(found);
}

}  // namespace KAV
