#pragma once
// The store button: shown only once the hints have run out, it slides up into place
// and opens "Shop" on the press.
#include "engine/objects/BotList.h"
#include "game/gameplay/Control.h"

namespace KAV {
class KC_GUI_BUTTON5;
class KCWindowManager;
}

class gcControl_ButtonStore : public gcControl_Base {
public:
    explicit gcControl_ButtonStore(KAV::KCWindowManager* windows = nullptr);
    ~gcControl_ButtonStore() override;

    // "background", "TRANSFORM", "speed" and the "BUTTON5" button, whose place is both
    // the shown and the hidden one. True.
    bool Load() override;
    // Once: the pictures; the hidden place one button height lower; then in (no hints)
    // or out.
    void LoadResources() override;
    void ReleaseResources() override;
    // While visible and no hints are left: background, button.
    void Draw() override;
    // The slides; 0.
    int Update() override;
    // Hover, only while active (not blocked, no hints); 0.
    int MouseMove() override;
    // Active and the press lands on the button: "Shop" opened, handled when it opened.
    int MouseDown(int button) override;
    // The release to the button while active; 0.
    int ButtonUp(int button) override;

    // The button moves to its shown / hidden place over speed seconds.
    void SlideIn();
    void SlideOut();
    bool Active() const { return !blocked && count == 0; }

    int count = 0;  // the hints, as the set mirrors them
    float speed = 1.0f;
    float shownX = 0.0f, shownY = 0.0f;
    float hiddenX = 0.0f, hiddenY = 0.0f;
    KAV::KC_GUI_BUTTON5* button = nullptr;  // owned
    KAV::KCBotList bots;
    KAV::KCWindowManager* windows = nullptr;  // not owned

private:
    void Slide(float x, float y);
};
