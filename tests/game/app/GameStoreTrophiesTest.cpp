// Bought items applied to the packs and the player, trophies earned and paid, the earned
// flags rebuilt for another profile, and the ad requests that stay inert without networks.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "GameSceneFlowFixture.h"
#include "engine/data/AdNetworks.h"
#include "engine/data/InAppStore.h"
#include "engine/data/StoreItems.h"
#include "engine/data/Trophies.h"

namespace scene_flow_test {
namespace {

class Store : public GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        if (HasFatalFailure()) return;
        WriteWindow("Shop");
        Start();
        pugi::xml_document store;
        ASSERT_TRUE(store.load_string(R"(<store>
  <item name="life" value="5"><item name="life" value="7"><item name="life" value="-1"/></item></item>
  <item name="error" value="4"/>
</store>)"));
        ASSERT_TRUE(context->storeItems.LoadXml(store.document_element()));
        player->items["life"] = 3;
        player->health.count = 1;
        context->packs.FindPack("pack1", 0)->properties.Set("inapp", "pack_one");
        context->packs.FindPack("pack1", 0)->properties.Set("is_lock", true);
    }
    void Buy(const std::string& name) {
        product.name = name;
        game->succeededProduct = &product;
        game->ApplyStoreItem(0);
    }
    KAV::KSInAppProduct product;
};

TEST_F(Store, EachItemChangesWhatItSellsAndTheShopIsToldLast) {
    struct Row {
        const char* name;
        int life, lives, error;  // the player's maximum lives, lives and maximum errors after it
        bool packLocked;
    };
    const Row rows[] = {
        {"pack_other", 3, 1, 3, true},  // no pack sells it
        {"pack_one", 3, 1, 3, false},
        {"life_refill", 3, 3, 3, false},  // all lives back, the maximum kept
        {"life3", 5, 5, 3, false},        // the next tier above the count: 5
        {"life3", 7, 7, 3, false},
        {"life3", 7, 7, 3, false},  // an endless tier (-1) leaves the count
        {"error_pack", 7, 7, 4, false},
        {"second_chance", 7, 7, 4, false},  // at the maximum already: no life more
        {"unknown", 7, 7, 4, false},
    };
    for (const Row& row : rows) {
        TakeEvents();
        Buy(row.name);
        EXPECT_EQ(player->GetItemCount("life"), row.life) << row.name;
        EXPECT_EQ(player->health.count, row.lives) << row.name;
        EXPECT_EQ(player->GetItemCount("error"), row.error) << row.name;
        EXPECT_EQ(context->packs.FindPack("pack1", 0)->GetProperty("is_lock").GetBool(), row.packLocked) << row.name;
    }
}

TEST_F(Store, APurchaseIsAppliedAndSavedTheMomentTheStoreReportsIt) {
    product.name = "life_refill";
    game->OnPurchaseSucceeded(&product);
    EXPECT_EQ(player->health.count, 3);
    EXPECT_TRUE(player->inAppBought);
    EXPECT_TRUE(game->purchaseSucceeded);
    // A null product from a failing store changes nothing and does not crash.
    game->purchaseSucceeded = false;
    game->OnPurchaseFinished(nullptr, false);
    game->OnPurchaseSucceeded(nullptr);
    EXPECT_FALSE(game->busy);
}

TEST_F(Store, ItemsBelongToAPlayer) {
    context->players.currentPlayer = nullptr;
    EXPECT_EQ(game->FindStoreItem("life"), nullptr);
    Buy("life_refill");
    context->players.currentPlayer = player;
    EXPECT_EQ(player->health.count, 1);
    ASSERT_NE(game->FindStoreItem("life"), nullptr);
    EXPECT_EQ(game->FindStoreItem("life")->GetValue(), 5);
}

class Trophies : public GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        if (HasFatalFailure()) return;
        Start();
        pugi::xml_document list;
        ASSERT_TRUE(list.load_string(R"(<trophies>
  <trophy name="tr_bronze_coin" bonus="10"><condition value_type="uint" value="5" operator="&gt;="/></trophy>
  <trophy name="tr_silver_coin" bonus="20"><condition value_type="uint" value="100" operator="&gt;="/></trophy>
  <trophy name="m_tr_time" bonus="1"><condition value_type="float" value="30" operator="&lt;"/></trophy>
  <trophy name="tr_all_trophy" bonus="100"><condition value_type="bool" value="true" operator="&gt;="/></trophy>
</trophies>)"));
        ASSERT_TRUE(context->trophies.LoadXml(list.document_element()));
        game->scoreService = [this](const std::vector<std::pair<std::string, int>>& scores) {
            submitted.push_back(scores);
        };
    }
    bool Achieved(const char* name) { return context->trophies.FindTrophy(name)->achieved; }
    std::vector<std::vector<std::pair<std::string, int>>> submitted;
};

