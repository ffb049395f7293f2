// The store and its offer wall in the whole game over the shipped Resources: which buy
// buttons are offered (read back in pixels), buying for coins and what is saved, the
// level paused under the store and resumed after it, the in-app store's cards and a
// purchase, and the offer wall with nothing to offer and with rewards waiting.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/AdNetworks.h"
#include "engine/data/InAppStore.h"
#include "engine/data/StoreItems.h"
#include "engine/gui/Button5.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Label.h"
#include "engine/objects/MessageBus.h"
#include "engine/objects/MessageIds.h"
#include "engine/objects/PropertyMap.h"
#include "engine/runtime/TextConvert.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/Gameplay.h"
#include "game/screens/WindowOfferwall.h"
#include "game/screens/WindowShop.h"
#include "support/ScreenFixture.h"
#include "support/WindowSoundRecorder.h"

namespace {

using KAV::test::ScreenFixture;

// The store grid's card centres (three by two, 280 x 240, gaps 16, centred on 512 390)
// and, from a card's centre, its buy button's face beside the price and its missing badge.
constexpr int kCardX[] = {216, 512, 808};
constexpr int kCardY[] = {262, 518};
constexpr int kFaceDx = 62, kFaceDy = 80;
constexpr int kBadgeDx = 40, kBadgeDy = -76;
constexpr int kBuyDy = 90;
// The store's offer-wall button; the offer wall's open, claim and close buttons.
constexpr int kFreeCoinsX = 272, kButtonsY = 684;
constexpr int kOpenX = 400, kClaimX = 624, kWallButtonsY = 400;
constexpr int kCloseX = 512, kCloseY = 480;
constexpr int kWallNoteY = 320;  // the note's middle row

int Red(uint32_t argb) { return int((argb >> 16) & 0xFF); }
int Green(uint32_t argb) { return int((argb >> 8) & 0xFF); }
int Blue(uint32_t argb) { return int(argb & 0xFF); }
// The coral button frames (normal, hover, pressed) against the grey disabled one.
bool IsCoral(uint32_t argb) { return Red(argb) > 0xD0 && Red(argb) - Blue(argb) > 0x40; }
bool IsTeal(uint32_t argb) { return Green(argb) > 0xA0 && Red(argb) < 0x70 && Blue(argb) > 0x90; }
bool IsGrey(uint32_t argb) { return std::abs(Red(argb) - Blue(argb)) < 0x30 && Red(argb) > 0x90 && Red(argb) < 0xE8; }
bool IsBerry(uint32_t argb) { return Red(argb) > 0xC0 && Green(argb) < 0x80 && Blue(argb) < 0x80; }

// The store's bus messages by id, in arrival order, while it lives.
class StoreTap : public KAV::gListener {
public:
    explicit StoreTap(KAV::KCMessageBus& bus) : bus_(bus) {
        AddHandler(KAV::MSG_STORE_OPENED, &ids, +[](void* out) { static_cast<std::vector<int>*>(out)->push_back(25); });
        AddHandler(KAV::MSG_STORE_SHOWN, &ids, +[](void* out) { static_cast<std::vector<int>*>(out)->push_back(26); });
        AddHandler(KAV::MSG_STORE_CLOSED, &ids, +[](void* out) { static_cast<std::vector<int>*>(out)->push_back(27); });
        bus_.AddListener(this);
    }
    ~StoreTap() { bus_.RemoveListener(this); }
    StoreTap(const StoreTap&) = delete;
    StoreTap& operator=(const StoreTap&) = delete;

    std::vector<int> ids;

private:
    KAV::KCMessageBus& bus_;
};

// The simulated store, counting the requests to restore purchases.
class RestoreCountingStore : public KAV::KC_IGP_WRAPPER_TEST {
public:
    void RestorePurchases() override { ++restores; }
    int restores = 0;
};

class ShopScreen : public ScreenFixture {
protected:
    void TearDown() override {
        KAV::KCInAppManager& store = KAV::GetInAppManager();
        store.wrapper = std::make_unique<KAV::KC_IGP_WRAPPER_TEST>();
        store.products.clear();
        store.delegate = nullptr;
        ScreenFixture::TearDown();
    }

