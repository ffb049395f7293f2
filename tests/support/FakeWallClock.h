#pragma once
// Wall-clock seconds moved by hand: while one exists, the platform's wall clock reads it.
#include <cstdint>

namespace KAV::test {

class FakeWallClock {
public:
    // 2023-11-14 22:13:20 UTC by default: far from 0 and from any 32-bit limit.
    explicit FakeWallClock(int64_t start = 1700000000);
    ~FakeWallClock();  // the real clock again
    FakeWallClock(const FakeWallClock&) = delete;
    FakeWallClock& operator=(const FakeWallClock&) = delete;

    void Advance(int64_t seconds);  // negative: the user set the clock back
    void Set(int64_t seconds);
    int64_t Now() const;
};

}  // namespace KAV::test
