/*
 * Shows level packs as cards and decides where a click on one leads: to its levels, to a notice
 * that it is still closed, or to a purchase question. LoadCustom fills the grid with the pack
 * manager's own objects, and clicks arrive through the pages delegate in OnItemClicked. A purchase
 * spans two calls: the click stores the pack's name in clickedPack, and the answer callback looks
 * the pack up again by that name. Buying changes flags on the shared pack, so the cards must be
 * refreshed afterwards.
 */
#include "game/screens/WindowPack.h"

#include <pugixml.hpp>

#include <string>

#include "engine/data/AdNetworks.h"
#include "engine/data/InAppStore.h"
#include "engine/data/Pack.h"
#include "engine/data/PackManager.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/PageNumber.h"
#include "engine/objects/MessageIds.h"
#include "engine/windows/WindowConfirm.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/screens/ScreenKit.h"

using namespace KAV;

gcWindow_PackGrid::gcWindow_PackGrid(int group, const char* titleWindow)
    : group_(group), titleWindow_(titleWindow) {
    pages = new KCPages();
    pages->delegate = this;
    eventBots.Add(pages);
}

gcWindow_PackGrid::~gcWindow_PackGrid() {
    // The packs belong to the pack manager: out of the grid before the bot list deletes it.
    while (!pages->items.empty()) pages->RemoveItem(pages->items.front());
}

// Without a "pages" child the grid stays empty. The page-number id is only recorded here;
// OnGuiLoaded turns it into a widget.
void gcWindow_PackGrid::LoadCustom(const pugi::xml_node& element) {
    const pugi::xml_node grid = element.child("pages");
    if (!grid) return;
    pages->LoadXmlFile(grid.attribute("file").as_string());
    pageNumberId_ = grid.attribute("gui").as_int(0);
    pages->transform.parent = transform;
    const bool touch = IsTouchEdition();
    pages->touch = touch;
    pages->SetSlideEnabled(touch && pages->widgetJumps);
    gcContext* context = ScreenContext();
    if (context == nullptr) return;
    // The loop variable must stay a reference: its address goes into the grid, and the address of
    // a copy would dangle after each pass.
    for (KCPack& pack : context->packs.GetPacks(group_)) {
        pack.OnMessage(BM_SET_PARENT_TRANSFORM, 0.0f, 0.0f, 0.0f, &pages->transform);
        pages->AddItem(&pack);
        pages->UpdatePageCount();
        pages->RebuildVisible();
    }
}

void gcWindow_PackGrid::OnGuiLoaded(const pugi::xml_node&) {
    // An id of 0 means the layout named no page-number widget.
    if (pageNumberId_ == 0 || gui == nullptr || gui->root == nullptr) return;
    KC_GUI_OBJECT* widget = gui->root->FindChildById(pageNumberId_);
    if (auto* pageNumber = dynamic_cast<KCGUI_PageNumber*>(widget)) pages->SetPageNumberWidget(pageNumber);
}

void gcWindow_PackGrid::OnShowBegin() { OpenWindow(titleWindow_); }

KSGuiPair* gcWindow_PackGrid::OnMouseUp(int button) {
    KSGuiPair* hit = KCWindow::OnMouseUp(button);
    PlayWidgetSound(*this, hit);
    return hit;
}

void gcWindow_PackGrid::OnShown() {
    // Lifts the lock that OnHideBegin sets, so on a later show the cards take no input until the
    // window is fully shown.
    pages->SetInputLocked(false);
    pages->RebuildVisible();
}

void gcWindow_PackGrid::OnHideBegin() {
    pages->SetInputLocked(true);
    pages->RebuildVisible();
    HideWindow(titleWindow_);
}

