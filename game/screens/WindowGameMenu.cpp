/*
 * Runs the pause menu of a level. Opening it pauses the play, and OnClick either resumes, opens
 * another window over it, or asks a question whose answer returns through a static function to the
 * matching member. A yes takes a life first, then restarts the level or leaves for the level list
 * under the fade.
 */
#include "game/screens/WindowGameMenu.h"

#include "engine/gui/Button5.h"
#include "engine/gui/GuiObject.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"

using namespace KAV;

namespace {
// These ids match the widgets of the menu's layout; kRestart is also used to look the button up.
constexpr int kResume = 1;
constexpr int kRestart = 2;
constexpr int kLeave = 3;
constexpr int kOptions = 4;
constexpr int kStore = 5;
}  // namespace

void gcWindow_GameMenu::OnShowBegin() { Route("gameplay::pause"); }

void gcWindow_GameMenu::OnShowStarted() {
    auto* restart = static_cast<KC_GUI_BUTTON5*>(Widget(kRestart, GK_BUTTON5));
    if (restart == nullptr) return;
    const gcPlayer* player = Player();
    // A missing player counts as having no life, so the button is then disabled.
    const bool hasLife = player != nullptr && player->health.count > 0;
    // Enabled shows frame 0, disabled frame 4.
    restart->SetEnabled(hasLife);
}

void gcWindow_GameMenu::OnClick(int id) {
    switch (id) {
        case kResume:
            Hide();
            Route("gameplay::resume");
            break;
        case kRestart:
            // The mode only picks which question is shown; both go to the same answer handler.
            Ask(IsTutorialMode() ? "Confirm_Restart_Level_Tutor" : "Confirm_Restart_Level", &RestartAnswered);
            break;
        case kLeave:
            Ask(IsTutorialMode() ? "Confirm_Close_Lvl_Tutor" : "Confirm_Close_Lvl", &LeaveAnswered);
            break;
        case kOptions:
            // The menu is not hidden and no resume is sent, so the player comes back to it
            // afterwards.
            if (manager != nullptr) manager->Open("Options");
            break;
        case kStore:
            if (manager != nullptr) manager->Open("Shop");
            break;
        default:
            break;
    }
}

void gcWindow_GameMenu::OnRestartAnswer(bool yes) {
    if (!yes) return;
    gcGame* owner = Game();
    // The life is charged only after a yes, so declining costs nothing.
    if (owner != nullptr) owner->TakeLife();
    Route("gameplay::restart");
    Hide();
}

void gcWindow_GameMenu::OnLeaveAnswer(bool yes) {
    if (!yes) return;
    gcGame* owner = Game();
    if (owner != nullptr) owner->TakeLife();
    // Only starts the fade; the menu stays until OnLeaveCovered swaps it for the level list.
    FadeThen(&LeaveCovered);
    if (owner != nullptr) owner->RequestAd("from_game_to_menu");
}

void gcWindow_GameMenu::OnLeaveCovered() {
    Hide(true);
    if (gcGame* owner = Game()) owner->ShowLevels(true);
    HideFade();
}

// The callbacks carry the menu as an integer, so it must still exist when the answer arrives.
void gcWindow_GameMenu::RestartAnswered(uintptr_t menu, bool yes) {
    reinterpret_cast<gcWindow_GameMenu*>(menu)->OnRestartAnswer(yes);
}
void gcWindow_GameMenu::LeaveAnswered(uintptr_t menu, bool yes) {
    reinterpret_cast<gcWindow_GameMenu*>(menu)->OnLeaveAnswer(yes);
}
void gcWindow_GameMenu::LeaveCovered(uintptr_t menu) { reinterpret_cast<gcWindow_GameMenu*>(menu)->OnLeaveCovered(); }

KCWindow* CreateWindow_GameMenu() { return new gcWindow_GameMenu(); }
