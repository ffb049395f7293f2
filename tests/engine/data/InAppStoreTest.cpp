// The in-app store: the product list, and the simulated store's prices and two-second
// purchases as the game's listener sees them.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/InAppStore.h"
#include "engine/objects/TweenSleep.h"
#include "support/FrameDeltaTest.h"

namespace KAV::test {
namespace {

// The game's side: every call written down in order.
struct RecordingDelegate : KC_IGP_DELEGATE {
    void OnProductsReady() override { log.push_back("ready"); }
    void OnPurchaseStarted() override { log.push_back("started"); }
    // The simulated store ends a successful purchase with a null product here, so null is an
    // ordinary value and is logged as "finished:null:ok".
    void OnPurchaseFinished(KSInAppProduct* product, bool success) override {
        log.push_back(std::string("finished:") + (product ? product->name : "null") + (success ? ":ok" : ":failed"));
        // Runs after the entry is written, so a purchase started from the callback logs its
        // "started" behind this "finished".
        if (onFinished) onFinished();
    }
    void OnPurchaseSucceeded(KSInAppProduct* product) override {
        log.push_back("succeeded:" + (product ? product->name : std::string("null")));
    }

    // One short text for each call, so a whole sequence, order included, is checked by comparing
    // one vector.
    std::vector<std::string> log;
    // Empty unless a test sets it. It lets a test call back into the store from inside the
    // finishing call.
    std::function<void()> onFinished;
};

// Three items and one offer. The offer has the same attributes as an item, so only its element
// name can keep it out of the list. The types are spelled as a long word with a capital, a long
// word in small letters and a single letter.
const char* const kProducts = R"(<inapp app_key="0123456789abcdef0123456789abcdef01234567">
  <item name="pack02" product_id="com.example.pack02" type="NonConsumable"/>
  <item name="life" product_id="com.example.life" type="consumable"/>
  <offer name="not a product" product_id="com.example.offer"/>
  <item name="second_chance" product_id="com.example.chance" type="C"/>
</inapp>)";

// Members are destroyed in reverse order, so the listener goes before the manager that points to
// it. Some tests end with a purchase still pending, so the manager must not call the listener
// while it is being destroyed.
class InAppStoreTest : public FrameDeltaTest {
protected:
    // Brings the manager to the state most tests start from. An ASSERT that fails in here leaves
    // only this helper and the calling test runs on, so a load failure can bring further failures
    // after it.
    void LoadProducts(const char* xml = kProducts) {
        ASSERT_TRUE(document_.load_string(xml));
        // Set before loading, because "ready" arrives while LoadXml is still running.
        manager_.delegate = &delegate_;
        ASSERT_TRUE(manager_.LoadXml(document_.document_element(), "fallback-key", &window_));
        // Drops the "ready" entry, so that the purchase tests see only what the purchases cause.
        delegate_.log.clear();
    }

    // The cast is unchecked and relies on the manager still having the simulated store it was made
    // with. A test that puts in another store, or none, must not call this.
    KC_IGP_WRAPPER_TEST& Store() { return static_cast<KC_IGP_WRAPPER_TEST&>(*manager_.wrapper); }

    // n store updates of `delta` seconds each.
    void Step(int n, float delta) {
        // Update takes no argument: the time passed reaches the store through this global, so it
        // has to be set before the loop.
        gFrameDelta = delta;
        for (int i = 0; i < n; ++i) manager_.wrapper->Update();
    }

