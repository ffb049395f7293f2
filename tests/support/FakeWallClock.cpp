/*
 * Hooks a settable counter of seconds into the platform's wall clock until destruction.
 */
#include "support/FakeWallClock.h"

#include <atomic>

#include "engine/platform/Clock.h"

namespace KAV::test {

namespace {
// ReadFake has no object to read from, so the time lives here and a second instance would
// overwrite it.
std::atomic<int64_t> gNow{0};

int64_t ReadFake() { return gNow.load(); }
}  // namespace

FakeWallClock::FakeWallClock(int64_t start) {
    gNow = start;
    platform::SetWallClock(&ReadFake);
}

FakeWallClock::~FakeWallClock() { platform::SetWallClock(nullptr); }

void FakeWallClock::Advance(int64_t seconds) { gNow.fetch_add(seconds); }
void FakeWallClock::Set(int64_t seconds) { gNow = seconds; }
int64_t FakeWallClock::Now() const { return gNow.load(); }

}  // namespace KAV::test
