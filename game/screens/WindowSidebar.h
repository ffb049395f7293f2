#pragma once
// The side bar beside the menu pages: packs, trophies, options, back, store, tutorial and
// the offer wall.
#include "engine/windows/Window.h"

class gcWindow_Sidebar : public KAV::KCWindow {
public:
    // Hooks the "Levels" window's show and hide (the list makes "Levels" first).
    gcWindow_Sidebar();

    void OnShowStarted() override;
    void OnClick(int id) override;

    // Each open page of the menu hidden, in a fixed order.
    static void HideSelectionPages(bool instant);
    // From the levels to their pack grid; elsewhere, on the desktop, to the title.
    void GoBack();

private:
    void HookLevelsWindow();
    void SetBackVisible(bool visible);
    static void OnLevelsShowStarted(uintptr_t sidebar);
    static void OnLevelsHideBegin(uintptr_t sidebar);
    static void OnFadeToTitle(uintptr_t sidebar);

    bool hooked_ = false;
};

// The ids of its buttons.
enum SidebarButton : int {
    SIDEBAR_PACKS = 2,
    SIDEBAR_TROPHIES = 3,
    SIDEBAR_OPTIONS = 4,
    SIDEBAR_BACK = 5,
    SIDEBAR_SHOP = 6,
    SIDEBAR_TUTORIAL = 8,
    SIDEBAR_OFFERWALL = 9,
};