    pugi::xml_document document_;
    KCInAppManager manager_;
    RecordingDelegate delegate_;
    int window_ = 0;  // stands for the platform's window
};

// ----------------------------------------------------------------------------
// Products

struct KindCase {
    const char* type;  // null: no attribute
    uint8_t kind;
};

// Upper and lower case give the same kind, but nothing is skipped before the first letter:
// "consumable" is a consumable while " c" is unknown. An absent attribute is unknown as well.
TEST_F(InAppStoreTest, TheFirstLetterOfTheTypeGivesTheKind) {
    const KindCase cases[] = {{"c", IAP_CONSUMABLE},  {"C", IAP_CONSUMABLE},      {"consumable", IAP_CONSUMABLE},
                              {"N", IAP_NON_CONSUMABLE}, {"nonconsumable", IAP_NON_CONSUMABLE},
                              {"x", IAP_UNKNOWN},     {"", IAP_UNKNOWN},          {" c", IAP_UNKNOWN},
                              {"subscription", IAP_UNKNOWN}, {nullptr, IAP_UNKNOWN}};
    std::string xml = "<inapp>";
    // All cases go into one document, so product i belongs to case i. A null type needs its own
    // branch, since building a std::string from a null pointer is undefined.
    for (const KindCase& c : cases)
        xml += c.type ? "<item name=\"n\" type=\"" + std::string(c.type) + "\"/>" : "<item name=\"n\"/>";
    xml += "</inapp>";
    LoadProducts(xml.c_str());
    // Stops the test on a difference, because the loop below uses one index for both lists.
    ASSERT_EQ(manager_.products.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(manager_.products[i].kind, cases[i].kind) << (cases[i].type ? cases[i].type : "(none)");
}

TEST_F(InAppStoreTest, OnlyItemChildrenBecomeProductsInFileOrder) {
    LoadProducts();
    ASSERT_EQ(manager_.products.size(), 3u);
    EXPECT_EQ(manager_.products[0].name, "pack02");
    EXPECT_EQ(manager_.products[0].product_id, "com.example.pack02");
    EXPECT_EQ(manager_.products[1].name, "life");
    EXPECT_EQ(manager_.products[2].name, "second_chance");
    EXPECT_EQ(manager_.FindByName("not a product"), nullptr);
    EXPECT_EQ(manager_.FindByProductId("com.example.offer"), nullptr);
    // The lookups give the address of the list's own element, not of a copy, and null when nothing
    // matches. The match is exact: a capital letter or a trailing blank is enough to miss, as the
    // next checks show.
    EXPECT_EQ(manager_.FindByName("life"), &manager_.products[1]);
    EXPECT_EQ(manager_.FindByProductId("com.example.chance"), &manager_.products[2]);
    EXPECT_EQ(manager_.FindByName("Life"), nullptr);
    EXPECT_EQ(manager_.FindByProductId("com.example.life "), nullptr);
}

TEST_F(InAppStoreTest, AnItemWithoutAttributesIsAnEmptyUnknownProduct) {
    LoadProducts("<inapp><item/></inapp>");
    ASSERT_EQ(manager_.products.size(), 1u);
    EXPECT_EQ(manager_.products[0].name, "");
    EXPECT_EQ(manager_.products[0].product_id, "");
    EXPECT_EQ(manager_.products[0].kind, IAP_UNKNOWN);
    // An empty name is searched for like any other, so it finds the nameless product instead of
    // giving null.
    EXPECT_EQ(manager_.FindByName(""), &manager_.products[0]);
}

TEST_F(InAppStoreTest, AfterLoadingEveryProductIsOnSaleAtTestAndTheListenerHearsOnce) {
    // Loads by hand instead of through LoadProducts, which would clear the very entry this test
    // looks for.
    ASSERT_TRUE(document_.load_string(kProducts));
    manager_.delegate = &delegate_;
    EXPECT_TRUE(manager_.LoadXml(document_.document_element(), "fallback-key", &window_));
    // No Update has run yet: the simulated store answers the product request within LoadXml.
    EXPECT_EQ(delegate_.log, (std::vector<std::string>{"ready"}));
    for (const KSInAppProduct& product : manager_.products) {
        EXPECT_TRUE(product.available) << product.name;
        // The price shown is the text "TEST", while the price as a number stays 0 and its own text
        // is "0".
        EXPECT_EQ(product.price, "TEST") << product.name;
        EXPECT_EQ(product.priceValue, 0.0);
        EXPECT_EQ(product.priceValueText, "0");
    }
}

// The file's key goes before the caller's, and the fallback serves when the attribute is absent.
TEST_F(InAppStoreTest, TheKeyComesFromTheFileOrTheCallersFallback) {
    struct Case {
        const char* xml;
        const char* key;
    };
    const Case cases[] = {
        {"<inapp app_key=\"0123456789abcdef0123456789abcdef01234567\"/>", "0123456789abcdef0123456789abcdef01234567"},
        {"<inapp app_key=\"\"/>", ""},
        {"<inapp/>", "fallback-key"},
    };
    for (const Case& c : cases) {
        // A new manager for each case, so that a key taken over in one case cannot pass for the
        // result of the next.
        KCInAppManager manager;
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.xml));
        EXPECT_TRUE(manager.LoadXml(document.document_element(), "fallback-key", &window_));
        EXPECT_EQ(manager.wrapper->appKey, c.key) << c.xml;
        // Loading also ties the store back to the manager that owns it.
        EXPECT_EQ(manager.wrapper->manager, &manager);
    }
}

