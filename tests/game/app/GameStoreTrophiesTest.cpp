// Bought items applied to the packs and the player, trophies earned and paid, the earned
// flags rebuilt for another profile, and the ad requests that stay inert without networks.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <functional>

#include "GameSceneFlowFixture.h"
#include "engine/data/AdNetworks.h"
#include "engine/data/InAppStore.h"
#include "engine/data/StoreItems.h"
#include "engine/data/Trophies.h"
#include "engine/runtime/Random.h"
#include "engine/sound/SoundGroup.h"
#include "engine/sound/SoundLibrary.h"
#include "game/gameplay/GameplayServices.h"
#include "game/screens/GameWindowFactory.h"

namespace scene_flow_test {
namespace {

// A window that tells the test when it is refreshed.
class RefreshedWindow : public KAV::KCWindow {
public:
    void OnClick(int) override {}
    void Refresh() override {
        if (heard) heard(name);
    }
    static inline std::function<void(const std::string&)> heard;
};

KAV::KCWindow* MakeStoreWindow(const pugi::xml_document& document) {
    const pugi::xml_node element = document.document_element();
    if (std::string(element.attribute("_type").value()) != "Refreshed") return CreateGameWindow(document);
    auto* window = new RefreshedWindow();
    window->LoadXml(element);
    window->SetupPositions();
    return window;
}

class Store : public GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        if (HasFatalFailure()) return;
        WriteWindow("Shop", "Refreshed");
        WriteWindow("Packs", "Refreshed");
        windowFactory = &MakeStoreWindow;
        RefreshedWindow::heard = [this](const std::string& name) {
            // What the window shows once it is told: the item is applied by then.
            refreshed.push_back(name + " " + std::to_string(player->GetItemCount("life")) + " " +
                                std::to_string(player->health.count) + " " +
                                std::to_string(player->GetItemCount("error")));
        };
        Start();
        if (HasFatalFailure()) return;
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
    void TearDown() override {
        RefreshedWindow::heard = nullptr;
        GameFlow::TearDown();
    }
    void Buy(const std::string& name) {
        product.name = name;
        game->succeededProduct = &product;
        game->ApplyStoreItem(0);
    }
    KAV::KSInAppProduct product;
    std::vector<std::string> refreshed;  // "window life lives errors" at each refresh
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
        refreshed.clear();
        Buy(row.name);
        const std::string after =
            std::to_string(row.life) + " " + std::to_string(row.lives) + " " + std::to_string(row.error);
        std::vector<std::string> told = {"Shop " + after};
        if (std::string(row.name).rfind("pack", 0) == 0) told.insert(told.begin(), "Packs " + after);
        EXPECT_EQ(refreshed, told) << row.name;
        EXPECT_EQ(player->GetItemCount("life"), row.life) << row.name;
        EXPECT_EQ(player->health.count, row.lives) << row.name;
        EXPECT_EQ(player->GetItemCount("error"), row.error) << row.name;
        EXPECT_EQ(context->packs.FindPack("pack1", 0)->GetProperty("is_lock").GetBool(), row.packLocked) << row.name;
    }
}

// A bought pack is unlocked; opened with its first level only when the edition says so.
TEST_F(Store, ABoughtPackOpensAtOnceOnlyWhenTheEditionSaysSo) {
    KAV::KCPack& pack = *context->packs.FindPack("pack1", 0);
    for (bool immediately : {false, true}) {
        gcConfig::Instance().editionSettings.Set("unlock_pack_immediately", immediately);
        pack.properties.Set("is_lock", true);
        pack.properties.Set("is_open", false);
        pack.GetFirstLevel()->properties.Set("is_open", false);
        Buy("pack_one");
        EXPECT_FALSE(pack.GetProperty("is_lock").GetBool()) << immediately;
        EXPECT_EQ(pack.GetProperty("is_open").GetBool(), immediately);
        EXPECT_EQ(pack.GetFirstLevel()->GetProperty("is_open").GetBool(), immediately);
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

// Three coin and time trophies, `more` and the all-trophy.
void LoadTrophies(gcContext& context, const std::string& more = std::string()) {
    const std::string text = R"(<trophies>
  <trophy name="tr_bronze_coin" bonus="10"><condition value_type="uint" value="5" operator="&gt;="/></trophy>
  <trophy name="tr_silver_coin" bonus="20"><condition value_type="uint" value="100" operator="&gt;="/></trophy>
  <trophy name="m_tr_time" bonus="1"><condition value_type="float" value="30" operator="&lt;"/></trophy>)" +
                             more + R"(
  <trophy name="tr_all_trophy" bonus="100"><condition value_type="bool" value="true" operator="&gt;="/></trophy>
</trophies>)";
    pugi::xml_document list;
    ASSERT_TRUE(list.load_string(text.c_str()));
    ASSERT_TRUE(context.trophies.LoadXml(list.document_element()));
}

