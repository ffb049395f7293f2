/*
 * Replaces the platform's clock and sleep with functions working on one shared counter. A sleep is
 * recorded and moves the counter on, so code that waits for a time to pass gets there without
 * delay.
 */
#include "support/FakeClock.h"

#include <atomic>

#include "engine/platform/Clock.h"

namespace KAV::test {

namespace {
// Kept at file level because the hooks are plain functions without an object; instances would
// share it.
std::atomic<uint32_t> gNow{0};
std::vector<uint32_t> gSleeps;

uint32_t ReadFake() { return gNow.load(); }
void SleepFake(uint32_t ms) {
    gSleeps.push_back(ms);
    gNow.fetch_add(ms);
}
}  // namespace

FakeClock::FakeClock(uint32_t start) {
    gNow = start;
    gSleeps.clear();
    platform::SetClock(&ReadFake);
    platform::SetSleep(&SleepFake);
}

FakeClock::~FakeClock() {
    platform::SetClock(nullptr);
    platform::SetSleep(nullptr);
}

void FakeClock::Advance(uint32_t ms) { gNow.fetch_add(ms); }
void FakeClock::Set(uint32_t ms) { gNow = ms; }
uint32_t FakeClock::Now() const { return gNow.load(); }
const std::vector<uint32_t>& FakeClock::Sleeps() const { return gSleeps; }
void FakeClock::ClearSleeps() { gSleeps.clear(); }

}  // namespace KAV::test
