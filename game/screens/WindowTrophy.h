#pragma once
// The trophy screen: a paged grid with one cell per trophy, each showing the trophy's
// earned or locked picture, its title, description and bonus.
#include <string>

#include "engine/data/Pages.h"
#include "engine/objects/MessageBus.h"
#include "engine/windows/Window.h"

namespace KAV {
class G_TROPHY;
class KCStringTable;
}

// One trophy's cell: "trophy" among its properties names it. Widgets by id: image 0
// locked, image 1 earned, label 2 title, label 3 description, label 4 bonus.
class gcPagesItem_Trophy : public KAV::KCPagesItem, public KAV::gListener {
public:
    // Joins the game's bus when there is one. The grid file is named in the report of a
    // cell that names no trophy.
    gcPagesItem_Trophy(const pugi::xml_node& node, int index, const KAV::KCStringTable* table,
                       const std::string& gridFile = std::string());
    ~gcPagesItem_Trophy() override;

    void LoadResources() override;
    void Refresh() override;

    // The earned picture shown when earned, the locked one otherwise.
    void UpdateImage(bool earned);
    void OnTrophyEarned(KAV::G_TROPHY* trophy);

    // The trophy the cell names in the game's list, or null.
    KAV::G_TROPHY* FindTrophy() const;

    std::string gridFile;

private:
    bool reported_ = false;
};

class gcWindow_Trophy : public KAV::KCWindow, public KAV::KIPagesDelegate {
public:
    gcWindow_Trophy();
    // The grid leaves the event bots before it goes: it is no heap object of theirs.
    ~gcWindow_Trophy() override;

    void LoadCustom(const pugi::xml_node& element) override;
    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnShowBegin() override;
    void OnShown() override;
    void OnHideBegin() override;
    void OnHidden() override;
    void Refresh() override { grid.Refresh(); }
    void OnClick(int id) override {}
    // The page-number widget's arrows sound as they turn the page.
    KAV::KSGuiPair* OnMouseUp(int button) override;

    KAV::KCPagesItem* CreateItem(const pugi::xml_node& node, int index) override;

    KAV::KCPages grid;
    std::string gridFile;
    int pageNumberId = 0;

private:
    void LockGrid(bool locked);
};
