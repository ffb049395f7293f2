#pragma once
// The animator bot: waits a start delay, then runs its own per-frame Update until it
// answers -113, while ticking its own child bots first.
#include "engine/objects/Base.h"
#include "engine/objects/BotList.h"
#include "engine/objects/Timer.h"

namespace KAV {

class KCBot : public KC_BASE {
public:
    // The delay is a KCTimer child; its expiry switches the bot to running and calls
    // Start. With delay 0 the bot starts during its first update and runs Update from
    // its second on.
    explicit KCBot(float delay);
    // The bot owns its children: a pending delay timer and child bots go with it.
    ~KCBot() override;
    KCBot(const KCBot&) = delete;
    KCBot& operator=(const KCBot&) = delete;

    // BM_UPDATE: the children, then (once running) Update(gFrameDelta), whose answer is
    // the bot's. BM_FINISH: Finish, even while the delay is still counting. Others: 0.
    int OnMessage(int msg, float a, float b, float c, void* data) override;

    // Once, when the delay has run out.
    virtual void Start() {}
    // One running step; -113 ends the bot.
    virtual int Update(float delta) = 0;
    // Jump to the end state.
    virtual void Finish() = 0;

    bool IsRunning() const { return tick == &KCBot::TickRunning; }

    KSBotCallback finishCallback;  // set by the owner
    KCBotList children;
    float delay = 0.0f;

protected:
    // Switches to running without Start (for a bot whose delay was cut short).
    void MarkRunning() { tick = &KCBot::TickRunning; }

private:
    int TickWaiting();
    int TickRunning();
    static void OnDelayOver(void* bot);

    int (KCBot::*tick)() = &KCBot::TickWaiting;  // the current update behaviour
};

// Counts down its duration, then fires its finish callback. Filled in place by its
// users: no delay, a duration, a finish callback.
class KCBot_Tick : public KCBot {
public:
    explicit KCBot_Tick(float duration = 0.0f) : KCBot(0.0f), duration(duration) {}

    int Update(float delta) override;
    void Finish() override { elapsed = duration; }

    float duration = 0.0f;
    float elapsed = 0.0f;
};

}  // namespace KAV
