#pragma once
// The store: the catalogue's items as cells of a grid, sold for coins or, with an in-app
// store, as its products. Opening it pauses a running level; closing it resumes the level
// and tells the bus.
#include <memory>
#include <string>

#include "engine/data/Pages.h"
#include "engine/objects/MessageBus.h"
#include "engine/windows/Window.h"

namespace KAV {
class KCStoreItem;
}

// One item's cell. Its widgets: 1 buy button, 2 name, 3 annotation, 4 price text,
// 5 picture, 6 the marker of an item the catalogue does not hold.
class gcPagesItem_Shop : public KAV::KCPagesItem {
public:
    enum State : int { READY = 0, LOADING = 1, MISSING = 2 };

    // "type" and "gameplayonly" from the cell; the built annotation and picture kept as
    // what a missing item shows.
    explicit gcPagesItem_Shop(const pugi::xml_node& node, int index);
    ~gcPagesItem_Shop() override;

    void LoadResources() override;
    void ReleaseResources() override;
    void Refresh() override;
    // A click only when the buy button took the release.
    int HitTest(int button) override;

    // The item's texts, price and state from the catalogue (and the in-app products),
    // shown on the widgets.
    void FillFromStoreItem();
    // Enabled, or drawn in the disabled frame, by what the player and the level allow.
    void UpdateBuyButton(bool affordable);

    std::wstring defaultAnnotation;
    std::string defaultImage;
    std::string type;
    int price = 0;
    std::string priceText;
    std::wstring annotation;
    std::string image;
    bool active = false;
    bool gameplayOnly = false;
    bool known = true;
    int state = READY;
};

class gcWindow_Shop : public KAV::KCWindow, public KAV::KIPagesDelegate, public KAV::gListener {
public:
    // Listens to the player's property changes on the game's bus.
    gcWindow_Shop();
    ~gcWindow_Shop() override;

    // "gPages": the grid file of the cells.
    void LoadCustom(const pugi::xml_node& element) override;
    void OnShowBegin() override;
    void OnShown() override;
    void OnHidden() override;
    void Refresh() override { UpdateView(); }
    void OnClick(int id) override;

    KAV::KCPagesItem* CreateItem(const pugi::xml_node& node, int index) override;
    void OnItemClicked(KAV::KCPagesItem* item) override;

    // The player's coins and every cell afresh.
    void UpdateView();
    // For coins, or through the in-app store: true when the coins were paid or the
    // purchase was handed to the in-app store.
    bool BuyItem(const KAV::KCStoreItem& item);

    std::unique_ptr<KAV::KCPages> pages;

private:
    static void OnPropertyChanged(void* window, const std::string& name, const KAV::KCProperty* property);
    KAV::KCMessageBus* bus_ = nullptr;  // the one joined, left at the end
};

// Whether the edition sells through an in-app store.
bool IsInAppEdition();
