#pragma once
// A millisecond clock moved by hand: while one exists, the platform clock reads it and
// every sleep advances it by the time asked for instead of waiting.
#include <cstdint>
#include <vector>

namespace KAV::test {

class FakeClock {
public:
    explicit FakeClock(uint32_t start = 1000);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Advance(uint32_t ms);
    void Set(uint32_t ms);
    uint32_t Now() const;
    // Every sleep asked for since creation, in order.
    const std::vector<uint32_t>& Sleeps() const;
    void ClearSleeps();
};

}  // namespace KAV::test
