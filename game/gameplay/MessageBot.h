#pragma once
// A game command text sent after a delay (tutorial steps that act a moment later).
#include <string>

#include "engine/objects/Bot.h"

class gcBot_Message : public KAV::KCBot {
public:
    gcBot_Message(const std::string& text, float delay) : KCBot(delay), text(text) {}

    // Routes the text through the services record's router.
    void Start() override;
    // Ends the bot on its first running update.
    int Update(float delta) override;
    // Routes the text when that has not happened yet (a jump to the end during the
    // delay), then the finish callback.
    void Finish() override;

    std::string text;
    bool routed = false;

private:
    void Route();
};
