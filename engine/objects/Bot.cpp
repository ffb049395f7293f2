/*
 * Steps a bot through two states held in a member pointer: waiting, where only the children are
 * updated, and running, where Update follows them. The delay timer, itself a child, makes the
 * switch through OnDelayOver.
 */
#include "engine/objects/Bot.h"

#include "engine/runtime/FrameTimer.h"

namespace KAV {

KCBot::KCBot(float delay) : delay(delay) {
    children.Add(new KCTimer(delay, KSBotCallback{this, &KCBot::OnDelayOver}));
}

KCBot::~KCBot() { children.DeleteAll(); }

void KCBot::OnDelayOver(void* user) {
    auto* bot = static_cast<KCBot*>(user);
    bot->tick = &KCBot::TickRunning;
    bot->Start();
}

int KCBot::TickWaiting() {
    // The timer may fire in here, but the answer is still 0 and Update waits for the next message.
    children.Update();
    return 0;
}

int KCBot::TickRunning() {
    children.Update();
    return Update(gFrameDelta);
}

int KCBot::OnMessage(int msg, float, float, float, void*) {
    switch (msg) {
        case BM_UPDATE: return (this->*tick)();
        case BM_FINISH: Finish(); return 0;
        default: return 0;
    }
}

int KCBot_Tick::Update(float delta) {
    elapsed += delta;
    if (elapsed < duration) return 0;
    finishCallback.Call();
    return BM_REPLY_FINISHED;
}

}  // namespace KAV
