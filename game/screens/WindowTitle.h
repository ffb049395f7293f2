#pragma once
// The title screen: play (1), options (2) and exit (3), with a greeting line (label 10)
// naming the current player. Without a player, play and options first ask a name.
#include <cstdint>
#include <string>

#include "engine/windows/Window.h"

class gcWindow_Title : public KAV::KCWindow {
public:
    // The greeting is filled anew each time the title shows.
    void OnShowBegin() override;
    void OnClick(int id) override;

    void Play();
    void OpenOptions();
    void AskExit();
    // Covers the screen, then the packs open under the cover.
    void StartGame();
    // The greeting label's text for the current player (or none).
    void RefreshGreeting();

    // True when no player has exactly that name.
    static bool IsNameFree(uintptr_t user, const std::wstring& name);
    static void OnNameForPlay(uintptr_t window, int ok, const std::wstring& name);
    static void OnNameForOptions(uintptr_t window, int ok, const std::wstring& name);
    static void OnFadeShown(uintptr_t window);
    static void OnExitConfirmed(uintptr_t window, bool yes);

private:
    // Opens the name entry with that result callback; false when there is none.
    bool AskName(void (*result)(uintptr_t, int, const std::wstring&));
    // The named player made, made current and saved; false when none was made.
    static bool CreateAndSelect(const std::wstring& name);
};

KAV::KCWindow* CreateWindow_Title();