class Trophies : public GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        if (HasFatalFailure()) return;
        Start();
        LoadTrophies(*context);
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

// The passes that can award, with "Trophy_Get" and the player file watched: each award
// queues the window once, and a pass that awarded anything saves once, one that awarded
// nothing not at all.
class TrophyPass : public GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        if (HasFatalFailure()) return;
        WriteWindow("Trophy_Get");
        SaveToFolder();
        if (HasFatalFailure()) return;
        Start();
        if (HasFatalFailure()) return;
        LoadTrophies(*context, R"(
  <trophy name="pc_tr_hint_use" bonus="2"><condition value_type="uint" value="1" operator="&gt;="/></trophy>
  <trophy name="m_tr_lifes" bonus="3"><condition value_type="int" value="5" operator="&gt;="/></trophy>)");
        pugi::xml_document store;
        ASSERT_TRUE(store.load_string(R"(<store><item name="life" value="5"/></store>)"));
        ASSERT_TRUE(context->storeItems.LoadXml(store.document_element()));
        player->items["life"] = 3;
        TakePlayerSaves();
    }
    long Queued() {
        const auto& queue = context->windows.queue;
        return std::count_if(queue.begin(), queue.end(),
                             [](const KAV::KCWindow* window) { return window->name == "Trophy_Get"; });
    }
    void Pass(const std::function<void()>& pass, long awards) {
        const long before = Queued();
        const int money = player->statistic.GetInt("money");
        pass();
        EXPECT_EQ(Queued() - before, awards);
        EXPECT_EQ(TakePlayerSaves(), awards > 0 ? 1 : 0);
        if (awards > 0) {
            EXPECT_GT(player->statistic.GetInt("money"), money);
        }
    }
};

TEST_F(TrophyPass, EachAwardQueuesItsWindowOnceAndEachAwardingPassSavesOnce) {
    const auto level = [this] { game->EvaluateLevelTrophies(); };
    player->AddStatistic("money", 6);
    Pass(level, 1);  // bronze
    Pass(level, 0);  // nothing new
    // The hint trophy, through the services record the level uses.
    player->AddStatistic("hint_use", 1);
    Pass([] { GameplayServices().checkTrophy("pc_tr_hint_use", 1); }, 1);
    Pass([] { GameplayServices().checkTrophy("pc_tr_hint_use", 1); }, 0);
    // A bought life tier earns "m_tr_lifes": the purchase's own save keeps its coins.
    KAV::KSInAppProduct life;
    life.name = "life5";
    Pass([&] { game->OnPurchaseSucceeded(&life); }, 1);
    EXPECT_TRUE(context->trophies.FindTrophy("m_tr_lifes")->achieved);
    // Silver and time, then the all-trophy after them: three awards, one save.
    player->statistic.Set("level_time_min", 12.0f);
    player->AddStatistic("money", 100);
    Pass(level, 3);
    EXPECT_TRUE(context->trophies.FindTrophy("tr_all_trophy")->achieved);
    // What the coins came to is in the file.
    EXPECT_NE(SavedPlayers().find("key=\"money\" value=\"" + std::to_string(player->statistic.GetInt("money")) + "\""),
              std::string::npos)
        << SavedPlayers();
}

