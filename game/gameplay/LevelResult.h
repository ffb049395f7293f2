#pragma once
// The running level's counters, as the level-finish window shows them.
#include <cstdint>
#include <string>

struct gcLevelResult {
    bool noCount = false;  // hints are not counted in this edition
    float time = 0.0f;     // seconds played, running and unpaused
    int32_t errors = 0;
    int32_t refills = 0;  // hints granted by progress
    int32_t hints = 0;    // hints available
    int32_t hintsUsed = 0;
    int32_t money = 0;

    std::wstring TimeText() const;
    std::wstring ErrorsText() const;
    std::wstring HintsUsedText() const;
    std::wstring MoneyText() const;
};
