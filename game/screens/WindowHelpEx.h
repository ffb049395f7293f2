#pragma once
// A help window with section buttons: the ids named by its settings "gui_solving",
// "gui_gameplay", "gui_tips", "gui_close" and "gui_back" open the solving, gameplay and
// tips pages, the options and the help hub. On "Help_Solving" a click on a page cell
// starts the tutorial under the screen cover.
#include <cstdint>

#include "engine/objects/PropertyMap.h"
#include "game/screens/WindowHelp.h"

class gcWindow_HelpEx : public KAV::KCWindow, public KAV::KIPagesDelegate {
public:
    gcWindow_HelpEx() : pages(*this, *this) {}

    void LoadCustom(const pugi::xml_node& element) override { pages.Load(element); }
    void OnGuiLoaded(const pugi::xml_node&) override { pages.BindPageNumber(); }
    void LoadSettings(const pugi::xml_node& element) override { settings.LoadXml(element); }
    // The first setting, in the order above, whose id matches: this window hides and
    // that one opens. An absent key matches nothing.
    void OnClick(int id) override;
    // A page turned by the arrows plays the page-number widget's sound.
    KAV::KSGuiPair* OnMouseUp(int button) override;
    KAV::KCPagesItem* CreateItem(const pugi::xml_node& node, int index) override {
        return gcHelpPages::CreateCell(node, index);
    }
    void OnItemClicked(KAV::KCPagesItem* item) override;

    // The cover is up: the pause menu and the title go at once, this window hides, the
    // tutorial page shows and the cover lifts.
    static void OnFadeToTutorial(uintptr_t window);

    KAV::KCPropertyMap settings;
    gcHelpPages pages;
};

KAV::KCWindow* CreateWindow_HelpEx();
