/*
 * Holds the paged grid shared by the help windows and the plain help window built on it. The grid
 * joins the window's event bots on construction, Load reads its file and settings, and
 * BindPageNumber connects the page-number widget once the gui exists, using the id that Load
 * stored.
 */
#include "game/screens/WindowHelp.h"

#include <pugixml.hpp>

#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/PageNumber.h"
#include "game/app/Config.h"
#include "game/screens/ScreenKit.h"

using namespace KAV;

gcHelpPages::gcHelpPages(KCWindow& window, KIPagesDelegate& delegate) : window_(window) {
    grid.delegate = &delegate;
    grid.transform.parent = window.transform;
    window.eventBots.Add(&grid);
}

// The grid is a member and not the bots' to delete. As a member of a derived window it is
// destroyed before the base window's event bots, so they must let go of it here.
gcHelpPages::~gcHelpPages() { window_.eventBots.Detach(&grid); }

void gcHelpPages::Load(const pugi::xml_node& element) {
    const pugi::xml_node node = element.child("pages");
    // Without a "pages" element the grid stays unloaded and the widget id stays 0.
    if (!node) return;
    grid.LoadXmlFile(node.attribute("file").as_string());
    pageNumberId = node.attribute("gui").as_int(0);
    const bool touch = IsTouchEdition();
    grid.touch = touch;
    grid.SetSlideEnabled(touch && grid.widgetJumps);
}

void gcHelpPages::BindPageNumber() {
    KC_GUI_OBJECT* widget = nullptr;
    if (pageNumberId != 0 && window_.gui != nullptr && window_.gui->root != nullptr)
        widget = window_.gui->root->FindChildById(pageNumberId);
    // The cast gives null for a null or different widget, which leaves the grid unbound.
    grid.SetPageNumberWidget(dynamic_cast<KCGUI_PageNumber*>(widget));
}

KCPagesItem* gcHelpPages::CreateCell(const pugi::xml_node& node, int index) {
    const gcContext* context = ScreenContext();
    return new KCPagesItem(node, index, context != nullptr ? &context->strings : nullptr);
}

KSGuiPair* gcWindow_Help::OnMouseUp(int button) {
    KSGuiPair* hit = KCWindow::OnMouseUp(button);
    PlayWidgetSound(*this, hit);
    return hit;
}

void gcWindow_Help::OnClick(int id) {
    if (id == kClose) HideWindow(name);
}

KCWindow* CreateWindow_Help() { return new gcWindow_Help(); }
