#pragma once
// The pack grids: the normal packs, opened or bought from here, and the tutorial packs.
// The grid holds the pack manager's packs as its cells without owning them.
#include <string>

#include "engine/data/Pages.h"
#include "engine/windows/Window.h"

namespace KAV {
class KCPack;
}

class gcWindow_PackGrid : public KAV::KCWindow, public KAV::KIPagesDelegate {
public:
    // The packs of that group (0 normal, 1 tutorial), each with its title window.
    gcWindow_PackGrid(int group, const char* titleWindow);
    // The packs are taken out of the grid before it goes.
    ~gcWindow_PackGrid() override;

    void LoadCustom(const pugi::xml_node& element) override;
    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnShowBegin() override;
    void OnShown() override;
    void OnHideBegin() override;
    void OnClick(int id) override {}
    // A page turned by the page-number widget's arrows sounds as a click.
    KAV::KSGuiPair* OnMouseUp(int button) override;

    KAV::KCPagesItem* CreateItem(const pugi::xml_node& node, int index) override { return nullptr; }

    KAV::KCPages* pages = nullptr;  // owned through the event bots

protected:
    // The pack of the clicked cell made current (a normal pack of that name first).
    static KAV::KCPack* MakeCurrent(const std::string& name);

private:
    int group_;
    const char* titleWindow_;
    int pageNumberId_ = 0;
};

class gcWindow_Pack : public gcWindow_PackGrid {
public:
    gcWindow_Pack() : gcWindow_PackGrid(0, "Pack_Title") {}

    void OnShowBegin() override;
    void Refresh() override { RefreshCells(); }
    void OnItemClicked(KAV::KCPagesItem* item) override;

    // Open, closed and score marks of every card; the marker on the last open pack
    // before the first closed one.
    void RefreshCells();

    std::string clickedPack;

private:
    static void OnBuyAnswer(uintptr_t window, int result);
    static void OnInAppAnswer(uintptr_t window, int result);
};

class gcWindow_PackTutorial : public gcWindow_PackGrid {
public:
    gcWindow_PackTutorial() : gcWindow_PackGrid(1, "Tutorial_Title") {}

    void OnItemClicked(KAV::KCPagesItem* item) override;
};

KAV::KCWindow* CreateWindow_Pack();
KAV::KCWindow* CreateWindow_PackTutorial();