// A store that refuses to start, and remembers what it was given.
struct RefusingStore : KC_IGP_WRAPPER_I {
    // Notes the key and window, lets the base class do its own part, then answers false whatever
    // the base class said.
    bool Init(const std::string& key, void* window, KCInAppManager* owner) override {
        seenKey = key;
        seenWindow = window;
        KC_IGP_WRAPPER_I::Init(key, window, owner);
        return false;
    }
    // Counts and gives no answer, so the test can see whether the manager asked at all.
    void RequestProducts() override { ++requests; }
    void RestorePurchases() override {}
    void Purchase(const std::string&) override {}
    void Draw() override {}
    void Update() override {}

    std::string seenKey;
    void* seenWindow = nullptr;
    int requests = 0;
};

TEST_F(InAppStoreTest, AStoreThatFailsToStartLeavesEveryProductUnavailable) {
    // The manager's wrapper owns the store from the reset on. This plain pointer is good for the
    // checks below only while the wrapper is not replaced.
    auto* store = new RefusingStore();
    manager_.wrapper.reset(store);
    manager_.delegate = &delegate_;
    ASSERT_TRUE(document_.load_string(kProducts));
    // The XML is sound, yet the answer is false because it includes the store's start. The list is
    // filled all the same: three products, without a price and not available.
    EXPECT_FALSE(manager_.LoadXml(document_.document_element(), "fallback-key", &window_));
    EXPECT_EQ(store->seenKey, "0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ(store->seenWindow, &window_);
    // A store that did not start is not asked for products, so the listener gets no "ready"
    // either.
    EXPECT_EQ(store->requests, 0);
    EXPECT_EQ(manager_.products.size(), 3u);
    for (const KSInAppProduct& product : manager_.products) {
        EXPECT_FALSE(product.available);
        EXPECT_EQ(product.price, "");
    }
    EXPECT_TRUE(delegate_.log.empty());

    // Without any store the list still loads.
    KCInAppManager bare;
    bare.wrapper.reset();
    EXPECT_TRUE(bare.LoadXml(document_.document_element(), "", nullptr));
    EXPECT_EQ(bare.products.size(), 3u);
    // pugixml gives such a null node for a document without a root element. Here it is refused,
    // while a missing store is not.
    EXPECT_FALSE(bare.LoadXml(pugi::xml_node(), "", nullptr));
}

TEST_F(InAppStoreTest, ProductsHandedOutStayWhereTheyAreWhenMoreAreLoaded) {
    LoadProducts();
    // Taken before the second load, to be compared with the address found after it.
    KSInAppProduct* life = manager_.FindByName("life");
    std::string many = "<inapp>";
    for (int i = 0; i < 200; ++i) many += "<item name=\"p" + std::to_string(i) + "\"/>";
    many += "</inapp>";
    pugi::xml_document more;
    ASSERT_TRUE(more.load_string(many.c_str()));
    // A second load adds to the list instead of replacing it: 3 products and 200 more make 203.
    ASSERT_TRUE(manager_.LoadXml(more.document_element(), "", nullptr));
    EXPECT_EQ(manager_.products.size(), 203u);
    // The game and the store's pending purchase hold pointers to products. A container that moves
    // its elements as it grows would leave those pointers dangling.
    EXPECT_EQ(manager_.FindByName("life"), life);
    EXPECT_EQ(life->product_id, "com.example.life");
}

// ----------------------------------------------------------------------------
// Purchases

TEST_F(InAppStoreTest, APurchaseStartsAtOnceAndSucceedsAfterTwoSecondsOfUpdates) {
    LoadProducts();
    Store().Purchase("com.example.life");
    // The start is reported from inside Purchase, before any update.
    EXPECT_EQ(delegate_.log, (std::vector<std::string>{"started"}));
    EXPECT_EQ(Store().pending, manager_.FindByName("life"));

    // The timer: one two-second sleep in the store's own list, calling back the store.
    ASSERT_EQ(Store().bots.Size(), 1u);
    auto* sleep = dynamic_cast<KC_BOT_SLEEP*>(Store().bots.objects.front());
    ASSERT_NE(sleep, nullptr);
    EXPECT_EQ(sleep->time, 2.0f);
    // The completion carries the store's address as an integer, so the store must stay at that
    // address while the sleep runs.
    EXPECT_EQ(Store().completion.user, reinterpret_cast<uintptr_t>(&Store()));

    // Seven quarter seconds make 1.75, one step short of the end, and the eighth makes exactly
    // 2.0. A quarter has an exact binary form, so no rounding can shift the step on which the
    // sleep ends.
    Step(7, 0.25f);
    EXPECT_EQ(delegate_.log.size(), 1u);
    Step(1, 0.25f);
    // A success makes two calls: "succeeded" names the product, and the "finished" after it comes
    // with a null product. A listener that needs the product has to take it from the first.
    EXPECT_EQ(delegate_.log, (std::vector<std::string>{"started", "succeeded:life", "finished:null:ok"}));
    EXPECT_EQ(Store().pending, nullptr);
    EXPECT_TRUE(Store().bots.Empty());
    // Five more seconds, to show that a finished timer does not fire again.
    Step(20, 0.25f);
    EXPECT_EQ(delegate_.log.size(), 3u);
}

TEST_F(InAppStoreTest, AtSixtyFramesASecondThePurchaseEndsWithinAFrameOfTwoSeconds) {
    LoadProducts();
    Store().Purchase("com.example.pack02");
    int frames = 0;
    gFrameDelta = 1.0f / 60.0f;
    // The log holds the single entry "started" until the purchase ends. The limit of 1000 frames
    // keeps the test from hanging if it never does.
    while (delegate_.log.size() == 1 && frames < 1000) {
        manager_.wrapper->Update();
        ++frames;
    }
    // Two seconds are 120 frames on paper. 1/60 has no exact binary form, so the summed time may
    // pass two seconds one frame early or late.
    EXPECT_GE(frames, 119);
    EXPECT_LE(frames, 121);
    EXPECT_EQ(delegate_.log, (std::vector<std::string>{"started", "succeeded:pack02", "finished:null:ok"}));
}

TEST_F(InAppStoreTest, ASecondPurchaseWhileOneIsPendingIsIgnored) {
    LoadProducts();
    Store().Purchase("com.example.life");
    // One second: half of the first purchase's wait.
    Step(4, 0.25f);
    // Neither another product nor the same one again has an effect: no call to the listener, no
    // second timer, no restart of the running one.
    Store().Purchase("com.example.chance");
    Store().Purchase("com.example.life");
    EXPECT_EQ(delegate_.log, (std::vector<std::string>{"started"}));
    EXPECT_EQ(Store().bots.Size(), 1u);
    Step(4, 0.25f);  // the first purchase's own two seconds
    EXPECT_EQ(delegate_.log, (std::vector<std::string>{"started", "succeeded:life", "finished:null:ok"}));
    // Three more seconds, longer than a purchase takes, show that the ignored requests were not
    // queued either.
    Step(12, 0.25f);
    EXPECT_EQ(delegate_.log.size(), 3u);
}

TEST_F(InAppStoreTest, APurchaseStartedWhenTheLastFinishesGetsItsFullTwoSeconds) {
    LoadProducts();
    bool again = true;
    // Buys again from inside OnPurchaseFinished, while the store is still in its own update. By
    // then the store must no longer count the first purchase as pending, or this request would be
    // ignored.
    delegate_.onFinished = [&] {
        // One repeat only, otherwise the end of the second purchase would start a third.
        if (!again) return;
        again = false;
        Store().Purchase("com.example.chance");
    };
    Store().Purchase("com.example.life");
    // The eighth step ends the first purchase and starts the second within the same update.
    Step(8, 0.25f);
    EXPECT_EQ(delegate_.log,
              (std::vector<std::string>{"started", "succeeded:life", "finished:null:ok", "started"}));
    EXPECT_EQ(Store().pending, manager_.FindByName("second_chance"));
    // 1.75 seconds. If the update that started the new sleep also counted towards it, the purchase
    // would already end here.
    Step(7, 0.25f);
    EXPECT_EQ(delegate_.log.size(), 4u);
    Step(1, 0.25f);
    EXPECT_EQ(delegate_.log.size(), 6u);
    EXPECT_EQ(delegate_.log[4], "succeeded:second_chance");
    EXPECT_EQ(delegate_.log[5], "finished:null:ok");
}

TEST_F(InAppStoreTest, UnknownProductsAndAMissingListenerStartNothing) {
    LoadProducts();
    Store().Purchase("com.example.unknown");
    Store().Purchase("life");  // a name, not a product id
    Store().Purchase("");
    EXPECT_TRUE(delegate_.log.empty());
    EXPECT_TRUE(Store().bots.Empty());
    EXPECT_EQ(Store().pending, nullptr);

    // Without a listener Purchase leaves neither a timer nor a pending product, so nothing blocks
    // the next request once there is a listener again.
    manager_.delegate = nullptr;
    Store().Purchase("com.example.life");
    EXPECT_TRUE(Store().bots.Empty());
    EXPECT_EQ(Store().pending, nullptr);
    // The listener back: purchases work again.
    manager_.delegate = &delegate_;
    Store().Purchase("com.example.life");
    EXPECT_EQ(delegate_.log, (std::vector<std::string>{"started"}));
}

TEST_F(InAppStoreTest, RestoreAndDrawDoNothing) {
    LoadProducts();
    Store().RestorePurchases();
    Store().Draw();
    EXPECT_TRUE(delegate_.log.empty());
    EXPECT_TRUE(Store().bots.Empty());
}

TEST_F(InAppStoreTest, LeavingWithAPurchasePendingCallsNobody) {
    // Declared outside the manager's scope, so the log can still be read after the manager is
    // gone.
    RecordingDelegate delegate;
    {
        KCInAppManager manager;
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(kProducts));
        manager.delegate = &delegate;
        ASSERT_TRUE(manager.LoadXml(document.document_element(), "", nullptr));
        manager.wrapper->Purchase("com.example.life");
        // One of the two seconds: the timer is half way when the manager is destroyed.
        gFrameDelta = 1.0f;
        manager.wrapper->Update();
    }
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"ready", "started"}));
}

TEST(InAppManager, TheProgramHasOneManagerWithASimulatedStore) {
    KCInAppManager& manager = GetInAppManager();
    // Two calls give the same address, so all callers share one product list and one store.
    EXPECT_EQ(&manager, &GetInAppManager());
    EXPECT_NE(dynamic_cast<KC_IGP_WRAPPER_TEST*>(manager.wrapper.get()), nullptr);
}

}  // namespace
}  // namespace KAV::test
