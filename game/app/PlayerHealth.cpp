#include "game/app/PlayerHealth.h"

#include <algorithm>

#include "engine/platform/Clock.h"
#include "engine/runtime/Saturating.h"
#include "game/app/GamePlayer.h"

// Times come from files: arithmetic on them saturates instead of wrapping.
using KAV::AddSaturated;
using KAV::MultiplySaturated;
using KAV::SubtractSaturated;

gcPlayerHealth& gcPlayerHealth::operator=(const gcPlayerHealth& other) {
    refilling = other.refilling;
    count = other.count;
    refillPeriod = other.refillPeriod;
    countdown = other.countdown;
    refillTimes = other.refillTimes;
    return *this;
}

int gcPlayerHealth::Maximum() const {
    const int max = owner_ ? owner_->GetItemCount("life") : 0;
    return max < 0 ? 0 : max;
}

bool gcPlayerHealth::LoseLife() {
    if (count <= 0) return false;
    --count;
    const int64_t period = std::max<int64_t>(refillPeriod, 0);
    refillTimes.push_back(refillTimes.empty() ? KAV::platform::WallClockSeconds()
                                              : AddSaturated(refillTimes.back(), period));
    Refresh();
    return true;
}

bool gcPlayerHealth::GainLife() {
    if (count >= Maximum()) return false;
    ++count;
    if (!refillTimes.empty()) refillTimes.pop_front();
    Refresh();
    return true;
}

bool gcPlayerHealth::Refresh() {
    const int max = Maximum();
    const int64_t period = std::max<int64_t>(refillPeriod, 0);
    const int64_t now = KAV::platform::WallClockSeconds();
    // One pass per life that comes back.
    for (;;) {
        if (count >= max) {
            count = max;  // a file may hold more than the maximum
            // Entries left here would bring later losses straight back.
            refilling = false;
            countdown = 0.0;
            refillTimes.clear();
            return false;
        }
        const size_t missing = size_t(max) - size_t(std::max(count, 0));
        while (refillTimes.size() > missing) refillTimes.pop_back();
        if (refillTimes.empty()) {
            if (count > 0) return refilling;
            refillTimes.push_back(now);  // else no life would ever come back
        }
        // No loss queues beyond now + (max - 1) periods: the clock went back, or the file
        // came from a clock far ahead. Start over now rather than wait for years.
        const int64_t front = refillTimes.front();
        const int64_t latest = AddSaturated(now, MultiplySaturated(int64_t(max) - 1, period));
        if (front > latest) {
            const int64_t shift = SubtractSaturated(now, front);
            for (int64_t& time : refillTimes) time = AddSaturated(time, shift);
            continue;
        }
        if (SubtractSaturated(now, front) >= period) {
            ++count;
            refillTimes.pop_front();
            continue;
        }
        refilling = true;
        countdown = double(SubtractSaturated(AddSaturated(front, period), now));
        return true;
    }
}
