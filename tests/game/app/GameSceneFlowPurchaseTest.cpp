// A purchase through the simulated store at the fixed frame delta: the game is busy while
// it is pending, the item is applied and the player file written before the success window
// opens; a failed purchase says so, a failed second chance is offered again, and a store
// that hands over no product changes nothing.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>

#include "GameSceneFlowFixture.h"
#include "engine/data/InAppStore.h"
#include "engine/data/StoreItems.h"

namespace scene_flow_test {
namespace {

using Events = std::vector<std::string>;

bool Has(const Events& events, const std::string& event) {
    return std::find(events.begin(), events.end(), event) != events.end();
}

class Purchase : public GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        if (HasFatalFailure()) return;
        for (const char* name : {"Shop", "purchase_success", "purchase_fail"}) WriteWindow(name);
        WriteWindow("Confirm_SecondChance", "G_WINDOW_CONFIRM");
        SaveToFolder();
        if (HasFatalFailure()) return;
        Start();
        if (HasFatalFailure()) return;
        player->items["life"] = 3;
        player->health.count = 1;
        pugi::xml_document list;
        ASSERT_TRUE(list.load_string(R"(<inapp>
  <item name="life_refill" product_id="test.refill" type="C"/>
  <item name="second_chance" product_id="test.second" type="C"/>
  <item name="life3" product_id="test.life3" type="N"/>
</inapp>)"));
        KAV::KCInAppManager& store = KAV::GetInAppManager();
        store.delegate = game.get();
        ASSERT_TRUE(store.LoadXml(list.document_element(), "", nullptr));
        ASSERT_TRUE(store.FindByName("life_refill")->available);
        context->windows.event = {reinterpret_cast<uintptr_t>(this), &OnEvent};
    }
    void TearDown() override {
        KAV::KCInAppManager& store = KAV::GetInAppManager();
        store.delegate = nullptr;
        store.products.clear();
        store.wrapper = std::make_unique<KAV::KC_IGP_WRAPPER_TEST>();  // drops a pending timer
        GameFlow::TearDown();
    }

    // What the player file held the moment "purchase_success" opened.
    static void OnEvent(uintptr_t user, const std::string& event) {
        auto* test = reinterpret_cast<Purchase*>(user);
        if (event.rfind("click.", 0) == 0) return;
        test->seen.push_back(event);
        if (event == "open.purchase_success") test->fileAtSuccess = test->SavedPlayers();
    }
    KAV::KC_IGP_WRAPPER_I& Store() { return *KAV::GetInAppManager().wrapper; }
    KAV::KSInAppProduct& Product(const char* name) { return *KAV::GetInAppManager().FindByName(name); }
    // Frames until the game is no longer busy; the count, or -1 after 10 s of frames.
    int FramesWhileBusy() {
        for (int frame = 1; frame <= 600; ++frame) {
            Frames(1);
            if (!game->busy) return frame;
            EXPECT_EQ(player->health.count, 1) << "applied early, frame " << frame;
            EXPECT_FALSE(IsOpen("purchase_success")) << frame;
        }
        return -1;
    }

