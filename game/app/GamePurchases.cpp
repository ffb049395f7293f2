// The game object's in-app purchases: a bought item is applied and saved the moment the
// store reports it, and the store's windows say how it went.
#include <pugixml.hpp>

#include <string>

#include "engine/data/PackManager.h"
#include "engine/data/StoreItems.h"
#include "engine/objects/PropertyMap.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Repository.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"

using namespace KAV;

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void RefreshWindow(KCWindowManager& windows, const char* name) {
    if (KCWindow* window = windows.FindWindow(name)) window->Refresh();
}

// Every refill dropped and lives gained until the maximum.
void RefillLives(gcPlayer& player) {
    player.health.refillTimes.clear();
    while (player.health.GainLife()) {
    }
}

}  // namespace

bool gcGame::LoadPurchaseAnimation() {
    if (gcConfig::Instance().editionSettings.GetString("inapp").empty()) return true;
    pugi::xml_document* document = GetXmlResource("data data.xml");
    if (document == nullptr) return false;
    const pugi::xml_node purchase = document->document_element().child("purchase");
    if (!purchase) {
        ReleaseXml(document);
        return false;
    }
    delete purchaseAnimation;
    delete purchaseBackground;
    purchaseAnimation = new G_ANIMATION();
    purchaseAnimation->LoadXml(purchase.child("animation"));
    purchaseBackground = new G_SPRITE();
    purchaseBackground->LoadXml(purchase.child("background"));
    purchaseAnimation->AcquireTexture();
    purchaseBackground->AcquireTexture();
    ReleaseXml(document);
    return true;
}

void gcGame::OnPurchaseSucceeded(KSInAppProduct* product) {
    // Nothing was sold: the finish that follows tells the player it failed.
    if (product == nullptr) return;
    succeededProduct = product;
    purchaseSucceeded = true;
    // Kept at once and saved before the window tells of it: the game may close while
    // the window is up. The save also keeps what a trophy of the item paid.
    const bool outer = !inTrophyPass;
    inTrophyPass = true;
    ApplyStoreItem(0);
    if (outer) {
        inTrophyPass = false;
        trophyAwarded = false;
    }
    for (KCWindow* window : context.windows.windows) window->Refresh();
    if (auto* player = dynamic_cast<gcPlayer*>(context.players.currentPlayer); player != nullptr && !player->inAppBought) {
        player->inAppBought = true;
        HideBanners();
    }
    SaveAll();
    context.windows.Open("purchase_success");
}

void gcGame::OnPurchaseFinished(KSInAppProduct* product, bool success) {
    busy = false;
    if (purchaseAnimation != nullptr) purchaseAnimation->ShowFrame(0);
    if (!success && product != nullptr && product->name == "second_chance") gameplay->OfferSecondChance();
    if (!purchaseSucceeded) context.windows.Open("purchase_fail");
}

void gcGame::ApplyStoreItem(int) {
    auto* player = dynamic_cast<gcPlayer*>(context.players.currentPlayer);
    const std::string name = succeededProduct != nullptr ? succeededProduct->name : std::string();
    if (StartsWith(name, "pack")) {
        const bool openNow = gcConfig::Instance().editionSettings.GetBool("unlock_pack_immediately");
        for (KCPack& pack : context.packs.GetPacks(PACK_NORMAL)) {
            if (pack.GetProperty("inapp").GetString() != name) continue;
            pack.properties.Set("is_lock", false);
            if (!openNow) continue;
            pack.properties.Set("is_open", true);
            if (KCLevel* first = pack.GetFirstLevel(); first != nullptr && first != &gEmptyLevel)
                first->properties.Set("is_open", true);
        }
        RefreshWindow(context.windows, "Packs");
    } else if (player == nullptr) {
        // The other items belong to a player.
    } else if (name == "life_refill") {
        RefillLives(*player);
    } else if (StartsWith(name, "life")) {
        if (const KCStoreItem* item = FindStoreItem("life")) {
            if (item->GetValue() >= 0) player->items["life"] = item->GetValue();
            RefillLives(*player);
            trophyValue = KSTrophyValue{};
            const bool outer = !inTrophyPass;
            inTrophyPass = true;
            CheckAndAward("m_tr_lifes", true);
            // The purchase saves right after; this saves only what an award added.
            if (outer) EndTrophyPass();
        }
    } else if (StartsWith(name, "error")) {
        if (const KCStoreItem* item = FindStoreItem("error")) {
            if (item->GetValue() >= 0) player->items["error"] = item->GetValue();
            RouteEvent("gameplay::buy::error");
        }
    } else if (name == "second_chance") {
        RouteEvent("gameplay::buy::secondchance");
        player->health.GainLife();
    }
    RefreshWindow(context.windows, "Shop");
}

KCStoreItem* gcGame::FindStoreItem(const std::string& name) const {
    const KCPlayer* player = context.players.currentPlayer;
    if (player == nullptr) return nullptr;
    return context.storeItems.FindItem(name, player->GetItemCount(name));
}
