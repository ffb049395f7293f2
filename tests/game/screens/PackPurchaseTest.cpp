// Buying a locked pack from the pack grid of the running game: with coins (the price taken
// from the player's coins and the pack opened, or the shortfall told), or in the free
// edition through the simulated in-app store; the third answer asks the offer wall.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/AdNetworks.h"
#include "engine/data/InAppStore.h"
#include "engine/data/Pack.h"
#include "engine/gui/Label.h"
#include "engine/windows/WindowConfirm.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/screens/WindowPack.h"
#include "support/ScreenFixture.h"

namespace {

using KAV::test::ScreenFixture;

constexpr const char* kSoldPack = "pack07";
// The pack grid's first card and the page-number widget's next arrow.
constexpr int kFirstCardX = 384, kFirstCardY = 324;
constexpr int kNextPageX = 962, kNextPageY = 700;
// The question's yes and no buttons.
constexpr int kYesX = 392, kNoX = 632, kAnswerY = 450;
constexpr int kOkX = 512;  // a question with one answer

// Every ad call, by network.
class RecordingNetwork : public KAV::KIAdWrapper {
public:
    explicit RecordingNetwork(std::vector<std::string>& log) : log_(log) {}
    bool Init(const KAV::KCPropertyMap&) override { return true; }
    void ShowOfferwall() override { log_.push_back("offerwall"); }
    void Load(int, const std::string&) override {}
    void Show(int, const std::string& placement) override { log_.push_back("show " + placement); }
    void Hide(int, const std::string&) override {}
    void Resume() override {}
    void Prepare(const std::string&) override {}
    void ClaimOffer(const std::string&) override {}

private:
    std::vector<std::string>& log_;
};

// The simulated store, with its purchase and restore calls noted.
class RecordingStore : public KAV::KC_IGP_WRAPPER_TEST {
public:
    explicit RecordingStore(std::vector<std::string>& log) : log_(log) {}
    void RestorePurchases() override { log_.push_back("restore"); }
    void Purchase(const std::string& productId) override {
        log_.push_back("purchase " + productId);
        KC_IGP_WRAPPER_TEST::Purchase(productId);
    }

private:
    std::vector<std::string>& log_;
};

class PackPurchase : public ScreenFixture {
protected:
    // A player made at the first start (the desktop edition asks the name instead).
    void SetUp() override {
        ScreenFixture::SetUp();
        drawing = false;  // no pixels read here
        edition().Set("default_player", true);
    }
    void TearDown() override {
        KAV::GetAdManager().SetWrapper(KAV::AD_SPONSORPAY, nullptr);
        if (savedStore_) {
            KAV::KCInAppManager& store = KAV::GetInAppManager();
            store.wrapper = std::move(savedStore_);
            store.products.resize(savedProducts_);
        }
        ScreenFixture::TearDown();
    }

    gcPlayer& Player() { return *dynamic_cast<gcPlayer*>(context().players.currentPlayer); }
    KAV::KCPack& Sold() { return *context().packs.FindPack(kSoldPack, KAV::PACK_NORMAL); }

    // The title's play button, then the grid's second page where the sold pack is first.
    void ShowSoldPack() {
        if (!IsOpen("Packs")) {
            ASSERT_TRUE(WaitOpen("Title"));
            Click(512, 430);
            ASSERT_TRUE(WaitOpen("Packs"));
        }
        ASSERT_TRUE(WaitIdle());
        auto* packs = dynamic_cast<gcWindow_Pack*>(Window("Packs"));
        ASSERT_NE(packs, nullptr);
        if (packs->pages->currentPage == 0) Click(kNextPageX, kNextPageY);
        Frames(60);
        ASSERT_EQ(packs->pages->currentPage, 1);
    }

    // The sold pack as the shipped data has it, at that price.
    void Relock(int price) {
        KAV::KCPack& pack = Sold();
        pack.properties.Set("price", price);
        pack.properties.Set("is_lock", true);
        pack.properties.Set("is_open", false);
        pack.GetFirstLevel()->properties.Set("is_open", false);
        Window("Packs")->Refresh();
    }