    // The game started on the menu pages with a current player holding the coins.
    void StartWithPlayer(int coins, bool openTitle = false) {
        Start(openTitle);
        if (HasFatalFailure()) return;
        if (context().players.currentPlayer == nullptr) {
            gcPlayer* created = game().CreatePlayer(L"shopper");
            ASSERT_NE(created, nullptr);
            ASSERT_TRUE(context().players.SelectPlayerObject(created));
        }
        player = dynamic_cast<gcPlayer*>(context().players.currentPlayer);
        ASSERT_NE(player, nullptr);
        player->statistic.Set("money", coins);
        player->health.refillPeriod = 3600;  // no heart comes back on its own during a test
        shop = dynamic_cast<gcWindow_Shop*>(Window("Shop"));
        wall = dynamic_cast<gcWindow_Offerwall*>(Window("Offerwall"));
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(wall, nullptr);
        ASSERT_EQ(shop->pages->items.size(), 5u);
    }

    void OpenShop() {
        context().windows.Open("Shop");
        ASSERT_TRUE(WaitOpen("Shop"));
        ASSERT_TRUE(WaitIdle());
    }

    // The running level, played past its start card (the first level would ask about the
    // tutorial first).
    void StartLevel() {
        ASSERT_TRUE(game().StartLevel("pack01.02"));
        ASSERT_TRUE(WaitOpen("GP_Start"));
        Window("GP_Start")->OnClick(1);
        ASSERT_TRUE(WaitIdle());
        ASSERT_TRUE(game().gameplay->IsRunning());
        ASSERT_FALSE(game().gameplay->IsPaused());
    }

    gcPagesItem_Shop& Cell(int index) { return *dynamic_cast<gcPagesItem_Shop*>(shop->pages->items.at(size_t(index))); }
    gcPagesItem_Shop& Cell(const std::string& type) {
        for (KAV::KCPagesItem* item : shop->pages->items)
            if (auto* cell = dynamic_cast<gcPagesItem_Shop*>(item); cell != nullptr && cell->type == type) return *cell;
        ADD_FAILURE() << "no card of " << type;
        return Cell(0);
    }
    static KAV::KC_GUI_BUTTON5* BuyButton(gcPagesItem_Shop& cell) {
        return dynamic_cast<KAV::KC_GUI_BUTTON5*>(cell.gui->root->FindChildById(1));
    }
    static std::string LabelText(KAV::KC_GUI_OBJECT* root, int id) {
        auto* label = dynamic_cast<KAV::KC_GUI_WLABEL*>(root->FindChildById(id));
        return label != nullptr ? KAV::WideToUtf8(label->text) : "<no label>";
    }
    uint32_t Face(int index) { return Pixel(kCardX[index % 3] + kFaceDx, kCardY[index / 3] + kFaceDy); }
    uint32_t Badge(int index) { return Pixel(kCardX[index % 3] + kBadgeDx, kCardY[index / 3] + kBadgeDy); }
    void ClickBuy(int index) { Click(kCardX[index % 3], kCardY[index / 3] + kBuyDy); }
    const KAV::KCStoreItem& Item(const std::string& name, int amount) {
        const KAV::KCStoreItem* item = context().storeItems.FindItem(name, amount);
        EXPECT_NE(item, nullptr) << name;
        return *item;
    }

    gcPlayer* player = nullptr;
    gcWindow_Shop* shop = nullptr;
    gcWindow_Offerwall* wall = nullptr;
};

// ---- a card read from its grid ----

// The XML reader's boolean: only a first letter 1, t, T, y or Y is true.
TEST(ShopCard, GameplayOnlyIsTrueOnlyForTheBooleanLetters) {
    const struct {
        const char* attribute;
        bool expected;
    } cases[] = {
        {"gameplayonly='true'", true}, {"gameplayonly='True'", true}, {"gameplayonly='1'", true},
        {"gameplayonly='yes'", true},  {"gameplayonly='Y'", true},    {"gameplayonly='t'", true},
        {"gameplayonly='false'", false}, {"gameplayonly='0'", false}, {"gameplayonly='no'", false},
        {"gameplayonly='maybe'", false}, {"gameplayonly=' true'", false}, {"gameplayonly='2'", false},
        {"gameplayonly=''", false},    {"", false},
    };
    for (const auto& c : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string((std::string("<item type='life' ") + c.attribute + "/>").c_str()));
        gcPagesItem_Shop cell(document.document_element(), 0);
        EXPECT_EQ(cell.gameplayOnly, c.expected) << c.attribute;
        EXPECT_EQ(cell.type, "life");
    }
}

// ---- the buy button ----

