#pragma once
// What every tween bot shares: its list settings, its delay before the start and its
// finish notice.
#include <bit>
#include <cstdint>

#include "engine/objects/Base.h"
#include "engine/runtime/Callback.h"

namespace KAV {

// 3.4e38: tween bots are updated before every ordinary object of their list.
inline constexpr float kTweenBotPriority = std::bit_cast<float>(uint32_t(0x7F7FC99E));

// The name, the top priority and draw group 0 (updated, never drawn).
void InitTweenBot(KC_BASE& bot, const char* name);

// A finish notice that reaches its owner at most once, whether the bot was jumped to
// its end (BM_FINISH) or ran out.
struct KSTweenFinish {
    KSCallback callback;  // fired as function(user word) when a function is set
    bool fired = false;

    // BM_SET_FINISH_CALLBACK: copies the record when one is given.
    void Set(const void* record);
    // The callback, the first time only.
    void Fire();
};

// The start delay of a tween: a bot built with delay 0 (or less) starts inside its
// constructor; otherwise each update takes the frame delta off, and the update on which
// the delay runs out starts the bot and does nothing else.
struct KSTweenDelay {
    float delay = 0.0f;
    bool started = false;

    // True when the bot is to start now (delay not above 0).
    bool StartsAtOnce() const { return !(delay > 0.0f); }
    // One update while waiting: true when this update started the bot.
    bool Count(float delta);
};

}  // namespace KAV
