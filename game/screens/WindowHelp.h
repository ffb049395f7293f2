#pragma once
// A paged help window: the grid named by its "pages" element, turned by the page-number
// widget that element names, and a close button (2). The grid moves with the window.
#include <string>

#include "engine/data/Pages.h"
#include "engine/windows/Window.h"

// The grid part both help windows share.
class gcHelpPages {
public:
    // The grid hangs on the window's transform and runs with its event bots.
    gcHelpPages(KAV::KCWindow& window, KAV::KIPagesDelegate& delegate);
    // Out of the event bots before the grid goes.
    ~gcHelpPages();
    gcHelpPages(const gcHelpPages&) = delete;
    gcHelpPages& operator=(const gcHelpPages&) = delete;

    // "pages": the grid file (a missing one is the fatal load error) and the id of the
    // page-number widget. Slides only on touch editions whose grid allows it.
    void Load(const pugi::xml_node& element);
    // Binds the page-number widget; anything else under that id (or none) unbinds.
    void BindPageNumber();
    // A plain cell with its labels localised by the game's strings.
    static KAV::KCPagesItem* CreateCell(const pugi::xml_node& node, int index);

    KAV::KCPages grid;
    int pageNumberId = 0;

private:
    KAV::KCWindow& window_;
};

class gcWindow_Help : public KAV::KCWindow, public KAV::KIPagesDelegate {
public:
    static constexpr int kClose = 2;

    gcWindow_Help() : pages(*this, *this) {}

    void LoadCustom(const pugi::xml_node& element) override { pages.Load(element); }
    void OnGuiLoaded(const pugi::xml_node&) override { pages.BindPageNumber(); }
    void OnClick(int id) override;
    // A page turned by the arrows plays the page-number widget's sound.
    KAV::KSGuiPair* OnMouseUp(int button) override;
    KAV::KCPagesItem* CreateItem(const pugi::xml_node& node, int index) override {
        return gcHelpPages::CreateCell(node, index);
    }

    gcHelpPages pages;
};

KAV::KCWindow* CreateWindow_Help();
