/*
 * Shows the trophies as cells of a paged grid. The window loads the grid from a file, acts as its
 * delegate to create the cells, and keeps its input locked while showing or hiding. A cell looks
 * its trophy up by the name in its "trophy" property, fills its labels and pictures from it, and
 * listens on the game's bus to switch pictures when that trophy is earned.
 */
#include "game/screens/WindowTrophy.h"

#include <pugixml.hpp>

#include <cstdio>

#include "engine/data/StringTable.h"
#include "engine/data/Trophies.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Image.h"
#include "engine/gui/Label.h"
#include "engine/gui/PageNumber.h"
#include "engine/objects/MessageIds.h"
#include "engine/runtime/TextConvert.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/screens/ScreenKit.h"

using namespace KAV;

// ---- a trophy's cell ----

gcPagesItem_Trophy::gcPagesItem_Trophy(const pugi::xml_node& node, int index, const KCStringTable* table,
                                       const std::string& file)
    : KCPagesItem(node, index, table), gridFile(file) {
    // The plus turns the lambda into a plain function pointer; it can capture nothing, so the cell
    // travels as the user pointer.
    AddHandler(MSG_TROPHY_EARNED, this, +[](void* user, G_TROPHY* trophy) {
        static_cast<gcPagesItem_Trophy*>(user)->OnTrophyEarned(trophy);
    });
    if (gcContext* context = ScreenContext()) context->bus.AddListener(this);
}

// Leaving the bus is the listener's own.
gcPagesItem_Trophy::~gcPagesItem_Trophy() = default;

// Looked up afresh on each call instead of being stored, so a cell holds no trophy pointer that
// could go stale.
G_TROPHY* gcPagesItem_Trophy::FindTrophy() const {
    const gcContext* context = ScreenContext();
    if (context == nullptr) return nullptr;
    return context->trophies.FindTrophy(GetProperty("trophy").text);
}

void gcPagesItem_Trophy::LoadResources() {
    KCPagesItem::LoadResources();
    if (gui == nullptr || gui->root == nullptr) return;
    const G_TROPHY* trophy = FindTrophy();
    const gcContext* context = ScreenContext();
    auto label = [this](int id, const std::string& text) {
        KC_GUI_OBJECT* widget = gui->root->FindChildById(id);
        // The kind is checked before the static cast, so a widget of another kind with this id is
        // left alone.
        if (widget != nullptr && widget->kind == GK_WLABEL) static_cast<KC_GUI_WLABEL*>(widget)->SetText(text);
    };
    if (trophy == nullptr) {
        // Locked and blank: there is nothing to earn here.
        if (!reported_) {
            // The flag limits this to one line per cell, however often its resources are loaded.
            std::fprintf(stderr, "%s: cell %d names no trophy \"%s\"\n", gridFile.c_str(), index,
                         GetProperty("trophy").text.c_str());
            reported_ = true;
        }
        for (int id : {2, 3, 4}) label(id, std::string());
        UpdateImage(false);
        return;
    }
    auto text = [context](const std::string& key) { return context != nullptr ? context->strings.Find(key) : key; };
    label(2, text(trophy->name));
    label(3, text(trophy->desc));
    label(4, IntToString(trophy->bonus));
    // Widget 1 is the picture of an earned trophy and widget 0 that of one not yet earned.
    KC_GUI_OBJECT* open = gui->root->FindChildById(1);
    KC_GUI_OBJECT* closed = gui->root->FindChildById(0);
    if (open != nullptr && open->kind == GK_IMAGE) static_cast<KC_GUI_IMAGE*>(open)->SetFile(trophy->imageOpenName);
    if (closed != nullptr && closed->kind == GK_IMAGE)
        static_cast<KC_GUI_IMAGE*>(closed)->SetFile(trophy->imageCloseName);
    UpdateImage(trophy->achieved);
}

void gcPagesItem_Trophy::Refresh() {
    const G_TROPHY* trophy = FindTrophy();
    UpdateImage(trophy != nullptr && trophy->achieved);
}

// Both are set each time, so that exactly one of the two pictures is meant to show.
void gcPagesItem_Trophy::UpdateImage(bool earned) {
    SetGuiChildVisible(1, earned);
    SetGuiChildVisible(0, !earned);
}

void gcPagesItem_Trophy::OnTrophyEarned(G_TROPHY* trophy) {
    // The message can concern any trophy, so each cell picks out its own by name.
    if (trophy == nullptr || trophy->name != GetProperty("trophy").text) return;
    UpdateImage(trophy->achieved);
}

// ---- the trophy screen ----

gcWindow_Trophy::gcWindow_Trophy() { grid.delegate = this; }

// The body runs before the members are destroyed, so the grid is still whole while it leaves
// eventBots and lets go of the page number widget.
gcWindow_Trophy::~gcWindow_Trophy() {
    eventBots.Detach(&grid);
    grid.SetPageNumberWidget(nullptr);
}

void gcWindow_Trophy::LoadCustom(const pugi::xml_node& element) {
    const pugi::xml_node pages = element.child("pages");
    if (!pages) return;
    // Set before the grid loads, because CreateItem passes this name to the cells for their error
    // line.
    gridFile = pages.attribute("file").as_string();
    pageNumberId = pages.attribute("gui").as_int(0);
    grid.LoadXmlFile(gridFile);
    grid.transform.parent = transform;
    const bool touch = IsTouchEdition();
    grid.touch = touch;
    grid.SetSlideEnabled(touch && grid.widgetJumps);
    // Detaching first keeps the grid from being entered twice if this runs again.
    eventBots.Detach(&grid);
    eventBots.Add(&grid);
}

void gcWindow_Trophy::OnGuiLoaded(const pugi::xml_node&) {
    KC_GUI_OBJECT* widget = nullptr;
    // An id of 0 means the grid has no page number. The widget then stays null, and so does the
    // cast's result, which leaves the grid unbound.
    if (pageNumberId != 0 && gui != nullptr && gui->root != nullptr) widget = gui->root->FindChildById(pageNumberId);
    // The page number's kind is shared with other widgets: only a real one binds.
    grid.SetPageNumberWidget(dynamic_cast<KCGUI_PageNumber*>(widget));
}

// Allocates the cell and hands it to the caller; without a context it gets no string table.
KCPagesItem* gcWindow_Trophy::CreateItem(const pugi::xml_node& node, int index) {
    const gcContext* context = ScreenContext();
    return new gcPagesItem_Trophy(node, index, context != nullptr ? &context->strings : nullptr, gridFile);
}

// The visible cells are rebuilt after each change of the lock, so the order of the two calls
// matters.
void gcWindow_Trophy::LockGrid(bool locked) {
    grid.SetInputLocked(locked);
    grid.RebuildVisible();
}

// The lock holds from here until OnShown, and again from OnHideBegin until OnHidden, so no click
// reaches a cell while the window is moving.
void gcWindow_Trophy::OnShowBegin() {
    if (manager != nullptr) manager->Open("Trophy_Title");
    LockGrid(true);
}

KSGuiPair* gcWindow_Trophy::OnMouseUp(int button) {
    KSGuiPair* hit = KCWindow::OnMouseUp(button);
    // The base class handles the release first, as its hit tells which widget's sound to play.
    PlayWidgetSound(*this, hit);
    return hit;
}

void gcWindow_Trophy::OnShown() { LockGrid(false); }
void gcWindow_Trophy::OnHideBegin() { LockGrid(true); }
// Unlocked again once hidden, so the lock does not outlast the transition that needed it.
void gcWindow_Trophy::OnHidden() { LockGrid(false); }