// One pass that earns the time trophy, both coin trophies (the first one's bonus lifts the
// maximum over the second's target) and then the all-trophy: in that order, each paid,
// the scores sent after each award and once at the end; with or without the window.
void EarnEverythingInOnePass(gcGame& game, gcContext& context, gcPlayer& player,
                             const std::vector<std::vector<std::pair<std::string, int>>>& submitted) {
    std::vector<std::string> earned;
    KAV::gListener listener;
    listener.AddHandler(KAV::MSG_TROPHY_EARNED, &earned, +[](void* user, KAV::G_TROPHY* trophy) {
        static_cast<std::vector<std::string>*>(user)->push_back(trophy->name);
    });
    context.bus.AddListener(&listener);
    player.AddStatistic("money", 100);
    player.statistic.Set("level_time_min", 12.0f);
    game.EvaluateLevelTrophies();
    context.bus.RemoveListener(&listener);
    EXPECT_EQ(earned, (std::vector<std::string>{"m_tr_time", "tr_bronze_coin", "tr_silver_coin", "tr_all_trophy"}));
    EXPECT_EQ(player.statistic.GetInt("money"), 100 + 1 + 10 + 20 + 100);
    EXPECT_EQ(player.statistic.GetInt("money_max"), 231);
    std::vector<int> maxima;
    for (const auto& scores : submitted) {
        ASSERT_EQ(scores.size(), 2u);
        maxima.push_back(scores[0].second);
    }
    EXPECT_EQ(maxima, (std::vector<int>{101, 111, 131, 231, 231}));
}

TEST_F(Trophies, OnePassAwardsInOrderAndTheAllTrophyRightAfterTheLastWithoutTheWindow) {
    ASSERT_EQ(context->windows.FindWindow("Trophy_Get"), nullptr);
    EarnEverythingInOnePass(*game, *context, *player, submitted);
}

TEST_F(TrophyPass, OnePassAwardsInOrderAndTheAllTrophyRightAfterTheLastWithTheWindow) {
    std::vector<std::vector<std::pair<std::string, int>>> submitted;
    game->scoreService = [&submitted](const std::vector<std::pair<std::string, int>>& scores) {
        submitted.push_back(scores);
    };
    // This list also holds the hint and life trophies: earned beforehand, so the four
    // above are the last ones.
    player->AddStatistic("hint_use", 1);
    player->items["life"] = 5;
    game->CheckAndAward("pc_tr_hint_use", true);
    game->CheckAndAward("m_tr_lifes", true);
    player->statistic.Set("money", 0);
    player->statistic.Set("money_max", 0);
    submitted.clear();
    const long before = Queued();
    EarnEverythingInOnePass(*game, *context, *player, submitted);
    EXPECT_EQ(Queued() - before, 4);
}

// Which number each trophy is checked against, and as what type: every row is not earned
// one step short of its target and earned on it.
TEST_F(GameFlow, EachTrophyIsCheckedAgainstItsOwnNumber) {
    Start();
    gcPlayer& p = *player;
    KAV::KCPack& pack = *context->packs.FindPack("pack1", 0);
    KAV::KCPagesItem& first = *pack.GetLevel(0);
    struct Row {
        const char* trophy;
        const char* type;
        const char* target;
        const char* op;
        std::function<void(bool onTarget)> set;
    };
    const Row rows[] = {
        {"pc_tr_without_hint", "uint", "4", "&gt;=",
         [&](bool on) { p.statistic.Set("without_hint_in_row_max", on ? 4 : 3); }},
        {"tr_without_error", "uint", "6", "&gt;=",
         [&](bool on) { p.statistic.Set("without_error_in_row_max", on ? 6 : 5); }},
        {"pc_tr_hint_use", "uint", "3", "&gt;=", [&](bool on) { p.statistic.Set("hint_use", on ? 3 : 2); }},
        {"m_tr_time", "float", "12.5", "&lt;=", [&](bool on) { p.statistic.Set("level_time_min", on ? 12.5f : 13.0f); }},
        {"m_tr_lifes", "int", "5", "&gt;=", [&](bool on) { p.items["life"] = on ? 5 : 4; }},
        {"tr_stars_2", "uint", "1", "&gt;=", [&](bool on) { first.properties.Set("stars", on ? 3 : 2); }},
        {"tr_gold_coin", "uint", "40", "&gt;=", [&](bool on) { p.statistic.Set("money_max", on ? 40 : 39); }},
        {"tr_complete_tutorial", "bool", "true", "&gt;=", [&](bool on) { p.passedTutorial = on; }},
        {"tr_complete_pack1", "float", "0.5", "&gt;=",
         [&](bool on) { first.properties.Set("stars", on ? 1 : 0); }},  // one of two levels
        {"tr_all_trophy", "bool", "true", "&gt;=", [](bool) {}},  // last: every other one is earned
    };
    std::string list = "<trophies>";
    for (const Row& row : rows)
        list += std::string("<trophy name='") + row.trophy + "' bonus='0'><condition value_type='" + row.type +
                "' value='" + row.target + "' operator='" + row.op + "'/></trophy>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string((list + "</trophies>").c_str()));
    ASSERT_TRUE(context->trophies.LoadXml(document.document_element()));
    first.properties.Set("stars", 0);
    for (const Row& row : rows) {
        if (std::string(row.trophy) == "tr_all_trophy") {
            context->trophies.FindTrophy("m_tr_time")->achieved = false;
            EXPECT_FALSE(game->CheckAndAward(row.trophy, false)) << "with one short";
            context->trophies.FindTrophy("m_tr_time")->achieved = true;
        } else {
            row.set(false);
            EXPECT_FALSE(game->CheckAndAward(row.trophy, false)) << row.trophy;
            row.set(true);
        }
        EXPECT_TRUE(game->CheckAndAward(row.trophy, false)) << row.trophy;
    }
}

