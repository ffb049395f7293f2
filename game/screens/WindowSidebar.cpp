/*
 * Turns button clicks into changes of page. Packs, trophies and tutorial do nothing if their page
 * is already open; otherwise they hide the selection pages and then open their own, while options,
 * shop and offer wall open without hiding anything. On the touch edition the back button follows
 * the "Levels" window, whose show and hide callbacks lead back here once they are hooked. Going
 * back leads from the levels to a pack page, or to the title under a screen cover.
 */
#include "game/screens/WindowSidebar.h"

#include "engine/data/Pack.h"
#include "engine/data/PackManager.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/screens/ScreenKit.h"

using namespace KAV;

namespace {
// Hidden in this order by a change of page.
const char* const kSelectionPages[] = {"Pack_Title", "Packs",          "Level_Title", "Levels",
                                       "Tutorial_Title", "Tutorial", "Trophy_Title", "Trophy"};
}  // namespace

gcWindow_Sidebar::gcWindow_Sidebar() { HookLevelsWindow(); }

// Called by the constructor and again on each show until "Levels" is found; after that hooked_
// makes it return at once. The callbacks carry this object as an integer and cast it back, so it
// must exist for as long as "Levels" can call them.
void gcWindow_Sidebar::HookLevelsWindow() {
    if (hooked_) return;
    KCWindowManager* windows = ScreenWindows();
    KCWindow* levels = windows != nullptr ? windows->FindWindow("Levels") : nullptr;
    if (levels == nullptr) return;
    levels->showStarted = {reinterpret_cast<uintptr_t>(this), &gcWindow_Sidebar::OnLevelsShowStarted};
    levels->hideBegin = {reinterpret_cast<uintptr_t>(this), &gcWindow_Sidebar::OnLevelsHideBegin};
    hooked_ = true;
}

void gcWindow_Sidebar::SetBackVisible(bool visible) {
    if (gui == nullptr || gui->root == nullptr) return;
    KC_GUI_OBJECT* back = gui->root->FindChildById(SIDEBAR_BACK);
    if (back == nullptr) return;
    back->SetVisible(visible);
    back->SetEnabled(visible);
}

void gcWindow_Sidebar::OnShowStarted() {
    // The manager makes the windows in list order; a side bar made before "Levels"
    // tries again here.
    HookLevelsWindow();
    // On touch the button starts hidden and appears only when "Levels" begins to show.
    if (IsTouchEdition()) SetBackVisible(false);
}

void gcWindow_Sidebar::OnLevelsShowStarted(uintptr_t sidebar) {
    if (IsTouchEdition()) reinterpret_cast<gcWindow_Sidebar*>(sidebar)->SetBackVisible(true);
}

void gcWindow_Sidebar::OnLevelsHideBegin(uintptr_t sidebar) {
    if (IsTouchEdition()) reinterpret_cast<gcWindow_Sidebar*>(sidebar)->SetBackVisible(false);
}

void gcWindow_Sidebar::HideSelectionPages(bool instant) {
    for (const char* page : kSelectionPages) HideWindow(page, instant);
}

void gcWindow_Sidebar::OnClick(int id) {
    gcGame* game = ScreenGame();
    switch (id) {
        case SIDEBAR_PACKS:
            if (IsWindowOpen("Packs")) return;
            // Tested before the pages are hidden, because the ad depends on "Levels" still being
            // open.
            if (EditionFlag("free") && IsWindowOpen("Levels") && game != nullptr)
                game->RequestAd("from_levels_to_packs");
            HideSelectionPages(false);
            OpenWindow("Packs");
            return;
        case SIDEBAR_TROPHIES:
            if (IsWindowOpen("Trophy")) return;
            HideSelectionPages(false);
            if (game != nullptr) game->ShowTrophies();
            return;
        case SIDEBAR_OPTIONS:
            OpenWindow("Options");
            return;
        case SIDEBAR_BACK:
            GoBack();
            return;
        case SIDEBAR_SHOP:
            OpenWindow("Shop");
            return;
        case SIDEBAR_TUTORIAL:
            if (IsWindowOpen("Tutorial")) return;
            HideSelectionPages(false);
            if (game != nullptr) game->ShowTutorial();
            return;
        case SIDEBAR_OFFERWALL:
            OpenWindow("Offerwall");
            return;
        default:
            return;
    }
}

void gcWindow_Sidebar::GoBack() {
    if (IsWindowOpen("Levels")) {
        HideWindow("Levels");
        gcContext* context = ScreenContext();
        // A current pack of type PACK_TUTORIAL leads back to "Tutorial"; any other type, no pack
        // or no context leads to "Packs".
        const bool tutorial = context != nullptr && context->packs.currentPack != nullptr &&
                              context->packs.currentPack->GetType() == PACK_TUTORIAL;
        OpenWindow(tutorial ? "Tutorial" : "Packs");
        return;
    }
    if (IsTouchEdition()) return;
    CoverScreenThen(ScreenWindows(), reinterpret_cast<uintptr_t>(this), &gcWindow_Sidebar::OnFadeToTitle);
}

void gcWindow_Sidebar::OnFadeToTitle(uintptr_t) {
    // Runs once the cover is up, so the pages can vanish at once instead of animating. Uncovering
    // comes last, when the title is already open beneath.
    HideSelectionPages(true);
    if (gcGame* game = ScreenGame()) game->HideMenuBars();
    OpenWindow("Title");
    UncoverScreen(ScreenWindows());
}
