#pragma once
// The hearts bar: the player's lives and the time until the next one comes back,
// refreshed once a second while open and on every show. Any button on it shows the note
// "FeedBack_Heart", which hides again as soon as it is fully shown.
#include <string>

#include "engine/windows/Window.h"

namespace KAV {
class KC_GUI_WLABEL;
}

class gcWindow_BarHealth : public KAV::KCWindow {
public:
    ~gcWindow_BarHealth() override;

    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnShowBegin() override;
    void OnUpdate() override;
    void OnClick(int id) override;

    // Both labels from the current player: nothing without one.
    void ShowLives();

    float elapsed = 0.0f;
    std::wstring fullText;  // the countdown label's text as authored, localised once
    KAV::KC_GUI_WLABEL* countdownLabel = nullptr;
    KAV::KC_GUI_WLABEL* livesLabel = nullptr;

private:
    static void OnFeedbackShown(uintptr_t bar);
};
