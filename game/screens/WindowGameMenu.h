#pragma once
// The pause menu over a running level: resume, restart and leave (each of the last two
// asked first and charged a life), options and the store.
#include "game/screens/InLevelWindow.h"

class gcWindow_GameMenu : public gcInLevelWindow {
public:
    void OnShowBegin() override;
    // Restart is offered only while the player has a life left.
    void OnShowStarted() override;
    // 1 resume, 2 restart, 3 leave, 4 options, 5 store.
    void OnClick(int id) override;

    void OnRestartAnswer(bool yes);
    void OnLeaveAnswer(bool yes);
    // Under the cover: the menu goes and the level list comes.
    void OnLeaveCovered();

    static void RestartAnswered(uintptr_t menu, bool yes);
    static void LeaveAnswered(uintptr_t menu, bool yes);
    static void LeaveCovered(uintptr_t menu);
};

KAV::KCWindow* CreateWindow_GameMenu();