struct BuyCase {
    bool affordable;
    bool known;
    bool gameplayOnly;
    bool running;
    const char* type;
    bool allowance;  // refill_hint: hints can be refilled; life_refill: hearts are refilling
    bool enabled;
};

const BuyCase kBuyCases[] = {
    // Menus: a plain item by money and whether the catalogue knows it.
    {true, true, false, false, "life", false, true},
    {false, true, false, false, "life", false, false},
    {true, false, false, false, "life", false, false},
    {false, false, false, false, "life", false, false},
    // Gameplay-only items only while a level runs.
    {true, true, true, false, "life", false, false},
    {true, true, true, true, "life", false, true},
    {true, true, false, true, "life", false, true},
    {false, true, true, true, "life", false, false},
    // A hint refill only while the level's hints can be refilled.
    {true, true, false, true, "refill_hint", true, true},
    {true, true, false, true, "refill_hint", false, false},
    {false, true, false, true, "refill_hint", true, false},
    {true, true, true, true, "refill_hint", true, true},
    {true, false, false, true, "refill_hint", true, false},
    // Hearts back only while they are coming back.
    {true, true, false, false, "life_refill", true, true},
    {true, true, false, false, "life_refill", false, false},
    {false, true, false, false, "life_refill", true, false},
    {true, true, true, false, "life_refill", true, false},
    {true, true, true, true, "life_refill", true, true},
};

TEST_F(ShopScreen, TheBuyButtonIsOfferedExactlyWhenThePlayerTheItemAndTheLevelAllowIt) {
    StartWithPlayer(100000);
    if (HasFatalFailure()) return;
    // Two hearts lost: they are coming back.
    ASSERT_TRUE(player->health.LoseLife());
    ASSERT_TRUE(player->health.LoseLife());
    for (bool running : {false, true}) {
        if (running) StartLevel();
        if (HasFatalFailure()) return;
        OpenShop();
        if (HasFatalFailure()) return;
        for (const BuyCase& c : kBuyCases) {
            if (c.running != running) continue;
            SCOPED_TRACE(std::string(c.type) + (c.affordable ? " affordable" : " short") + (c.known ? " known" : " unknown") +
                         (c.gameplayOnly ? " gameplay-only" : "") + (running ? " in a level" : " in the menus") +
                         (c.allowance ? " allowed" : " not allowed"));
            gcPagesItem_Shop& cell = Cell(0);
            cell.type = c.type;
            cell.known = c.known;
            cell.gameplayOnly = c.gameplayOnly;
            player->health.refilling = c.allowance;
            player->health.countdown = 1000.0;
            player->items["hint_start"] = c.allowance ? 1 : 0;
            game().gameplay->result.hints = 0;
            cell.UpdateBuyButton(c.affordable);
            KAV::KC_GUI_BUTTON5* button = BuyButton(cell);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->state == KAV::BS_DISABLED, !c.enabled);
            EXPECT_EQ(button->enabled, c.enabled);
            // The first two rows of each half drawn: the coral face or the grey one.
            if (&c == &kBuyCases[0] || &c == &kBuyCases[1] || &c == &kBuyCases[5] || &c == &kBuyCases[9]) {
                MoveTo(1000, 20);
                Frames(2);
                EXPECT_EQ(IsCoral(Face(0)), c.enabled) << std::hex << Face(0);
                EXPECT_EQ(IsGrey(Face(0)), !c.enabled) << std::hex << Face(0);
            }
        }
        shop->Hide(true);
        ASSERT_TRUE(WaitHidden("Shop"));
    }
}