// Another profile's flags are rebuilt quietly: the trophy screens still hear of each one
// earned again. A profile deleted and made anew under the same name is another profile.
TEST_F(Trophies, ARecheckIsHeardOnTheBusAndADeletedProfileMadeAgainIsRechecked) {
    std::vector<std::string> earned;
    KAV::gListener listener;
    listener.AddHandler(KAV::MSG_TROPHY_EARNED, &earned, +[](void* user, KAV::G_TROPHY* trophy) {
        static_cast<std::vector<std::string>*>(user)->push_back(trophy->name);
    });
    context->bus.AddListener(&listener);
    player->AddStatistic("money", 6);
    game->RecheckPlayerTrophies(player);
    EXPECT_EQ(earned, (std::vector<std::string>{"tr_bronze_coin"}));
    EXPECT_EQ(player->statistic.GetInt("money"), 6);

    const std::wstring name = player->name;
    context->players.currentPlayer = nullptr;
    ASSERT_TRUE(context->players.RemovePlayer(name));
    auto* again = new gcPlayer();
    again->name = name;
    ASSERT_TRUE(context->players.AppendPlayer(again));
    context->players.currentPlayer = again;
    player = again;
    earned.clear();
    game->RecheckPlayerTrophies(again);
    EXPECT_FALSE(context->trophies.FindTrophy("tr_bronze_coin")->achieved);
    EXPECT_TRUE(earned.empty());
    context->bus.RemoveListener(&listener);
}

// Asked only on the first level of the first normal pack, and only while no tutorial
// level has a star.
TEST_F(GameFlow, TheTutorialQuestionBelongsToTheFirstLevelBeforeAnyTutorialStar) {
    Start();
    struct Row {
        const char* level;
        unsigned tutorialStars;
        bool ask;
    };
    const Row rows[] = {
        {"pack1.01", 0, true}, {"pack1.02", 0, false}, {"tutorial1.01", 0, false},
        {"pack1.01", 1, false}, {"pack1.01", 0, true},
    };
    for (const Row& row : rows) {
        context->packs.FindPack("tutorial1", 1)->GetFirstLevel()->properties.Set("stars", row.tutorialStars);
        context->packs.SelectLevel(row.level);
        EXPECT_EQ(game->ShouldAskTutorial(), row.ask) << row.level << " " << row.tutorialStars;
    }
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


// Ad networks that record what the game asks of them, registered in a manager of the test's
// own: "load 3 2 start_game" is network 3 loading kind 2 for that placement.
class RecordingWrapper : public KAV::KIAdWrapper {
public:
    RecordingWrapper(int number, std::vector<std::string>& log) : number_(number), log_(log) {}
    bool Init(const KAV::KCPropertyMap&) override { return true; }
    void ShowOfferwall() override { Note("offerwall", -1, ""); }
    void Load(int kind, const std::string& placement) override { Note("load", kind, placement); }
    void Show(int kind, const std::string& placement) override { Note("show", kind, placement); }
    void Hide(int kind, const std::string& placement) override { Note("hide", kind, placement); }
    void Resume() override { Note("resume", -1, ""); }
    void Prepare(const std::string& placement) override { Note("prepare", -1, placement); }
    void ClaimOffer(const std::string& placement) override { Note("claim", -1, placement); }

private:
    void Note(const char* what, int kind, const std::string& placement) {
        std::string line = std::string(what) + " " + std::to_string(number_);
        if (kind >= 0) line += " " + std::to_string(kind);
        if (!placement.empty()) line += " " + placement;
        log_.push_back(line);
    }
    int number_;
    std::vector<std::string>& log_;
};

class RecordingAds : public KAV::KCAdManager {
public:
    KAV::KIAdWrapper* NewWrapper(int network) override { return new RecordingWrapper(network, log); }
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }
    std::vector<std::string> log;
};

