#pragma once
// The pause button: one five-frame button that opens "GP_Menu" when released on it. It
// works while the controls are blocked.
#include "game/gameplay/Control.h"

namespace KAV {
class KC_GUI_BUTTON5;
class KCWindowManager;
}

class gcControl_ButtonPause : public gcControl_Base {
public:
    explicit gcControl_ButtonPause(KAV::KCWindowManager* windows = nullptr);
    ~gcControl_ButtonPause() override;

    // "background", "TRANSFORM" and the "BUTTON5" button; false without that button,
    // and then one standard-error line says so.
    bool Load() override;
    // Only the button: the background is read but not drawn.
    void Draw() override;
    int Update() override;
    int MouseMove() override;
    // The press to the button: handled when it takes it.
    int MouseDown(int button) override;
    // A click of the button opens "GP_Menu": handled.
    int ButtonUp(int button) override;
    void LoadResources() override;
    void ReleaseResources() override;

    KAV::KC_GUI_BUTTON5* button = nullptr;  // owned
    KAV::KCWindowManager* windows = nullptr;  // not owned
};
