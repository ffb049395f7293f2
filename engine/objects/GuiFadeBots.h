#pragma once
// Animators that fade a widget tree in (shown, alpha 0 to 1) or out (alpha 1 to 0,
// then hidden) after a delay.
#include "engine/objects/Bot.h"
#include "engine/objects/GuiFadeTarget.h"

namespace KAV {

class KCBot_GuiShow : public KCBot {
public:
    // Hides the tree and sets its alpha to 0 at once.
    KCBot_GuiShow(float time, float delay, KIGuiFadeTarget* gui);

    // Shows the tree at alpha 0 and fades it to 1 over the time (a child lerp).
    void Start() override;
    // -113 once the fade has ended.
    int Update(float delta) override;
    // Visible, alpha 1.
    void Finish() override;

    KIGuiFadeTarget* gui = nullptr;  // not owned
    float time = 0.0f;
};

class KCBot_GuiHide : public KCBot {
public:
    KCBot_GuiHide(float time, float delay, KIGuiFadeTarget* gui);

    // Time 0: alpha 0 and hidden at once. Otherwise alpha 1, faded to 0 over the time.
    void Start() override;
    // While the fade runs 0; then the tree is hidden and the answer is -113.
    int Update(float delta) override;
    // Alpha 0, hidden.
    void Finish() override;

    float time = 0.0f;
    KIGuiFadeTarget* gui = nullptr;  // not owned
};

}  // namespace KAV