TEST_F(ShopScreen, OpeningTheStoreOffersWhatTheCoinsBuyAndGreysTheRest) {
    // 250 coins: the first error (200) and the first hint (250), not the first heart (300).
    StartWithPlayer(250);
    if (HasFatalFailure()) return;
    OpenShop();
    if (HasFatalFailure()) return;
    MoveTo(1000, 20);
    Frames(2);
    EXPECT_EQ(LabelText(shop->gui->root, 2), "250");
    EXPECT_TRUE(IsGrey(Face(0))) << "life 300";
    EXPECT_TRUE(IsCoral(Face(1))) << "error 200";
    EXPECT_TRUE(IsCoral(Face(2))) << "hint_start 250";
    // Hearts are full, so no refill; the hint refill belongs to a level.
    for (int index : {3, 4}) EXPECT_TRUE(IsGrey(Face(index))) << index;
    // The restore button is the in-app store's: hidden in the coin edition, and asked
    // anyway it does not reach the store.
    EXPECT_FALSE(shop->gui->root->FindChildById(7)->visible);
    auto counting = std::make_unique<RestoreCountingStore>();
    RestoreCountingStore* store = counting.get();
    counting->manager = &KAV::GetInAppManager();
    KAV::GetInAppManager().wrapper = std::move(counting);
    shop->OnClick(7);
    EXPECT_EQ(store->restores, 0);
    EXPECT_EQ(LabelText(Cell("life").gui->root, 4), "300");
    EXPECT_EQ(LabelText(Cell("life").gui->root, 2), "Extra Heart");

    // More coins elsewhere while the store is open: the cards follow at once.
    player->AddStatistic("money", 50);
    Frames(2);
    EXPECT_EQ(LabelText(shop->gui->root, 2), "300");
    EXPECT_TRUE(IsCoral(Face(0)));
}

// ---- buying for coins ----

// What a purchase may change: the player's items and hearts, the running level's limits.
struct Holdings {
    std::map<std::string, int> items;
    int hearts = 0;
    int maxErrors = 0, errors = 0, hints = 0;
    bool operator==(const Holdings&) const = default;
};

// In a running level (an error made, a heart coming back, the hints used up) every card the
// store offers, bought with a click, costs its price and changes what the player holds or
// the level: no card takes the coins for nothing.
TEST_F(ShopScreen, InALevelEveryCardOfferedGivesSomethingForItsCoins) {
    StartWithPlayer(100000);
    if (HasFatalFailure()) return;
    player->items["hint_start"] = 1;
    StartLevel();
    if (HasFatalFailure()) return;
    gcGameplay& level = *game().gameplay;
    auto held = [&] {
        return Holdings{player->items, player->health.count, level.settings.maxErrors, level.result.errors,
                        level.result.hints};
    };
    OpenShop();
    if (HasFatalFailure()) return;
    int offered = 0;
    for (int index = 0; index < int(shop->pages->items.size()); ++index) {
        gcPagesItem_Shop& cell = Cell(index);
        SCOPED_TRACE(cell.type);
        // Each card in that level afresh: an earlier purchase may have filled the hearts.
        if (!player->health.refilling) {
            ASSERT_TRUE(player->health.LoseLife());
        }
        level.result.errors = 1;
        level.result.hints = 0;
        shop->UpdateView();
        Frames(1);
        if (!BuyButton(cell)->enabled) continue;
        ++offered;
        const Holdings before = held();
        const int money = player->statistic.GetInt("money");
        const int price = cell.price;
        ClickBuy(index);
        Frames(2);
        EXPECT_EQ(player->statistic.GetInt("money"), money - price);
        EXPECT_GT(price, 0);
        EXPECT_FALSE(held() == before) << "bought for nothing";
    }
    EXPECT_EQ(offered, int(shop->pages->items.size())) << "every card is for sale here";
}

TEST_F(ShopScreen, BuyingForCoinsSetsTheCountPaysRoutesAndSaves) {
    StartWithPlayer(2000);
    if (HasFatalFailure()) return;
    OpenShop();
    if (HasFatalFailure()) return;
    TakeCommands();
    // A tier giving 3, bought twice: the count is set, not raised.
    const KAV::KCStoreItem& third = Item("hint_start", 2);
    ASSERT_EQ(third.GetValue(), 3);
    shop->BuyItem(third);
    shop->BuyItem(third);
    EXPECT_EQ(player->GetItemCount("hint_start"), 3);
    EXPECT_EQ(player->statistic.GetInt("money"), 2000 - 2 * third.GetInt("price"));
    const std::vector<std::string> commands = TakeCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "gameplay::buy::hint_start"), 2);

    // Exactly enough: bought, nothing left.
    const KAV::KCStoreItem& heart = Item("life", 5);
    player->statistic.Set("money", heart.GetInt("price"));
    shop->BuyItem(heart);
    EXPECT_EQ(player->statistic.GetInt("money"), 0);
    EXPECT_EQ(player->GetItemCount("life"), heart.GetValue());
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"gameplay::buy::life"});
    // The store's coins followed the change.
    EXPECT_EQ(LabelText(shop->gui->root, 2), "0");

    // One coin short: nothing at all.
    const KAV::KCStoreItem& error = Item("error", 3);
    player->statistic.Set("money", error.GetInt("price") - 1);
    shop->BuyItem(error);
    EXPECT_EQ(player->statistic.GetInt("money"), error.GetInt("price") - 1);
    EXPECT_EQ(player->GetItemCount("error"), 3);
    EXPECT_TRUE(TakeCommands().empty());

    // What was bought is in the saved profile.
    const int money = player->statistic.GetInt("money");
    const int hearts = heart.GetValue();  // the catalogue goes with the game
    Restart();
    auto* again = dynamic_cast<gcPlayer*>(context().players.currentPlayer);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetItemCount("hint_start"), 3);
    EXPECT_EQ(again->GetItemCount("life"), hearts);
    EXPECT_EQ(again->statistic.GetInt("money"), money);
}