// The normal group is searched before the tutorial group, so a name present in both gives the
// normal pack. When neither has it, the current pack stays as it was and null is returned.
KCPack* gcWindow_PackGrid::MakeCurrent(const std::string& name) {
    gcContext* context = ScreenContext();
    if (context == nullptr) return nullptr;
    KCPack* pack = context->packs.FindPack(name, PACK_NORMAL);
    if (pack == nullptr) pack = context->packs.FindPack(name, PACK_TUTORIAL);
    if (pack != nullptr) context->packs.currentPack = pack;
    return pack;
}

// ---- the normal packs ----

void gcWindow_Pack::OnShowBegin() {
    gcWindow_PackGrid::OnShowBegin();
    RefreshCells();
}

void gcWindow_Pack::RefreshCells() {
    // The cast to KCPack is valid because LoadCustom puts only packs into this grid and CreateItem
    // makes no other items. An open card shows stars out of three per level: 17 stars in a pack of
    // 10 levels read "17/30". A closed card shows its price or the condition for opening it.
    RefreshCardMarks(*pages, [](KCPagesItem& card, bool open) {
        auto& pack = static_cast<KCPack&>(card);
        if (open) {
            SetCardLabel(card, "gui_score",
                         std::to_string(pack.GetTotalStars()) + "/" + std::to_string(3 * pack.LevelCount()));
        } else if (card.GetProperty("is_lock").GetBool() && !EditionFlag("free")) {
            // A pack sold for coins opens by its price, not by stars.
            SetCardLabel(card, "gui_required", std::to_string(card.GetProperty("price").GetInt()));
        } else {
            SetCardLabel(card, "gui_required", card.GetProperty("condition_to_pass").text);
        }
    });
}

namespace {

// The free edition sells packs in the store, never for coins: the coin question's "%d coins"
// would show its placeholder, so it asks in words of its own, naming the stars a pack asks
// for where packs open by stars.
void AskStorePurchase(KCWindow_Confirm& confirm, const KCPack& pack) {
    gcContext* context = ScreenContext();
    if (context == nullptr) return;
    const bool byStars = EditionFlag("pack_logic_stars");
    // The template is replaced before SetText, which receives only the number and so depends on
    // the wording already being in place.
    confirm.textTemplate = context->strings.Get(byStars ? "confirm_pack_buy_stars" : "confirm_pack_buy_store");
    confirm.SetText(pack.GetProperty("condition_to_pass").GetInt());
}

}  // namespace

void gcWindow_Pack::OnItemClicked(KCPagesItem* item) {
    if (item == nullptr) return;
    PlayCardSound(*this);  // every pack card answers: its levels, a lock notice or a sale
    // The answer to a purchase question arrives in a later call, so the name is kept in the window
    // for the callback to find the pack again.
    clickedPack = item->GetProperty("name").text;
    gcContext* context = ScreenContext();
    if (context == nullptr) return;
    KCPack* pack = context->packs.FindPack(clickedPack, PACK_NORMAL);
    if (pack == nullptr) pack = context->packs.FindPack(clickedPack, PACK_TUTORIAL);
    if (pack == nullptr) return;
    const bool free = EditionFlag("free");
    const bool locked = pack->GetProperty("is_lock").GetBool();
    const bool open = pack->GetProperty("is_open").GetBool();
    // Two flags give three cases: unlocked and open goes to the levels, unlocked but not open gets
    // a notice, and locked leads to a purchase question, whatever is_open says.
    if (!locked && open) {
        Hide();
        // The pack is made current before ShowLevels, which is not told which pack to show.
        MakeCurrent(clickedPack);
        if (gcGame* game = ScreenGame()) {
            game->ShowLevels(false);
            if (free) game->RequestAd("from_packs_to_levels");
        }
        return;
    }
    if (!locked) {
        OpenWindow("confirm_pack_is_close");
        return;
    }
    KCWindowManager* windows = ScreenWindows();
    if (windows == nullptr) return;
    // Both editions open the same confirm window; the callback decides whether a yes starts a
    // store purchase or takes coins.
    if (free) {
        KCWindow_Confirm* confirm =
            windows->OpenConfirm("confirm_pack_buy", reinterpret_cast<uintptr_t>(this), &gcWindow_Pack::OnInAppAnswer);
        if (confirm != nullptr) AskStorePurchase(*confirm, *pack);
        return;
    }
    KCWindow_Confirm* confirm =
        windows->OpenConfirm("confirm_pack_buy", reinterpret_cast<uintptr_t>(this), &gcWindow_Pack::OnBuyAnswer);
    if (confirm != nullptr) confirm->SetText(pack->GetProperty("price").GetInt());
}

