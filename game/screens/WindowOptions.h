#pragma once
// The options: sound (9) and music (10) sliders, full screen (box 7, its label 11) and the
// game cursor (box 8), OK (3), cancel (4), help (5) and credits (6). Changes apply live;
// OK saves them, cancel puts back what the profile held when the window began to show.
#include <cstdint>

#include "engine/windows/Window.h"

class gcPlayer;

class gcWindow_Options : public KAV::KCWindow {
public:
    static constexpr int kOk = 3;
    static constexpr int kCancel = 4;
    static constexpr int kHelp = 5;
    static constexpr int kCredits = 6;
    static constexpr int kFullscreenBox = 7;
    static constexpr int kCursorBox = 8;
    static constexpr int kSoundSlider = 9;
    static constexpr int kMusicSlider = 10;
    static constexpr int kFullscreenLabel = 11;

    ~gcWindow_Options() override;

    // The sliders follow a drag live: each move the slider reports sets its volume.
    // Always 0, so the windows below still hear the move unless this one is modal.
    KAV::KSGuiPair* OnMouseMove() override;
    // Both sliders at the middle, box 7 off and box 8 on.
    void OnGuiLoaded(const pugi::xml_node& gui) override;
    // Takes the current player and a copy of it, and shows its values.
    void OnShowBegin() override;
    void OnClick(int id) override;

    // The copy's volumes and cursor and the full-screen setting at show back into force:
    // stored, then posted, so what is heard and seen matches them again.
    void RevertChanges();
    // The credits window's click callback: its close button (1) hides it.
    static void OnCreditsClick(uintptr_t user, int id);

    gcPlayer* currentPlayer = nullptr;  // not owned
    gcPlayer* playerCopy = nullptr;     // owned
    bool fullscreenAtShow = false;

private:
    // The player taken at show while it is still the current one, else null.
    gcPlayer* LivePlayer() const;
    // Value of slider 9 or 10 into the player's volume, and its message posted.
    void ApplySlider(gcPlayer& player, int id);
};

KAV::KCWindow* CreateWindow_Options();