TEST_F(ShopScreen, AnItemTheCatalogueLacksShowsItsMarkerAndCannotBeBought) {
    StartWithPlayer(5000);
    if (HasFatalFailure()) return;
    OpenShop();
    if (HasFatalFailure()) return;
    Cell(1).type = "no_such_item";
    shop->Refresh();
    MoveTo(1000, 20);
    Frames(2);
    EXPECT_FALSE(Cell(1).known);
    EXPECT_EQ(Cell(1).state, gcPagesItem_Shop::MISSING);
    EXPECT_TRUE(IsBerry(Badge(1))) << std::hex << Badge(1);
    EXPECT_FALSE(IsBerry(Badge(0))) << std::hex << Badge(0);
    EXPECT_FALSE(IsCoral(Face(1)) || IsGrey(Face(1))) << "no buy button";
    TakeCommands();
    ClickBuy(1);
    Frames(2);
    shop->OnItemClicked(&Cell(1));
    EXPECT_EQ(player->statistic.GetInt("money"), 5000);
    EXPECT_TRUE(TakeCommands().empty());
}

// The card's picture and the rest of it do not buy; only the button does.
TEST_F(ShopScreen, OnlyTheBuyButtonOfACardBuys) {
    StartWithPlayer(5000);
    if (HasFatalFailure()) return;
    OpenShop();
    if (HasFatalFailure()) return;
    Click(kCardX[1], kCardY[0] - 28);  // the picture
    Click(kCardX[1] - 120, kCardY[0]);  // the card's edge
    Frames(2);
    EXPECT_EQ(player->statistic.GetInt("money"), 5000);
    ClickBuy(1);
    Frames(2);
    EXPECT_EQ(player->statistic.GetInt("money"), 5000 - Item("error", 3).GetInt("price"));
    EXPECT_EQ(player->GetItemCount("error"), 4);
}

// ---- the store over a level ----

bool gClosedBeforeHidden = false;

TEST_F(ShopScreen, TheStorePausesTheLevelAndResumesItWithTheBusTold) {
    StartWithPlayer(1000);
    if (HasFatalFailure()) return;
    StartLevel();
    if (HasFatalFailure()) return;
    StoreTap tap(context().bus);
    std::vector<int>& ids = tap.ids;
    player->items["refill_hint"] = 2;
    context().windows.Open("Shop");
    // Paused and told at once, before any frame.
    EXPECT_TRUE(game().gameplay->IsPaused());
    EXPECT_EQ(ids, std::vector<int>{25});
    ASSERT_TRUE(WaitOpen("Shop"));
    Frames(1);
    EXPECT_EQ(ids, (std::vector<int>{25, 26}));

    // The closing message waits for the flush after the window has hidden.
    gClosedBeforeHidden = false;
    shop->hidden = {reinterpret_cast<uintptr_t>(&ids), [](uintptr_t user) {
                        const auto& seen = *reinterpret_cast<std::vector<int>*>(user);
                        gClosedBeforeHidden = std::count(seen.begin(), seen.end(), 27) > 0;
                    }};
    Click(512, kButtonsY);  // close
    ASSERT_TRUE(WaitHidden("Shop"));
    Frames(1);
    shop->hidden = {};
    EXPECT_FALSE(gClosedBeforeHidden);
    EXPECT_EQ(ids, (std::vector<int>{25, 26, 27}));
    EXPECT_FALSE(game().gameplay->IsPaused());
    EXPECT_EQ(player->GetItemCount("refill_hint"), 0);

    // Under the pause menu the level stays paused and nothing is told, but the refill
    // count is cleared all the same; a count that is not there stays away.
    context().windows.Open("GP_Menu");
    ASSERT_TRUE(WaitOpen("GP_Menu"));
    ASSERT_TRUE(game().gameplay->IsPaused());
    player->items["refill_hint"] = 1;
    OpenShop();
    ids.clear();
    shop->Hide();
    ASSERT_TRUE(WaitHidden("Shop"));
    Frames(2);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(game().gameplay->IsPaused());
    EXPECT_EQ(player->GetItemCount("refill_hint"), 0);
    player->items.erase("refill_hint");
    OpenShop();
    shop->Hide();
    ASSERT_TRUE(WaitHidden("Shop"));
    EXPECT_EQ(player->items.count("refill_hint"), 0u);
}