class Ads : public GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        if (HasFatalFailure()) return;
        Start();
        if (HasFatalFailure()) return;
        gcConfig::Instance().editionSettings.Set("free", 1);
        gcConfig::Instance().editionSettings.Set("gameplay_ad", 0);
        game->ads = &ads;
    }
    void Register(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            KAV::KCPropertyMap settings;
            settings.Set("name", std::string(name));
            ASSERT_TRUE(ads.CreateWrapper(settings)) << name;
        }
    }
    void Ready() {
        game->OnGameCenterReady();
        ads.Take();
    }
    RecordingAds ads;
};

using Log = std::vector<std::string>;

TEST_F(Ads, RequestsWaitForTheGameCentreAndOnlyTheStartIsReplayed) {
    Register({"chartboost", "admob", "iad_fs"});
    EXPECT_EQ(game->RequestAd("from_packs_to_levels"), 0);
    EXPECT_EQ(game->RequestAd("start_game"), 0);
    EXPECT_TRUE(game->adsPending);
    EXPECT_TRUE(ads.Take().empty());
    game->OnGameCenterPlayerReady();
    EXPECT_EQ(ads.Take(), (Log{"load 3 2 start_game"}));
    EXPECT_TRUE(game->adsReady);
    EXPECT_TRUE(game->adsPending);
    EXPECT_TRUE(game->adNetworks.empty());
}

// The request list is filled only when empty and loses the number it used; numbers of
// networks that are gone are dropped on the way.
TEST_F(Ads, EachRequestUsesOneNumberOfItsListAndRefillsItOnlyWhenEmpty) {
    Register({"chartboost", "admob", "iad_fs"});
    Ready();
    std::vector<Log> loads;
    for (int request = 0; request < 4; ++request) {
        EXPECT_EQ(game->RequestAd("from_game_to_menu"), 1);
        loads.push_back(ads.Take());
        EXPECT_EQ(game->adNetworks.size(), size_t(request % 2 == 0 ? 1 : 0)) << request;
    }
    for (int pair : {0, 2}) {
        Log both = {loads[size_t(pair)].at(0), loads[size_t(pair) + 1].at(0)};
        std::sort(both.begin(), both.end());
        EXPECT_EQ(both, (Log{"load 1 2 from_game_to_menu", "load 2 2 from_game_to_menu"})) << pair;
    }
    // The start joins what is left; a number without a network is passed over.
    game->adNetworks = {7};
    EXPECT_EQ(game->RequestAd("start_game"), 1);
    EXPECT_EQ(ads.Take(), (Log{"load 3 2 start_game"}));
    // Other requests only for a free edition's player who bought nothing.
    player->inAppBought = true;
    EXPECT_EQ(game->RequestAd("from_game_to_menu"), 0);
    player->inAppBought = false;
    gcConfig::Instance().editionSettings.Set("free", 0);
    EXPECT_EQ(game->RequestAd("from_game_to_menu"), 0);
    EXPECT_TRUE(ads.Take().empty());
}

TEST_F(Ads, BannersHideFirstAndTheTouchPlatformAddsItsOwnNetwork) {
    Register({"admob", "iad", "adcolony"});
    Ready();
    game->ShowInterstitial();
    EXPECT_EQ(ads.Take(), (Log{"hide 2 0", "hide 0 0", "load 2 0"}));
    gcConfig::Instance().editionSettings.Set("platform", std::string("iOS"));
    game->ShowInterstitial();
    EXPECT_EQ(ads.Take(), (Log{"hide 2 0", "hide 0 0", "load 0 0"}));
    game->ShowInterstitial();
    EXPECT_EQ(ads.Take(), (Log{"hide 2 0", "hide 0 0", "load 2 0"}));
    player->inAppBought = true;
    game->ShowInterstitial();
    EXPECT_TRUE(ads.Take().empty());
}

