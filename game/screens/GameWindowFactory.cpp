/*
 * Maps window type names from XML to the code that creates the windows, in two tables with
 * separate routes. CreateGameWindow walks the first table and returns a window that is already
 * loaded and placed. RegisterGameWindows hands the second table to the window registry, so
 * CreateGameWindow answers null for those names. RelocalizeGuiLabels stands apart from both and
 * uses only the string table of the configuration's context.
 */
#include "game/screens/GameWindowFactory.h"

#include <pugixml.hpp>

#include <cstring>

#include "engine/gui/GuiReader.h"
#include "engine/windows/WindowConfirm.h"
#include "engine/windows/WindowEditbox.h"
#include "engine/windows/WindowRegistry.h"
#include "engine/windows/WindowSimple.h"
#include "game/app/Config.h"
#include "game/screens/WindowBarHealth.h"
#include "game/screens/WindowBarMoney.h"
#include "game/screens/WindowConfirmEx.h"
#include "game/screens/WindowGameFinish.h"
#include "game/screens/WindowGameMenu.h"
#include "game/screens/WindowGameStart.h"
#include "game/screens/WindowHelp.h"
#include "game/screens/WindowHelpEx.h"
#include "game/screens/WindowLevel.h"
#include "game/screens/WindowOfferwall.h"
#include "game/screens/WindowOptions.h"
#include "game/screens/WindowPack.h"
#include "game/screens/WindowPlayers.h"
#include "game/screens/WindowShop.h"
#include "game/screens/WindowSidebar.h"
#include "game/screens/WindowTitle.h"
#include "game/screens/WindowTitleTop.h"
#include "game/screens/WindowTrophy.h"
#include "game/screens/WindowTrophyGet.h"
#include "game/screens/WindowTutorialStep.h"

using namespace KAV;

namespace {

// One table row: the type text and a plain function that returns a new window. The name is stored
// as a bare pointer, which string literals keep valid for the whole run.
struct WindowType {
    const char* name;
    KCWindow* (*create)();
};

// Gives each window class a function of the same signature, so classes with a default constructor
// fit the table without a creator of their own.
template <class Window>
KCWindow* Make() {
    return new Window();
}

// Compared in this order.
const WindowType kFactoryTypes[] = {
    {"WindowSidebar", &Make<gcWindow_Sidebar>},
    {"G_WINDOW_EDITBOX", &Make<KCWindow_Editbox>},
    {"GG_WINDOW_LEVEL", &Make<gcWindow_Level>},
    {"GG_WINDOW_TROPHY", &Make<gcWindow_Trophy>},
    {"G_WINDOW_SIMPLE", &Make<KCWindow_Simple>},
    {"GG_WINDOW_OPTIONS", &Make<gcWindow_Options>},
    {"GG_WINDOW_HELP", &Make<gcWindow_Help>},
    {"GG_WINDOW_SHOP", &Make<gcWindow_Shop>},
    {"GG_WINDOW_OFFERWALL", &Make<gcWindow_Offerwall>},
    {"GG_WINDOW_TROPHY_GET", &Make<gcWindow_TrophyGet>},
    {"GG_WINDOW_SUNIME", &Make<gcWindow_BarMoney>},
    {"GG_WINDOW_HEALTH", &Make<gcWindow_BarHealth>},
};

// These creators come from the windows' own headers. A type added here becomes known only through
// RegisterGameWindows; one added to the table above needs no registration.
const WindowType kRegistryTypes[] = {
    {"G_WINDOW_CONFIRM", &CreateWindow_Confirm},
    {"TWindow_Pack", &CreateWindow_Pack},
    {"TWindow_PackTutorial", &CreateWindow_PackTutorial},
    {"GG_WINDOW_TITLE", &CreateWindow_Title},
    {"GG_WINDOW_TITLE_TOP", &CreateWindow_TitleTop},
    {"GG_WINDOW_PLAYERS", &CreateWindow_Players},
    {"GG_WINDOW_CONFIRM_EX", &CreateWindow_ConfirmEx},
    {"TWindow_TutorialStep", &CreateWindow_TutorialStep},
    {"TWindow_GameMenu", &CreateWindow_GameMenu},
    {"TWindow_GameStart", &CreateWindow_GameStart},
    {"TWindow_GameFinish", &CreateWindow_GameFinish},
    {"TWindow_HelpEx", &CreateWindow_HelpEx},
};

}  // namespace

KCWindow* CreateGameWindow(const pugi::xml_document& document) {
    const pugi::xml_node element = document.document_element();
    const pugi::xml_attribute type = element.attribute("_type");
    // Both attributes must exist, but only "_type" selects the window; the value of "_name" is not
    // looked at here.
    if (!type || !element.attribute("_name")) return nullptr;
    for (const WindowType& entry : kFactoryTypes) {
        if (std::strcmp(type.value(), entry.name) != 0) continue;
        KCWindow* window = entry.create();
        // The element is read before the positions are set up, so placement works on loaded
        // content. The caller receives the window as a raw pointer and nothing here keeps a copy
        // of it.
        window->LoadXml(element);
        window->SetupPositions();
        return window;
    }
    return nullptr;
}

void RegisterGameWindows() {
    for (const WindowType& entry : kRegistryTypes) KCWindowRegistry::Register(entry.name, entry.create);
}

// The context is missing until the configuration has one; the labels then keep their present text.
void RelocalizeGuiLabels(KC_GUI_OBJECT* widget) {
    const gcContext* context = gcConfig::Instance().GetContext();
    if (widget != nullptr && context != nullptr) LocalizeGuiLabels(widget, context->strings);
}