TEST_F(ShopScreen, TheStoreInTheMenusNeitherResumesNorTellsOfItsClosing) {
    StartWithPlayer(1000);
    if (HasFatalFailure()) return;
    StoreTap tap(context().bus);
    player->items["refill_hint"] = 3;
    TakeCommands();
    OpenShop();
    shop->Hide();
    ASSERT_TRUE(WaitHidden("Shop"));
    Frames(2);
    EXPECT_EQ(tap.ids, (std::vector<int>{25, 26}));
    EXPECT_EQ(TakeCommands(), std::vector<std::string>{"gameplay::pause"});
    EXPECT_EQ(player->GetItemCount("refill_hint"), 3);
}

// ---- with an in-app store ----

class InAppShopScreen : public ShopScreen {
protected:
    // The simulated store with a product for every item the catalogue sells through one.
    void StartInApp() {
        afterLoading = [](ScreenFixture& fixture) {
            gcConfig::Instance().editionSettings.Set("inapp", std::string("test_products"));
            KAV::KCInAppManager& store = KAV::GetInAppManager();
            store.wrapper = std::make_unique<RestoreCountingStore>();
            store.products.clear();
            store.delegate = &static_cast<InAppShopScreen&>(fixture).game();
            pugi::xml_document products;
            products.load_string(
                "<inapp><item name='life' product_id='test.life' type='C'/>"
                "<item name='error' product_id='test.error' type='C'/>"
                "<item name='life_refill' product_id='test.life_refill' type='C'/>"
                "<item name='second_chance' product_id='test.second_chance' type='C'/></inapp>");
            ASSERT_TRUE(store.LoadXml(products.document_element(), std::string(), nullptr));
        };
        StartWithPlayer(0);
    }
};

TEST_F(InAppShopScreen, CardsAreReadyWhileLoadingOrMissingAndAPurchaseEndsTwoSecondsLater) {
    StartInApp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Cell(0).type, "life");
    ASSERT_EQ(Cell(1).type, "error");
    // The error's product not on sale yet, and a card of no item.
    KAV::GetInAppManager().FindByName("error")->available = false;
    Cell(2).type = "no_such_item";
    OpenShop();
    if (HasFatalFailure()) return;
    MoveTo(1000, 20);
    Frames(2);
    EXPECT_EQ(Cell(0).state, gcPagesItem_Shop::READY);
    EXPECT_EQ(LabelText(Cell(0).gui->root, 4), "TEST");
    EXPECT_TRUE(IsCoral(Face(0))) << "no coins needed";
    EXPECT_EQ(Cell(1).state, gcPagesItem_Shop::LOADING);
    EXPECT_EQ(LabelText(Cell(1).gui->root, 4), "Loading…");
    EXPECT_TRUE(IsGrey(Face(1))) << std::hex << Face(1);
    EXPECT_FALSE(IsBerry(Badge(1)));
    EXPECT_EQ(Cell(2).state, gcPagesItem_Shop::MISSING);
    EXPECT_TRUE(IsBerry(Badge(2)));
    EXPECT_TRUE(shop->gui->root->FindChildById(7)->visible) << "restore";
    // Restoring goes to the in-app store.
    auto* store = dynamic_cast<RestoreCountingStore*>(KAV::GetInAppManager().wrapper.get());
    ASSERT_NE(store, nullptr);
    Click(752, kButtonsY);
    EXPECT_EQ(store->restores, 1);
    EXPECT_TRUE(IsOpen("Shop"));

    // A product not on sale cannot be bought.
    EXPECT_FALSE(shop->BuyItem(Item("error", 3)));
    EXPECT_FALSE(game().busy);

    // A heart bought through the store: the player's count only changes when the store
    // reports the purchase, two seconds on.
    ASSERT_TRUE(player->health.LoseLife());
    const int lives = player->health.count;
    {
        KAV::test::WindowSoundRecorder sounds(*shop);
        ClickBuy(0);
        EXPECT_EQ(sounds.Take(), std::vector<std::string>{"buttonclick"}) << "no coins paid: the card clicks";
    }
    EXPECT_TRUE(game().busy);
    Frames(int(1.5f / kFrameDelta));
    EXPECT_EQ(player->GetItemCount("life"), 5);
    EXPECT_EQ(player->health.count, lives);
    Frames(int(0.6f / kFrameDelta));
    EXPECT_FALSE(game().busy);
    EXPECT_EQ(player->GetItemCount("life"), Item("life", 5).GetValue());
    EXPECT_EQ(player->health.count, Item("life", 5).GetValue());
    EXPECT_EQ(player->statistic.GetInt("money"), 0);
    EXPECT_TRUE(WaitOpen("purchase_success"));
}

