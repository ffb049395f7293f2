/*
 * Sells store items from a paged grid, for coins or, when the edition names an in-app store,
 * through that store. Each cell finds its item by type and derives its texts, picture and one of
 * three states from it. The window then disables buy buttons the player cannot pay for. A click on
 * a cell reaches BuyItem through the pages delegate, and a change of the player's money comes back
 * over the message bus to redraw the view. Showing the window pauses a game, and hiding it resumes
 * a running one unless the game menu is open.
 */
#include "game/screens/WindowShop.h"

#include <pugixml.hpp>

#include "engine/data/InAppStore.h"
#include "engine/data/StoreItems.h"
#include "engine/data/StringTable.h"
#include "engine/gui/Button5.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Image.h"
#include "engine/gui/Label.h"
#include "engine/objects/MessageIds.h"
#include "engine/objects/PropertyMap.h"
#include "engine/render/Animation.h"
#include "engine/runtime/TextConvert.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/screens/ScreenKit.h"

using namespace KAV;

namespace {

// The two sets of ids overlap because they belong to separate GUIs: 1 closes the shop in the
// window's GUI but is the buy button in a cell's.
enum ShopId : int { SHOP_CLOSE = 1, SHOP_MONEY = 2, SHOP_RESTORE = 7, SHOP_OFFERWALL = 9 };
enum CellId : int { CELL_BUY = 1, CELL_NAME = 2, CELL_ANNOTATION = 3, CELL_PRICE = 4, CELL_IMAGE = 5, CELL_MISSING = 6 };

// The XML reader's boolean: the first letter 1, t, T, y or Y.
bool ReadFlag(const pugi::xml_attribute& attribute) {
    // A missing attribute reads as an empty string, whose first character is the terminating zero,
    // so the flag is false.
    const char first = attribute.value()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

std::wstring Localized(const std::string& key) {
    const gcContext* context = ScreenContext();
    // Without a context there is no string table, and the key itself becomes the text.
    return context != nullptr ? context->strings.Get(key) : Utf8ToWide(key);
}

KCStoreItem* FindItem(const std::string& type) {
    gcGame* game = ScreenGame();
    return game != nullptr ? game->FindStoreItem(type) : nullptr;
}

}  // namespace

// Any non-empty "inapp" setting switches the whole shop from coins to store products.
bool IsInAppEdition() { return !gcConfig::Instance().editionSettings.GetString("inapp").empty(); }

// ---- the cell ----

gcPagesItem_Shop::gcPagesItem_Shop(const pugi::xml_node& node, int cellIndex) : KCPagesItem(node, cellIndex, nullptr) {
    type = node.attribute("type").value();
    gameplayOnly = ReadFlag(node.attribute("gameplayonly"));
    // The layout's own text and picture are saved before FillFromStoreItem overwrites them. They
    // are what a cell shows when its item cannot be found.
    if (gui != nullptr) {
        if (auto* label = dynamic_cast<KC_GUI_WLABEL*>(gui->root->FindChildById(CELL_ANNOTATION)))
            defaultAnnotation = label->text;
        if (auto* picture = dynamic_cast<KC_GUI_IMAGE*>(gui->root->FindChildById(CELL_IMAGE)))
            defaultImage = picture->animation->textureName;
    }
    FillFromStoreItem();
}

gcPagesItem_Shop::~gcPagesItem_Shop() { ReleaseResources(); }

void gcPagesItem_Shop::LoadResources() {
    // The active flag pairs each load with one release, so a repeated call does not load the GUI's
    // resources twice.
    if (gui == nullptr || active) return;
    // The picture's file is set before the GUI loads its resources, so the load works on the
    // current image.
    FillFromStoreItem();
    gui->LoadResources();
    active = true;
}

void gcPagesItem_Shop::ReleaseResources() {
    if (!active) return;
    if (gui != nullptr) gui->ReleaseResources();
    active = false;
}

void gcPagesItem_Shop::Refresh() {
    FillFromStoreItem();
    // A cell without loaded resources only takes the new values. A loaded one is released and
    // loaded again, because its picture may now name another file.
    if (!active) return;
    ReleaseResources();
    LoadResources();
}

int gcPagesItem_Shop::HitTest(int) {
    if (gui == nullptr) return 0;
    const KSGuiPair* hit = gui->root->DispatchMouseUp();
    // Only a release on the buy button counts as a hit; the rest of the cell answers 0.
    return hit != nullptr && hit->id == CELL_BUY ? BM_REPLY_STOP : 0;
}

// Derives the state first and then applies it to the widgets. A found item is READY, an in-app
// product not yet available makes it LOADING, and an unknown type is MISSING. Calling it again is
// harmless, since each field is set anew.
void gcPagesItem_Shop::FillFromStoreItem() {
    const KCStoreItem* item = FindItem(type);
    if (item != nullptr) {
        annotation = Localized(item->GetString("annotation"));
        price = item->GetInt("price");
        priceText = std::to_string(price);
        image = item->GetString("image");
        state = READY;
        const std::string inapp = item->GetString("inapp");
        // The store's price string replaces only the shown text. An item with a coin price of 250
        // keeps 250 in price while the label shows what the store reports, or the loading text
        // until the product is available.
        if (IsInAppEdition() && !inapp.empty()) {
            const KSInAppProduct* product = GetInAppManager().FindByName(inapp);
            if (product == nullptr || !product->available) {
                priceText = WideToUtf8(Localized("loading"));
                state = LOADING;
            } else {
                priceText = product->price;
            }
        }
    } else {
        annotation = defaultAnnotation;
        image = defaultImage;
        price = 0;
        priceText.clear();
        state = MISSING;
    }
    known = item != nullptr;
    if (gui == nullptr) return;

    KC_GUI_OBJECT* root = gui->root;
    if (auto* label = dynamic_cast<KC_GUI_WLABEL*>(root->FindChildById(CELL_NAME))) label->SetText(WideToUtf8(Localized(type)));
    // An empty annotation leaves the label's present text in place, and an empty image name below
    // does the same for the picture.
    if (auto* label = dynamic_cast<KC_GUI_WLABEL*>(root->FindChildById(CELL_ANNOTATION)); label != nullptr && !annotation.empty())
        label->SetText(WideToUtf8(annotation));
    if (auto* label = dynamic_cast<KC_GUI_WLABEL*>(root->FindChildById(CELL_PRICE))) label->SetText(priceText);
    if (auto* picture = dynamic_cast<KC_GUI_IMAGE*>(root->FindChildById(CELL_IMAGE)); picture != nullptr && !image.empty())
        picture->SetFile(image);

    switch (state) {
        case READY:
            SetGuiChildVisible(CELL_IMAGE, true);
            SetGuiChildVisible(CELL_BUY, true);
            SetGuiChildVisible(CELL_MISSING, false);
            // Passing true says nothing about the player's money; gcWindow_Shop::UpdateView
            // applies the real comparison afterwards.
            UpdateBuyButton(true);
            break;
        case LOADING:
            SetGuiChildVisible(CELL_BUY, true);
            SetGuiChildVisible(CELL_IMAGE, true);
            SetGuiChildVisible(CELL_MISSING, false);
            UpdateBuyButton(false);
            break;
        default:
            SetGuiChildVisible(CELL_MISSING, true);
            SetGuiChildVisible(CELL_IMAGE, true);
            SetGuiChildVisible(CELL_BUY, false);
            UpdateBuyButton(false);
            break;
    }
}

// Affordable is only one of the conditions. The item must also be known, and one marked
// gameplayOnly needs a running game. Without a player the button keeps its present state.
void gcPagesItem_Shop::UpdateBuyButton(bool affordable) {
    const gcPlayer* player = ScreenPlayer();
    if (player == nullptr || gui == nullptr) return;
    auto* button = dynamic_cast<KC_GUI_BUTTON5*>(gui->root->FindChildById(CELL_BUY));
    if (button == nullptr) return;
    const gcGame* game = ScreenGame();
    const bool running = game != nullptr && game->gameplay != nullptr && game->gameplay->IsRunning();
    bool allowed = affordable && known && (!gameplayOnly || running);
    // Two items have a further condition, so that they are not sold without effect: a hint refill
    // needs a game that can take it, and a life refill needs hearts that are being refilled.
    if (type == "refill_hint") {
        allowed = allowed && game != nullptr && game->gameplay != nullptr && game->gameplay->CanRefillHints();
    } else if (type == "life_refill") {
        allowed = allowed && player->health.refilling;
    }
    if (!allowed) {
        button->SetEnabled(false);
    } else if (!button->enabled || button->state == BS_DISABLED) {
        button->SetEnabled(true);
    }
}

// ---- the window ----

gcWindow_Shop::gcWindow_Shop() : pages(std::make_unique<KCPages>()) {
    pages->delegate = this;
    pages->onePageOnly = true;
    pages->transform.parent = transform;
    AddHandler(MSG_PLAYER_PROPERTY_CHANGED, this, &gcWindow_Shop::OnPropertyChanged);
    if (gcContext* context = ScreenContext()) {
        // The bus is remembered so that the destructor unregisters from the same one without
        // asking for the context again.
        bus_ = &context->bus;
        bus_->AddListener(this);
    }
}

gcWindow_Shop::~gcWindow_Shop() {
    // Without this the bus would keep calling a destroyed window.
    if (bus_ != nullptr) bus_->RemoveListener(this);
    // The pages belong to the unique_ptr, so they leave the bot list before either side is
    // destroyed; otherwise both could delete them.
    eventBots.Detach(pages.get());
}

void gcWindow_Shop::LoadCustom(const pugi::xml_node& element) {
    const pugi::xml_node grid = element.child("gPages");
    if (!grid) return;
    pages->LoadXmlFile(grid.attribute("file").as_string());
    pages->transform.parent = transform;
    eventBots.Detach(pages.get());  // a second read must not add it twice
    eventBots.Add(pages.get());
}

// The game is paused before the view is built and before listeners hear that the store has opened.
void gcWindow_Shop::OnShowBegin() {
    if (gcGame* game = ScreenGame()) game->RouteEvent("gameplay::pause");
    UpdateView();
    if (bus_ != nullptr) bus_->Post(MSG_STORE_OPENED);
}

void gcWindow_Shop::OnShown() {
    if (bus_ != nullptr) bus_->Post(MSG_STORE_SHOWN, true);
}

void gcWindow_Shop::OnHidden() {
    gcGame* game = ScreenGame();
    // Outside a running game there is nothing to resume and no hint refill to clear.
    if (game == nullptr || game->gameplay == nullptr || !game->gameplay->IsRunning()) return;
    // With the game menu open the pause has to last, so the resume and the closed message are both
    // skipped.
    if (!IsWindowOpen("GP_Menu")) {
        game->RouteEvent("gameplay::resume");
        if (bus_ != nullptr) bus_->Post(MSG_STORE_CLOSED, true);
    }
    if (gcPlayer* player = ScreenPlayer()) {
        // A hint refill count left over from the visit is set to zero, whether or not the menu is
        // open, so it is not carried into later play.
        auto found = player->items.find("refill_hint");
        if (found != player->items.end() && found->second > 0) found->second = 0;
    }
}

void gcWindow_Shop::OnClick(int id) {
    switch (id) {
        case SHOP_CLOSE:
            Hide();
            return;
        case SHOP_RESTORE:
            if (!IsInAppEdition()) return;
            if (KC_IGP_WRAPPER_I* store = GetInAppManager().wrapper.get()) store->RestorePurchases();
            return;
        case SHOP_OFFERWALL:
            OpenWindow("Offerwall");
            return;
        default:
            return;
    }
}

KCPagesItem* gcWindow_Shop::CreateItem(const pugi::xml_node& node, int index) { return new gcPagesItem_Shop(node, index); }

void gcWindow_Shop::OnItemClicked(KCPagesItem* item) {
    auto* cell = dynamic_cast<gcPagesItem_Shop*>(item);
    if (cell == nullptr) return;
    // The item is looked up again at the click, so a cell whose type has no store item buys
    // nothing. A refused purchase also returns here, before any sound.
    const KCStoreItem* found = FindItem(cell->type);
    if (found == nullptr || !BuyItem(*found)) return;
    // The coins paid ring; a purchase handed to the in-app store clicks as a button does.
    if (IsInAppEdition()) {
        PlayCardSound(*this);
    } else if (sound.function != nullptr) {
        sound.function(sound.user, "coins");
    }
}

void gcWindow_Shop::UpdateView() {
    const gcPlayer* player = ScreenPlayer();
    if (player == nullptr) return;
    const int money = player->statistic.GetInt("money");
    if (gui != nullptr && gui->root != nullptr)
        if (auto* label = dynamic_cast<KC_GUI_WLABEL*>(gui->root->FindChildById(SHOP_MONEY))) label->SetText(std::to_string(money));
    if (KC_GUI_OBJECT* restore = gui != nullptr && gui->root != nullptr ? gui->root->FindChildById(SHOP_RESTORE) : nullptr)
        restore->SetVisible(IsInAppEdition());
    // A refilled cell enables its button without looking at the money, so the refresh must come
    // before the loop that compares prices.
    pages->Refresh();
    if (IsInAppEdition()) return;
    for (KCPagesItem* item : pages->items) {
        // With 300 coins a cell priced 250 stays enabled and one priced 350 is disabled. A missing
        // item has price 0 and passes this comparison, but UpdateBuyButton still refuses it
        // because it is not known.
        if (auto* cell = dynamic_cast<gcPagesItem_Shop*>(item)) cell->UpdateBuyButton(money >= cell->price);
    }
}

// Returns true once a coin purchase is complete or a store purchase has been requested. In the
// second case nothing is granted here, since the store's outcome is not known yet.
bool gcWindow_Shop::BuyItem(const KCStoreItem& item) {
    if (IsInAppEdition()) {
        const KSInAppProduct* product = GetInAppManager().FindByName(item.GetString("inapp"));
        KC_IGP_WRAPPER_I* store = GetInAppManager().wrapper.get();
        if (product == nullptr || !product->available || store == nullptr) return false;
        store->Purchase(product->product_id);
        return true;
    }
    gcPlayer* player = ScreenPlayer();
    gcGame* game = ScreenGame();
    if (player == nullptr) return false;
    const int money = player->statistic.GetInt("money");
    const int cost = item.GetInt("price");
    // The exact amount is enough: 100 coins buy an item costing 100 and leave 0.
    if (money < cost) return false;
    const std::string name = item.GetString("name");
    // The count is overwritten, not added to, and an item with a negative value stores no count at
    // all.
    if (item.GetValue() >= 0) player->items[name] = item.GetValue();
    if (game != nullptr) game->RouteEvent("gameplay::buy::" + name);
    // Hearts bought for coins come back at once, as a bought product's do: a bigger
    // maximum alone, or a refill that refilled nothing, would take the coins for nothing.
    if (name == "life" || name == "life_refill") {
        // Pending refill times are dropped because the loop fills the hearts now. It repeats
        // GainLife until that returns false, so the number of missing hearts need not be known.
        player->health.refillTimes.clear();
        while (player->health.GainLife()) {
        }
    }
    player->statistic.Set("money", money - cost);
    // The save follows the payment, so the item and the reduced money are stored together.
    if (game != nullptr) game->SaveAll();
    return true;
}

void gcWindow_Shop::OnPropertyChanged(void* window, const std::string& name, const KCProperty*) {
    // Other property changes are ignored, since money is what the balance label and the affordable
    // buttons depend on.
    if (name == "money") static_cast<gcWindow_Shop*>(window)->UpdateView();
}