// Result 1 buys with coins, 0 opens the offer wall to earn some, and other results change nothing.
// The window comes back as the integer given to OpenConfirm, so it must still exist when the
// answer arrives.
void gcWindow_Pack::OnBuyAnswer(uintptr_t user, int result) {
    auto* window = reinterpret_cast<gcWindow_Pack*>(user);
    if (result == 0) {
        if (KIAdWrapper* wall = GetAdManager().GetWrapper(9)) wall->ShowOfferwall();
        return;
    }
    if (result != 1) return;
    gcContext* context = ScreenContext();
    if (context == nullptr) return;
    KCPack* pack = context->packs.FindPack(window->clickedPack, PACK_NORMAL);
    if (pack == nullptr) pack = context->packs.FindPack(window->clickedPack, PACK_TUTORIAL);
    gcPlayer* player = ScreenPlayer();
    if (pack == nullptr || player == nullptr) return;
    const int price = pack->GetProperty("price").GetInt();
    // Having exactly the price is enough: with a price of 500, 500 coins buy the pack and 499 open
    // the notice.
    if (player->statistic.GetInt("money") < price) {
        OpenWindow("confirm_pack_buy_dont_have_money");
        return;
    }
    player->SubtractStatistic("money", price);
    // Both flags have to change, since OnItemClicked enters a pack only when it is unlocked and
    // open. The first level is opened too, so that the pack has a level to start from.
    pack->properties.Set("is_lock", false);
    pack->properties.Set("is_open", true);
    if (KCLevel* first = pack->GetFirstLevel()) first->properties.Set("is_open", true);
    if (KCWindowManager* windows = ScreenWindows())
        if (KCWindow* packs = windows->FindWindow("Packs")) packs->Refresh();
    // Saving comes last, so the coins taken and the pack opened are stored together.
    if (gcGame* game = ScreenGame()) game->SaveAll();
}

// Result 1 starts a store purchase and -1 asks the store to restore earlier ones. The pack's flags
// are not touched here, because the call only hands the request to the store.
void gcWindow_Pack::OnInAppAnswer(uintptr_t user, int result) {
    auto* window = reinterpret_cast<gcWindow_Pack*>(user);
    KC_IGP_WRAPPER_I* store = GetInAppManager().wrapper.get();
    if (result == 1) {
        gcContext* context = ScreenContext();
        KCPack* pack = context != nullptr ? context->packs.FindPack(window->clickedPack, PACK_NORMAL) : nullptr;
        if (pack == nullptr || store == nullptr) return;
        // The pack carries a product name, which is translated into the store's own product id; an
        // unknown name starts no purchase.
        const KSInAppProduct* product = GetInAppManager().FindByName(pack->GetProperty("inapp").text);
        if (product != nullptr) store->Purchase(product->product_id);
    } else if (result == -1 && store != nullptr) {
        store->RestorePurchases();
    }
}

// ---- the tutorial packs ----

void gcWindow_PackTutorial::OnItemClicked(KCPagesItem* item) {
    if (item == nullptr) return;
    PlayCardSound(*this);
    // Tutorial cards go straight to their levels, with no lock, price or open check.
    Hide();
    MakeCurrent(item->GetProperty("name").text);
    if (gcGame* game = ScreenGame()) game->ShowLevels(false);
}

KCWindow* CreateWindow_Pack() { return new gcWindow_Pack(); }
KCWindow* CreateWindow_PackTutorial() { return new gcWindow_PackTutorial(); }