// ---- the offer wall ----

// A network that always starts and counts what it is asked.
class CountingNetwork : public KAV::KIAdWrapper {
public:
    explicit CountingNetwork(std::vector<std::string>& calls, int number) : calls_(calls), number_(number) {}
    bool Init(const KAV::KCPropertyMap&) override { return true; }
    void ShowOfferwall() override { calls_.push_back("wall " + std::to_string(number_)); }
    void Load(int, const std::string&) override {}
    void Show(int, const std::string&) override {}
    void Hide(int, const std::string&) override {}
    void Resume() override {}
    void Prepare(const std::string&) override {}
    void ClaimOffer(const std::string& placement) override {
        calls_.push_back("claim " + std::to_string(number_) + " '" + placement + "'");
    }

private:
    std::vector<std::string>& calls_;
    int number_;
};

class CountingAds : public KAV::KCAdManager {
public:
    KAV::KIAdWrapper* NewWrapper(int network) override { return new CountingNetwork(calls, network); }
    void Register(const std::string& name) {
        KAV::KCPropertyMap settings;
        settings.Set("name", name);
        ASSERT_TRUE(CreateWrapper(settings)) << name;
    }
    std::vector<std::string> calls;
};

TEST_F(ShopScreen, TheShippedOfferWallHasNothingToOpenOrClaimAndSaysSo) {
    StartWithPlayer(0);
    if (HasFatalFailure()) return;
    OpenShop();
    if (HasFatalFailure()) return;
    Click(kFreeCoinsX, kButtonsY);
    ASSERT_TRUE(WaitOpen("Offerwall"));
    ASSERT_TRUE(WaitIdle());
    MoveTo(1000, 20);
    Frames(2);
    EXPECT_TRUE(IsGrey(Pixel(kOpenX + 80, kWallButtonsY + 16))) << std::hex << Pixel(kOpenX + 80, kWallButtonsY + 16);
    EXPECT_TRUE(IsGrey(Pixel(kClaimX + 80, kWallButtonsY + 16)));
    // The note: dark text on the panel along its line.
    int inked = 0;
    for (int x = 340; x < 690; ++x) {
        const uint32_t pixel = Pixel(x, kWallNoteY);
        if (Red(pixel) < 0x80 && Green(pixel) < 0x80) ++inked;
    }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(LabelText(wall->gui->root, 4), "No offers are available right now.");
    // The greyed buttons take no click; the close button closes it.
    Click(kOpenX, kWallButtonsY);
    Click(kClaimX, kWallButtonsY);
    Frames(5);
    EXPECT_TRUE(IsOpen("Offerwall"));
    Click(kCloseX, kCloseY);
    EXPECT_TRUE(WaitHidden("Offerwall"));
    EXPECT_TRUE(IsOpen("Shop"));
}

