#pragma once
// The level's start card: its number and a random tip while the level waits; the play
// button lets the level run (and its tutorial begin).
#include <string>

#include "engine/objects/PropertyMap.h"
#include "game/screens/InLevelWindow.h"

class gcWindow_GameStart : public gcInLevelWindow {
public:
    // The tips: keys "0", "1", ... each a string-table key.
    void LoadSettings(const pugi::xml_node& settings) override;
    void OnShowBegin() override;
    void OnHidden() override;
    // 1 hides the card.
    void OnClick(int id) override;

    // The tip's index drawn from the random state the frame clock seeds; with n entries
    // 0 to n - 2 can come up (n = 1 gives 0). -1 without entries.
    static int TipIndex(std::size_t entries);

    std::wstring labelTemplate;  // label 2's first text
    KAV::KCPropertyMap settings;
};

KAV::KCWindow* CreateWindow_GameStart();
