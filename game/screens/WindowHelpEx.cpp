/*
 * Links the help pages to each other and to the tutorial. A button id is matched against the
 * settings to choose the next window, while a click on a page cell of "Help_Solving" goes through
 * the screen cover to OnFadeToTutorial.
 */
#include "game/screens/WindowHelpEx.h"

#include "engine/windows/WindowManager.h"
#include "game/app/Game.h"
#include "game/screens/ScreenKit.h"

using namespace KAV;

namespace {

// Pairs the setting that holds a button's id with the window that button opens.
struct Section {
    const char* key;
    const char* window;
};

// Compared in this order.
const Section kSections[] = {
    {"gui_solving", "Help_Solving"}, {"gui_gameplay", "Help_Gameplay"}, {"gui_tips", "Help_TipsTricks"},
    {"gui_close", "Options"},        {"gui_back", "Help"},
};

}  // namespace

KSGuiPair* gcWindow_HelpEx::OnMouseUp(int button) {
    KSGuiPair* hit = KCWindow::OnMouseUp(button);
    PlayWidgetSound(*this, hit);
    return hit;
}

void gcWindow_HelpEx::OnClick(int id) {
    for (const Section& section : kSections) {
        // If two settings hold the same id, the earlier entry in the table wins.
        if (!settings.Has(section.key) || settings.GetInt(section.key) != id) continue;
        Hide();
        OpenWindow(section.window);
        return;
    }
}

void gcWindow_HelpEx::OnItemClicked(KCPagesItem*) {
    if (name != "Help_Solving") return;
    // The window travels as an integer and is used again once the cover is up, so it must live
    // until then.
    CoverScreenThen(ScreenWindows(), reinterpret_cast<uintptr_t>(this), &OnFadeToTutorial);
}

void gcWindow_HelpEx::OnFadeToTutorial(uintptr_t user) {
    auto* window = reinterpret_cast<gcWindow_HelpEx*>(user);
    HideWindow("GP_Menu", true);
    HideWindow("Title", true);
    window->Hide();
    if (gcGame* game = ScreenGame()) game->ShowTutorial();
    UncoverScreen(ScreenWindows());
}

KCWindow* CreateWindow_HelpEx() { return new gcWindow_HelpEx(); }
