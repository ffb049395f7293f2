#pragma once
// The level grid of the current pack: a click on an open level starts it under the fade.
// The grid is the pack's own, borrowed while the window shows.
#include <string>

#include "engine/data/Pages.h"
#include "engine/objects/PropertyMap.h"
#include "engine/windows/Window.h"

class gcWindow_Level : public KAV::KCWindow, public KAV::KIPagesDelegate {
public:
    // Gives the borrowed grid back when still held.
    ~gcWindow_Level() override;

    void LoadSettings(const pugi::xml_node& settings) override;
    void OnShowBegin() override;
    void OnShown() override;
    void OnHideBegin() override;
    void OnHidden() override;
    // A page turned by the page-number widget's arrows sounds as a click.
    KAV::KSGuiPair* OnMouseUp(int button) override;
    void Refresh() override { RefreshCells(); }
    void OnClick(int id) override {}

    KAV::KCPagesItem* CreateItem(const pugi::xml_node& node, int index) override { return nullptr; }
    void OnItemClicked(KAV::KCPagesItem* item) override;

    // Marks, numbers and stars of every level card.
    void RefreshCells();

    KAV::KCPropertyMap settings;
    std::string clickedLevel;
    KAV::KCPages* pages = nullptr;  // the current pack's, not owned

private:
    void ReturnPages();
    static void OnFadeShown(uintptr_t window);
    static void OnPagesHidden(uintptr_t window);
    static void OnNoLivesAnswer(uintptr_t window, bool yes);
};
