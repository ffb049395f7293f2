#pragma once
// The title screen: play (1), options (2) and exit (3), with the greeting window
// "Title_Top" above it. Without a player, play and options first ask a name.
#include <cstdint>
#include <string>

#include "engine/windows/Window.h"

class gcWindow_Title : public KAV::KCWindow {
public:
    // "Title_Top" comes and goes with the title.
    void OnShowBegin() override;
    void OnHideBegin() override;
    void OnClick(int id) override;

    void Play();
    void OpenOptions();
    void AskExit();
    // Covers the screen, then the packs open under the cover.
    void StartGame();

    static void OnNameForPlay(uintptr_t window, int ok, const std::wstring& name);
    static void OnNameForOptions(uintptr_t window, int ok, const std::wstring& name);
    static void OnFadeShown(uintptr_t window);
    static void OnExitConfirmed(uintptr_t window, bool yes);
};

KAV::KCWindow* CreateWindow_Title();