TEST_F(ShopScreen, TheNewestWaitingRewardIsClaimedFirstAndTheOtherStaysClaimable) {
    StartWithPlayer(0);
    if (HasFatalFailure()) return;
    CountingAds ads;
    ads.Register("tapjoy");
    ads.Register("adcolony");
    wall->ads = &ads;
    // Told by the ad networks' listener, the game.
    game().OnOfferwallPending(KAV::AD_TAPJOY);
    game().OnOfferwallPending(KAV::AD_ADCOLONY);
    EXPECT_EQ(wall->pending, (std::vector<int>{KAV::AD_TAPJOY, KAV::AD_ADCOLONY}));
    context().windows.Open("Offerwall");
    ASSERT_TRUE(WaitOpen("Offerwall"));
    MoveTo(1000, 20);
    Frames(2);
    EXPECT_TRUE(IsTeal(Pixel(kClaimX + 80, kWallButtonsY + 16)));
    EXPECT_TRUE(IsGrey(Pixel(kOpenX + 80, kWallButtonsY + 16))) << "no wall network";
    EXPECT_FALSE(wall->gui->root->FindChildById(4)->visible);
    Click(kClaimX, kWallButtonsY);
    ASSERT_TRUE(WaitHidden("Offerwall"));
    EXPECT_EQ(ads.calls, std::vector<std::string>{"claim 5 ''"});
    EXPECT_EQ(wall->pending, std::vector<int>{KAV::AD_TAPJOY});

    context().windows.Open("Offerwall");
    ASSERT_TRUE(WaitOpen("Offerwall"));
    MoveTo(1000, 20);
    Frames(2);
    EXPECT_TRUE(IsTeal(Pixel(kClaimX + 80, kWallButtonsY + 16))) << "the other is still waiting";
    Click(kClaimX, kWallButtonsY);
    ASSERT_TRUE(WaitHidden("Offerwall"));
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"claim 5 ''", "claim 10 ''"}));
    EXPECT_TRUE(wall->pending.empty());

    // Nothing waiting: greyed at the next show, and a claim that still arrives does nothing.
    context().windows.Open("Offerwall");
    ASSERT_TRUE(WaitOpen("Offerwall"));
    MoveTo(1000, 20);
    Frames(2);
    EXPECT_TRUE(IsGrey(Pixel(kClaimX + 80, kWallButtonsY + 16)));
    wall->OnClick(3);
    EXPECT_EQ(ads.calls.size(), 2u);
    EXPECT_TRUE(wall->pending.empty());
    ASSERT_TRUE(WaitHidden("Offerwall"));
    wall->ads = &KAV::GetAdManager();
}

TEST_F(ShopScreen, WithItsNetworkTheWallOpensAndAWaitingRewardOfAGoneNetworkIsDropped) {
    StartWithPlayer(0);
    if (HasFatalFailure()) return;
    CountingAds ads;
    ads.Register("sponsorpay");
    wall->ads = &ads;
    wall->AddPending(KAV::AD_CHARTBOOST);  // no such network registered
    context().windows.Open("Offerwall");
    ASSERT_TRUE(WaitOpen("Offerwall"));
    MoveTo(1000, 20);
    Frames(2);
    EXPECT_TRUE(IsCoral(Pixel(kOpenX + 80, kWallButtonsY + 16)));
    Click(kOpenX, kWallButtonsY);
    ASSERT_TRUE(WaitHidden("Offerwall"));
    EXPECT_EQ(ads.calls, std::vector<std::string>{"wall 9"});
    wall->OnClick(3);
    EXPECT_TRUE(wall->pending.empty());
    EXPECT_EQ(ads.calls.size(), 1u);
    wall->ads = &KAV::GetAdManager();
}

// ---- played with the mouse ----

TEST_F(ShopScreen, FromThePacksAHeartIsBoughtForCoinsWithTheMouse) {
    StartWithPlayer(1000, true);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitOpen("Title"));
    ASSERT_TRUE(WaitIdle());
    Click(512, 430);  // play
    ASSERT_TRUE(WaitOpen("Packs"));
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(player->health.LoseLife());
    ASSERT_TRUE(player->health.LoseLife());
    EXPECT_EQ(player->health.count, 3);
    Click(120, 400);  // the side bar's store button
    ASSERT_TRUE(WaitOpen("Shop"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(LabelText(shop->gui->root, 2), "1000");
    ClickBuy(0);
    Frames(2);
    const int price = 300;
    EXPECT_EQ(player->statistic.GetInt("money"), 1000 - price);
    EXPECT_EQ(LabelText(shop->gui->root, 2), std::to_string(1000 - price));
    EXPECT_EQ(player->GetItemCount("life"), 6);
    EXPECT_EQ(player->health.count, 6);
    EXPECT_FALSE(player->health.refilling);
    // The next heart costs more; close and the packs are there again.
    EXPECT_EQ(LabelText(Cell(0).gui->root, 4), "600");
    Click(512, kButtonsY);
    ASSERT_TRUE(WaitHidden("Shop"));
    EXPECT_TRUE(IsOpen("Packs"));
}

}  // namespace