TEST_F(Trophies, AnAwardPaysItsBonusAndTheLastOneEarnsTheAllTrophy) {
    player->AddStatistic("money", 6);
    game->EvaluateLevelTrophies();
    EXPECT_TRUE(Achieved("tr_bronze_coin"));
    EXPECT_FALSE(Achieved("tr_silver_coin"));
    EXPECT_EQ(player->statistic.GetInt("money"), 16);
    EXPECT_EQ(player->statistic.GetInt("money_max"), 16);
    EXPECT_FALSE(Achieved("tr_all_trophy"));
    ASSERT_FALSE(submitted.empty());  // once per award and at the end

    // 100 coins more make silver, and
    // with the time trophy that is all of them: the all-trophy follows with its bonus.
    player->statistic.Set("level_time_min", 12.0f);
    player->AddStatistic("money", 100);
    game->EvaluateLevelTrophies();
    EXPECT_TRUE(Achieved("tr_silver_coin"));
    EXPECT_TRUE(Achieved("m_tr_time"));
    EXPECT_TRUE(Achieved("tr_all_trophy"));
    EXPECT_EQ(player->statistic.GetInt("money"), 116 + 20 + 1 + 100);
}

TEST_F(Trophies, AnotherProfileIsRecheckedSilentlyAndTheSameOneNot) {
    player->AddStatistic("money", 6);
    game->RecheckPlayerTrophies(player);
    EXPECT_TRUE(Achieved("tr_bronze_coin"));
    EXPECT_EQ(player->statistic.GetInt("money"), 6);  // no bonus
    EXPECT_TRUE(submitted.empty());

    // The same object again: nothing is rebuilt.
    context->trophies.FindTrophy("tr_bronze_coin")->achieved = false;
    game->RecheckPlayerTrophies(player);
    EXPECT_FALSE(Achieved("tr_bronze_coin"));

    // A profile made where the last one was (same address or not) is another profile.
    auto* other = new gcPlayer();
    other->name = L"other";
    ASSERT_TRUE(context->players.AppendPlayer(other));
    EXPECT_NE(other->serial, player->serial);
    context->players.currentPlayer = other;
    game->RecheckPlayerTrophies(other);
    EXPECT_FALSE(Achieved("tr_bronze_coin"));
    EXPECT_FALSE(Achieved("tr_all_trophy"));
    context->players.currentPlayer = player;
}

TEST_F(GameFlow, WithoutAdNetworksEveryAdOperationDoesNothing) {
    Start();
    for (const char* platform : {"PC", "iOS"}) {
        gcConfig::Instance().editionSettings.Set("platform", std::string(platform));
        gcConfig::Instance().editionSettings.Set("free", 1);
        EXPECT_EQ(game->RequestAd("start_game"), 0);
        EXPECT_TRUE(game->adsPending);
        game->OnGameCenterReady();  // ready now: the pending start is replayed, to no network
        EXPECT_EQ(game->RequestAd("from_packs_to_levels"), 0);
        game->ShowInterstitial();
        game->HideBanners();
        game->PrepareAds();
        game->OnAdAvailable(2, 0);
        game->OnAdHide();
        game->OnAdFinished(3);
        EXPECT_TRUE(game->adNetworks.empty());
        EXPECT_TRUE(game->bannerNetworks.empty());
        game->adsReady = false;
        game->adsPending = false;
    }
}

}  // namespace
}  // namespace scene_flow_test