TEST_F(Ads, AnAdOnScreenSilencesTheGameAndItsEndGivesThePlayersVolumesBack) {
    Register({"admob", "iad", "chartboost", "adcolony"});
    Ready();
    pugi::xml_document groups;
    ASSERT_TRUE(groups.load_string("<sound><group name='music'/><group name='sounds'/></sound>"));
    context->sounds.LoadXml(groups.document_element());
    player->musicVolume = 0.4f;
    player->soundVolume = 0.7f;
    game->OnAdShown();
    EXPECT_EQ(ads.Take(), (Log{"hide 2 0", "hide 0 0"}));
    EXPECT_FLOAT_EQ(context->sounds.FindGroup("music")->GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(context->sounds.FindGroup("sounds")->GetVolume(), 0.0f);
    game->OnAdFinished(3);
    EXPECT_EQ(ads.Take(), (Log{"resume 3", "hide 2 0", "hide 0 0", "load 2 0", "prepare 5"}));
    EXPECT_FLOAT_EQ(context->sounds.FindGroup("music")->GetVolume(), 0.4f);
    EXPECT_FLOAT_EQ(context->sounds.FindGroup("sounds")->GetVolume(), 0.7f);
    context->sounds.Clear();
}

TEST_F(Ads, ALevelStartHidesTheBannersOnlyWhereLevelsShowNoAds) {
    Register({"admob", "iad"});
    Ready();
    for (int gameplayAd : {0, 1, 0}) {
        gcConfig::Instance().editionSettings.Set("gameplay_ad", gameplayAd);
        ASSERT_TRUE(game->StartLevel("pack1.02"));
        EXPECT_EQ(ads.Take(), gameplayAd == 0 ? (Log{"hide 2 0", "hide 0 0"}) : Log{}) << gameplayAd;
    }
}

// What becomes available shows only where it would not cover a level, and a player who
// bought something sees the start network's full-screen ads alone.
TEST_F(Ads, AnAvailableAdShowsOnlyWhereItMay) {
    Register({"admob", "chartboost"});
    Ready();
    struct Row {
        bool level, gameplayAd, bought;
        int network, kind;
        bool shown;
    };
    const Row rows[] = {
        {false, false, false, 2, 0, true},  {true, false, false, 2, 0, false}, {true, true, false, 2, 0, true},
        {false, false, true, 2, 0, false},  {false, false, false, 2, 2, true}, {true, true, false, 2, 2, false},
        {false, false, true, 2, 2, false},  {false, false, true, 3, 2, true},  {false, false, false, 2, 1, false},
        {false, false, false, 4, 0, false},
    };
    for (const Row& row : rows) {
        if (row.level != game->gameplay->IsRunning()) {
            if (row.level) {
                ASSERT_TRUE(game->StartLevel("pack1.02"));
            } else {
                game->gameplay->CloseLevel();
                game->gameplay->Leave();
            }
        }
        gcConfig::Instance().editionSettings.Set("gameplay_ad", row.gameplayAd ? 1 : 0);
        player->inAppBought = row.bought;
        ads.Take();
        game->OnAdAvailable(row.network, row.kind);
        const Log expected = row.shown ? Log{"show " + std::to_string(row.network) + " " + std::to_string(row.kind)} : Log{};
        EXPECT_EQ(ads.Take(), expected) << row.level << row.gameplayAd << row.bought << row.network << row.kind;
    }
}

// The ad lists shuffle with the game's own generator: the hints of a level pick the same
// cells whether or not ads were requested in between.
TEST_F(Ads, TheHintPickIsTheSameWithAdsInBetween) {
    Register({"chartboost", "admob", "iad_fs", "iad"});
    Ready();
    ASSERT_TRUE(game->StartLevel("pack1.02"));
    ads.Take();
    const gcProcess& process = game->gameplay->process;
    ASSERT_GT(process.List(gcProcess::PAINTED).size(), 10u);
    const auto picks = [&](bool withAds) {
        KAV::gRandomState = 12345u;
        std::vector<const gcElement*> picked;
        for (int i = 0; i < 8; ++i) {
            if (withAds) {
                game->RequestAd("from_game_to_menu");
                game->ShowInterstitial();
            }
            picked.push_back(process.PickHintCell());
        }
        return picked;
    };
    const std::vector<const gcElement*> alone = picks(false);
    EXPECT_TRUE(ads.Take().empty());
    EXPECT_EQ(picks(true), alone);
    EXPECT_GE(ads.Take().size(), 8u);  // the ads were asked for all the same
    EXPECT_NE(std::count(alone.begin(), alone.end(), alone.front()), 8);
}

}  // namespace
}  // namespace scene_flow_test