    KAV::KCWindow_Confirm* ClickSoldPack() {
        Click(kFirstCardX, kFirstCardY);
        if (!WaitOpen("confirm_pack_buy")) return nullptr;
        return dynamic_cast<KAV::KCWindow_Confirm*>(Window("confirm_pack_buy"));
    }

    // The simulated store in the game's manager, selling the sold pack.
    void SellInTheStore() {
        KAV::KCInAppManager& store = KAV::GetInAppManager();
        savedStore_ = std::move(store.wrapper);
        savedProducts_ = store.products.size();
        store.wrapper = std::make_unique<RecordingStore>(log);
        store.wrapper->Init("", nullptr, &store);
        store.delegate = &game();
        KAV::KSInAppProduct product;
        product.available = true;
        product.kind = KAV::IAP_NON_CONSUMABLE;
        product.name = "pack07";
        product.product_id = "test.pack07";
        store.products.push_back(product);
        Sold().properties.Set("inapp", std::string("pack07"));
    }

    std::vector<std::string> log;

private:
    std::unique_ptr<KAV::KC_IGP_WRAPPER_I> savedStore_;
    size_t savedProducts_ = 0;
};

struct CoinCase {
    int money;
    bool bought;
    int left;
};

TEST_F(PackPurchase, CoinsBuyThePackAtItsPriceOrTheShortfallIsToldAndNothingChanges) {
    const CoinCase cases[] = {{99, false, 99}, {100, true, 0}, {150, true, 50}};
    Start();
    for (const CoinCase& c : cases) {
        SCOPED_TRACE(c.money);
        ASSERT_NO_FATAL_FAILURE(ShowSoldPack());
        Relock(100);
        Player().statistic.Set("money", c.money);
        const std::string before = saves().Read("Kavro/Nonogram/players.xml");
        KAV::KCWindow_Confirm* question = ClickSoldPack();
        ASSERT_NE(question, nullptr);
        ASSERT_NE(question->textLabel, nullptr);
        EXPECT_NE(question->textLabel->text.find(L"100"), std::wstring::npos) << "the price is not in the question";
        ASSERT_TRUE(WaitIdle());
        TakeWindowEvents();
        Click(kYesX, kAnswerY);
        ASSERT_TRUE(WaitIdle());
        EXPECT_FALSE(IsOpen("confirm_pack_buy"));
        EXPECT_EQ(IsOpen("confirm_pack_buy_dont_have_money"), !c.bought);
        EXPECT_EQ(Player().statistic.GetInt("money"), c.left);
        EXPECT_EQ(Sold().GetProperty("is_lock").GetBool(), !c.bought);
        EXPECT_EQ(Sold().GetProperty("is_open").GetBool(), c.bought);
        EXPECT_EQ(Sold().GetFirstLevel()->GetProperty("is_open").GetBool(), c.bought);
        const std::string after = saves().Read("Kavro/Nonogram/players.xml");
        EXPECT_EQ(after != before, c.bought) << "saved only after a purchase";
        if (!c.bought) {
            Click(kOkX, kAnswerY);  // the shortfall's only answer
            ASSERT_TRUE(WaitHidden("confirm_pack_buy_dont_have_money"));
            continue;
        }
        if (c.left != 0) continue;
        // What was saved is what the next start reads.
        Restart();
        EXPECT_EQ(Player().statistic.GetInt("money"), 0);
        EXPECT_FALSE(Sold().GetProperty("is_lock").GetBool());
        EXPECT_TRUE(Sold().GetProperty("is_open").GetBool());
        EXPECT_TRUE(Sold().GetFirstLevel()->GetProperty("is_open").GetBool());
    }
}

TEST_F(PackPurchase, NoToACoinPurchaseChangesNothingAndTheThirdAnswerAsksTheOfferWallWhenThereIsOne) {
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowSoldPack());
    Relock(100);
    Player().statistic.Set("money", 500);
    // No offer-wall network: the third answer does nothing.
    KAV::KCWindow_Confirm* question = ClickSoldPack();
    ASSERT_NE(question, nullptr);
    question->OnClick(5);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(log.empty());
    KAV::GetAdManager().SetWrapper(KAV::AD_SPONSORPAY, std::make_unique<RecordingNetwork>(log));
    question = ClickSoldPack();
    ASSERT_NE(question, nullptr);
    question->OnClick(5);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(log, std::vector<std::string>{"offerwall"});
    question = ClickSoldPack();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(WaitIdle());
    Click(kNoX, kAnswerY);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(log, std::vector<std::string>{"offerwall"});
    EXPECT_EQ(Player().statistic.GetInt("money"), 500);
    EXPECT_TRUE(Sold().GetProperty("is_lock").GetBool());
    EXPECT_FALSE(IsOpen("confirm_pack_buy_dont_have_money"));
}

