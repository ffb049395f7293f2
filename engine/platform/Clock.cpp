/*
 * Routes time and sleep calls through replaceable function pointers that start out as the system's
 * own. The pointers are atomic, so one thread can swap a source while others read it.
 */
#include "engine/platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace KAV::platform {

namespace {

uint32_t SystemMilliseconds() {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so 2^32 + 5 ms reads as 5. The steady clock does not jump
    // when the system time is changed.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t SystemWallClock() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void SystemSleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::atomic<ClockFunction> gClock{&SystemMilliseconds};
std::atomic<SleepFunction> gSleep{&SystemSleep};
std::atomic<int64_t (*)()> gWallClock{&SystemWallClock};

}  // namespace

uint32_t Milliseconds() { return gClock.load(std::memory_order_relaxed)(); }

int64_t WallClockSeconds() { return gWallClock.load(std::memory_order_relaxed)(); }

void SleepMilliseconds(uint32_t ms) { gSleep.load(std::memory_order_relaxed)(ms); }

// Goes round gSleep, so a replacement set by SetSleep has no effect here.
void SleepSystemMilliseconds(uint32_t ms) { SystemSleep(ms); }

void SetClock(ClockFunction clock) { gClock.store(clock ? clock : &SystemMilliseconds); }

void SetSleep(SleepFunction sleep) { gSleep.store(sleep ? sleep : &SystemSleep); }

void SetWallClock(int64_t (*source)()) { gWallClock.store(source ? source : &SystemWallClock); }

}  // namespace KAV::platform
