#pragma once
// A player's lives: lost on failed levels, back one by one over wall-clock time, also
// while the game is closed.
#include <cstdint>
#include <deque>

class gcPlayer;

class gcPlayerHealth {
public:
    explicit gcPlayerHealth(gcPlayer* owner) : owner_(owner) {}
    // Fields only: the owner stays (gcPlayer's copy hands the copy its own).
    gcPlayerHealth(const gcPlayerHealth& other) = default;
    gcPlayerHealth& operator=(const gcPlayerHealth& other);

    // One life less, its refill queued one period after the last queued (now when none).
    // False at 0 lives.
    bool LoseLife();
    // One life more, dropping the oldest refill. False at the maximum.
    bool GainLife();
    // Settles the lives against the wall clock: every life whose period has passed comes
    // back. A queue starting beyond what any loss could have queued (a clock set back)
    // starts again now; at the maximum the queue is emptied, and a count above it comes
    // down to it; the queue never holds more entries than lives are missing (the newest
    // go); at 0 lives a refill is queued at now. Returns refilling.
    bool Refresh();

    // The owner's item count "life", 0 when absent or negative.
    int Maximum() const;
    gcPlayer* Owner() const { return owner_; }
    void SetOwner(gcPlayer* owner) { owner_ = owner; }

    bool refilling = false;
    int count = 0;
    int64_t refillPeriod = 0;  // seconds one life takes
    double countdown = 0.0;    // seconds until the next life
    // Wall-clock seconds, oldest first: each life comes back one period after its entry.
    std::deque<int64_t> refillTimes;

private:
    gcPlayer* owner_;
};