TEST_F(PackPurchase, TheFreeEditionBuysThePackInTheStoreOnYesRestoresOnNoAndDoesNothingOnTheThird) {
    edition().Set("free", true);
    edition().Set("unlock_pack_immediately", true);
    Start();
    SellInTheStore();
    ASSERT_NO_FATAL_FAILURE(ShowSoldPack());
    Relock(100);
    Player().statistic.Set("money", 500);

    KAV::KCWindow_Confirm* question = ClickSoldPack();
    ASSERT_NE(question, nullptr);
    question->OnClick(5);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(log.empty());

    question = ClickSoldPack();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(WaitIdle());
    Click(kNoX, kAnswerY);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(log, std::vector<std::string>{"restore"});
    EXPECT_TRUE(Sold().GetProperty("is_lock").GetBool());

    question = ClickSoldPack();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(WaitIdle());
    Click(kYesX, kAnswerY);
    EXPECT_EQ(log, (std::vector<std::string>{"restore", "purchase test.pack07"}));
    // The simulated store answers two seconds later; the coins are not touched.
    Frames(int(KAV::KC_IGP_WRAPPER_TEST::kPurchaseSeconds * 60.0f) + 30);
    EXPECT_FALSE(Sold().GetProperty("is_lock").GetBool());
    EXPECT_TRUE(Sold().GetProperty("is_open").GetBool());
    EXPECT_EQ(Player().statistic.GetInt("money"), 500);
    EXPECT_TRUE(WaitOpen("purchase_success"));
}

// In the free edition the question names the stars the pack asks for when the edition says
// packs open by stars, and no number otherwise (a coin price means nothing there).
TEST_F(PackPurchase, TheFreeEditionsQuestionNamesThePacksStarsOnlyWhenPacksOpenByStars) {
    for (const bool byStars : {true, false}) {
        SCOPED_TRACE(byStars);
        edition().Set("free", true);
        edition().Set("pack_logic_stars", byStars);
        if (Started()) {
            Restart();
        } else {
            Start();
        }
        ASSERT_NO_FATAL_FAILURE(ShowSoldPack());
        Relock(100);
        Sold().properties.Set("condition_to_pass", 321);
        KAV::KCWindow_Confirm* question = ClickSoldPack();
        ASSERT_NE(question, nullptr);
        ASSERT_NE(question->textLabel, nullptr);
        const std::wstring& text = question->textLabel->text;
        EXPECT_EQ(text.find(L"321") != std::wstring::npos, byStars) << "question: " << std::string(text.begin(), text.end());
        EXPECT_EQ(text.find(L"100"), std::wstring::npos) << "a coin price in the free edition's question";
        EXPECT_EQ(text.find(L"%"), std::wstring::npos) << "a placeholder left in the question";
        ASSERT_TRUE(WaitIdle());
        Click(kNoX, kAnswerY);
        ASSERT_TRUE(WaitIdle());
    }
}

}  // namespace