    Events seen;
    std::string fileAtSuccess;
};

TEST_F(Purchase, BusyWhilePendingThenAppliedAndSavedBeforeTheWindowTellsOfIt) {
    TakePlayerSaves();
    Store().Purchase("test.refill");
    EXPECT_TRUE(game->busy);
    EXPECT_FALSE(game->purchaseSucceeded);
    // A second purchase while one is pending is not started.
    Store().Purchase("test.second");
    const int frames = FramesWhileBusy();
    // 2 s at 60 frames a second, the timer's float steps either side.
    EXPECT_GE(frames, 119);
    EXPECT_LE(frames, 121);
    EXPECT_EQ(player->health.count, 3);
    EXPECT_TRUE(player->inAppBought);
    EXPECT_EQ(game->succeededProduct, &Product("life_refill"));
    EXPECT_TRUE(IsOpen("purchase_success"));
    EXPECT_FALSE(IsOpen("purchase_fail"));
    EXPECT_FALSE(Has(seen, "open.Confirm_SecondChance"));
    EXPECT_EQ(TakePlayerSaves(), 1);
    EXPECT_NE(fileAtSuccess.find("count=\"3\""), std::string::npos) << fileAtSuccess;
    EXPECT_NE(fileAtSuccess.find("inapp_bought=\"true\""), std::string::npos) << fileAtSuccess;
    // The game runs on once it is done: the window fades in.
    Frames(30);
    EXPECT_TRUE(IsOpen("purchase_success"));
}

// Whatever the item, a failure opens "purchase_fail", even right after a success; only a
// failed second chance offers the choice again.
TEST_F(Purchase, AFailureSaysSoAndAFailedSecondChanceIsOfferedAgain) {
    ASSERT_TRUE(game->StartLevel("pack1.02"));
    struct Row {
        const char* product;
        bool offeredAgain;
    };
    const Row rows[] = {{"second_chance", true}, {"life_refill", false}, {"second_chance", true}};
    for (const Row& row : rows) {
        // A success first, so the next failure starts with the flag of the last one.
        Store().Purchase("test.life3");
        ASSERT_GT(FramesWhileBusy(), 0);
        ASSERT_TRUE(game->purchaseSucceeded);
        for (const char* name : {"purchase_success", "Confirm_SecondChance"})
            if (KAV::KCWindow* window = context->windows.FindOpenWindow(name)) window->Hide(true);
        Frames(2);
        seen.clear();

        game->OnPurchaseStarted();
        ASSERT_TRUE(game->busy);
        game->OnPurchaseFinished(&Product(row.product), false);
        EXPECT_FALSE(game->busy) << row.product;
        EXPECT_TRUE(Has(seen, "open.purchase_fail")) << row.product;
        EXPECT_FALSE(Has(seen, "open.purchase_success")) << row.product;
        EXPECT_EQ(Has(seen, "open.Confirm_SecondChance"), row.offeredAgain) << row.product;
        EXPECT_EQ(player->health.count, 1) << row.product;
        if (KAV::KCWindow* window = context->windows.FindOpenWindow("purchase_fail")) window->Hide(true);
        Frames(2);
    }
}

// The simulated store's own ending hands over no product: nothing is applied, flagged or
// saved, and the player hears that it failed. A product no item handles is still bought.
TEST_F(Purchase, NoProductChangesNothingAndAnUnknownOneOnlyTellsTheShop) {
    TakePlayerSaves();
    game->OnPurchaseStarted();
    game->OnPurchaseSucceeded(nullptr);
    game->OnPurchaseFinished(nullptr, true);
    EXPECT_FALSE(game->busy);
    EXPECT_FALSE(game->purchaseSucceeded);
    EXPECT_EQ(game->succeededProduct, nullptr);
    EXPECT_FALSE(player->inAppBought);
    EXPECT_EQ(player->health.count, 1);
    EXPECT_EQ(TakePlayerSaves(), 0);
    EXPECT_EQ(seen, (Events{"open.purchase_fail"}));
    game->OnPurchaseFinished(nullptr, false);
    EXPECT_TRUE(Has(seen, "open.purchase_fail"));

    seen.clear();
    KAV::KSInAppProduct unknown;
    unknown.name = "mystery";
    game->OnPurchaseStarted();
    game->OnPurchaseSucceeded(&unknown);
    game->OnPurchaseFinished(nullptr, true);
    EXPECT_EQ(player->health.count, 1);
    EXPECT_EQ(player->GetItemCount("life"), 3);
    EXPECT_TRUE(player->inAppBought);
    EXPECT_EQ(TakePlayerSaves(), 1);
    EXPECT_EQ(seen, (Events{"open.purchase_success"}));
}

}  // namespace
}  // namespace scene_flow_test
