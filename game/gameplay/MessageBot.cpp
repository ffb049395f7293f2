#include "game/gameplay/MessageBot.h"

#include "game/gameplay/GameplayServices.h"

void gcBot_Message::Route() {
    // Once only: a jump to the end after the start, or a start after a jump to the end,
    // must not carry the command out twice.
    if (routed) return;
    routed = true;
    RouteGameplayCommand(text);
}

void gcBot_Message::Start() { Route(); }

int gcBot_Message::Update(float) { return KAV::BM_REPLY_FINISHED; }

void gcBot_Message::Finish() {
    Route();
    finishCallback.Call();
}
