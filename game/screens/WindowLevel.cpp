/*
 * Shows the current pack's level grid and starts the level that is clicked. OnShowBegin borrows
 * the grid from the pack, hooks it to this window and locks its input; OnShown unlocks it,
 * OnHideBegin locks it again and OnHidden gives it back. A click passes through a chain of
 * callbacks: the cover comes up, the levels page hides, and then the level starts. The clicked
 * level's name is kept in the window across that chain.
 */
#include "game/screens/WindowLevel.h"

#include <pugixml.hpp>

#include "engine/data/Pack.h"
#include "engine/data/PackManager.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Image.h"
#include "engine/gui/Label.h"
#include "engine/gui/PageNumber.h"
#include "engine/render/Animation.h"
#include "engine/windows/WindowConfirm.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/screens/ScreenKit.h"

using namespace KAV;

namespace {

// The level cards' stars: a star shows the right (earned) half of its picture, else the left.
void FillLevelCard(KCPagesItem& card, bool open) {
    // A closed card hides its number, though the text is still written so that it is right
    // whenever the card is opened and refreshed.
    if (KC_GUI_OBJECT* number = CardWidget(card, "gui_number")) {
        number->SetVisible(open);
        if (number->kind == GK_WLABEL) static_cast<KC_GUI_WLABEL*>(number)->SetText(card.GetProperty("number").text);
    }
    const int stars = card.GetProperty("stars").GetInt();
    for (int k = 0; k < 3; ++k) {
        KC_GUI_OBJECT* star = CardWidget(card, "gui_star", k);
        if (star == nullptr || star->kind != GK_IMAGE) continue;
        G_ANIMATION* picture = static_cast<KC_GUI_IMAGE*>(star)->animation;
        if (picture == nullptr) continue;
        // With 2 stars, k of 0 and 1 get the earned half and k of 2 the other.
        if (k < stars) {
            picture->SetQuadUV(0.5f, 0.0f, 1.0f, 1.0f);
        } else {
            picture->SetQuadUV(0.0f, 0.0f, 0.5f, 1.0f);
        }
    }
}

KCWindow* FirstBar() {
    KCWindowManager* windows = ScreenWindows();
    if (windows == nullptr) return nullptr;
    // The order sets the priority: the first of these windows that exists is returned.
    for (const char* name : {"Sumie", "Stars", "Heart", "Sidebar"})
        if (KCWindow* bar = windows->FindWindow(name)) return bar;
    return nullptr;
}

}  // namespace

gcWindow_Level::~gcWindow_Level() { ReturnPages(); }

// Called before a new showing, after hiding and on destruction. Clearing the pointer at the end
// makes a second call do nothing.
void gcWindow_Level::ReturnPages() {
    // The grid is the pack's: out of the event bots before they delete what they hold.
    if (pages == nullptr) return;
    eventBots.Detach(pages);
    // Cleared only while it still points here, so that a delegate set by someone else is left
    // alone.
    if (pages->delegate == this) pages->delegate = nullptr;
    pages->SetPageNumberWidget(nullptr);
    pages = nullptr;
}

void gcWindow_Level::LoadSettings(const pugi::xml_node& element) { settings.LoadXml(element); }

void gcWindow_Level::OnShowBegin() {
    // A grid still held from an earlier showing is released first, as the current pack may be a
    // different one by now.
    ReturnPages();
    gcContext* context = ScreenContext();
    if (context == nullptr || context->packs.currentPack == nullptr) return;
    pages = &context->packs.currentPack->GetLevels();
    pages->delegate = this;
    pages->transform.parent = transform;
    const bool touch = IsTouchEdition();
    pages->touch = touch;
    pages->SetSlideEnabled(touch && pages->widgetJumps);
    if (settings.Has("gui_pagination") && gui != nullptr && gui->root != nullptr) {
        KC_GUI_OBJECT* widget = gui->root->FindChildById(settings.GetInt("gui_pagination"));
        if (auto* pageNumber = dynamic_cast<KCGUI_PageNumber*>(widget)) pages->SetPageNumberWidget(pageNumber);
    }
    pages->LoadResources();
    // Locked until OnShown so that no card can be clicked while the window is still coming in.
    // Each change of the lock is followed by a rebuild of the visible cells.
    pages->SetInputLocked(true);
    pages->RebuildVisible();
    RefreshCells();
    // Added last, when the grid is loaded, built and marked. The bots hold it from here on, so
    // ReturnPages has to detach it.
    eventBots.Add(pages);
}

void gcWindow_Level::OnShown() {
    if (pages == nullptr) return;
    pages->SetInputLocked(false);
    pages->RebuildVisible();
}

void gcWindow_Level::OnHideBegin() {
    HideWindow("Level_Title");
    if (pages == nullptr) return;
    pages->SetInputLocked(true);
    pages->RebuildVisible();
}

void gcWindow_Level::OnHidden() { ReturnPages(); }

KSGuiPair* gcWindow_Level::OnMouseUp(int button) {
    KSGuiPair* hit = KCWindow::OnMouseUp(button);
    PlayWidgetSound(*this, hit);
    return hit;
}

void gcWindow_Level::RefreshCells() {
    // Passes FillLevelCard along as the callback that draws the number and stars of a card.
    if (pages != nullptr) RefreshCardMarks(*pages, &FillLevelCard);
}

void gcWindow_Level::OnItemClicked(KCPagesItem* item) {
    if (item == nullptr) return;
    gcContext* context = ScreenContext();
    if (context == nullptr) return;
    // Tutorial levels skip the lives check below, so they can be started with none left.
    const bool tutorial = context->packs.currentPack != nullptr && context->packs.currentPack->GetType() == PACK_TUTORIAL;
    gcPlayer* player = ScreenPlayer();
    if (!tutorial && player != nullptr && player->health.count <= 0) {
        PlayCardSound(*this);
        // Opened without a callback; the answer is set on the returned window instead, which may
        // be null.
        KCWindow_Confirm* confirm = context->windows.OpenConfirm("confirm_health_is_empty", 0, nullptr);
        if (confirm != nullptr) confirm->answer = {reinterpret_cast<uintptr_t>(this), &gcWindow_Level::OnNoLivesAnswer};
        return;
    }
    if (!item->GetProperty("is_open").GetBool()) return;  // a closed level stays silent
    PlayCardSound(*this);
    // Copied because the level starts only two callbacks later, when the item is no longer at
    // hand.
    clickedLevel = item->GetProperty("name").text;
    CoverScreenThen(&context->windows, reinterpret_cast<uintptr_t>(this), &gcWindow_Level::OnFadeShown);
}

void gcWindow_Level::OnNoLivesAnswer(uintptr_t, bool yes) {
    if (yes) OpenWindow("Shop");
}

void gcWindow_Level::OnFadeShown(uintptr_t user) {
    gcGame* game = ScreenGame();
    if (game == nullptr) return;
    // The window pointer is passed on untouched for OnPagesHidden to use.
    game->HideLevelsPage({user, &gcWindow_Level::OnPagesHidden});
}

void gcWindow_Level::OnPagesHidden(uintptr_t user) {
    auto* window = reinterpret_cast<gcWindow_Level*>(user);
    gcGame* game = ScreenGame();
    KCWindowManager* windows = ScreenWindows();
    if (game == nullptr || windows == nullptr) return;
    // The name is read before UnloadAll, and the window pointer is not used after that call.
    game->StartLevel(window->clickedLevel);
    UncoverScreen(windows);
    windows->UnloadAll();
    if (KCWindow* bar = FirstBar()) bar->hidden = {};
}


