// Ad networks: the names of the networks, and a manager whose only network never starts.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

#include "engine/data/AdNetworks.h"
#include "engine/objects/PropertyMap.h"

namespace KAV::test {
namespace {

// Matching is exact: another case ("AdMob"), a trailing blank ("admob ") and a bare number ("12")
// all give 13, just like an unrelated word.
TEST(AdNetworks, NamesGiveTheirNumbersAndAnythingElseThirteen) {
    const std::pair<const char*, int> cases[] = {
        {"iad", 0},          {"iad_fs", 1},           {"admob", 2},       {"chartboost", 3},
        {"adbuddiz", 4},     {"adcolony", 5},         {"gamehouse", 6},   {"flurry", 7},
        {"millennialmedia", 8}, {"sponsorpay", 9},    {"tapjoy", 10},     {"unityads", 11},
        {"AdMob", 13},       {"", 13},                {"admob ", 13},     {"iad_FS", 13},
        {"12", 13},          {"unity", 13},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(AdNetworkFromName(name), number) << name;
}

TEST(AdNetworks, NewWrapperMakesOneForTheTwelveNetworksOnly) {
    KCAdManager manager;
    // Goes past both ends of the valid range 0 to 11. NewWrapper hands ownership to the caller, so
    // the unique_ptr deletes each wrapper at the end of its round.
    for (int network = -1; network <= 14; ++network) {
        std::unique_ptr<KIAdWrapper> wrapper(manager.NewWrapper(network));
        if (network >= 0 && network <= 11) {
            auto* test = dynamic_cast<KCAdWrapperTest*>(wrapper.get());
            ASSERT_NE(test, nullptr) << network;
            EXPECT_EQ(test->owner, &manager);
            // The plain wrapper refuses to start, which is why the next test finds nothing
            // registered even for known names.
            EXPECT_FALSE(test->Init(KCPropertyMap()));
        } else {
            EXPECT_EQ(wrapper, nullptr) << network;
        }
        EXPECT_EQ(manager.GetWrapper(network), nullptr);  // made, not registered
    }
}

// The entries fail for different reasons: two known names get a wrapper that will not start, one
// has no name, and one is spelled in another case. LoadXml returns true all the same, even for an
// empty node, so its result does not tell whether a network was registered.
TEST(AdNetworks, AListNamingNetworksRegistersNothing) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<ad>
  <network><param key="name" value="admob"/><param key="app_id" value="ca-app-pub-0"/></network>
  <network><param key="name" value="chartboost"/></network>
  <network><param key="app_id" value="no name"/></network>
  <network><param key="name" value="AdMob"/></network>
</ad>)"));
    KCAdManager manager;
    EXPECT_TRUE(manager.LoadXml(document.document_element()));
    for (int network = 0; network <= 13; ++network) EXPECT_EQ(manager.GetWrapper(network), nullptr) << network;
    EXPECT_TRUE(manager.LoadXml(pugi::xml_node()));

    KCPropertyMap settings;
    settings.Set("name", "sponsorpay");
    EXPECT_FALSE(manager.CreateWrapper(settings));
    EXPECT_FALSE(manager.CreateWrapper(KCPropertyMap()));
    EXPECT_EQ(manager.GetWrapper(AD_SPONSORPAY), nullptr);
}

// A network that starts, counting the ones alive.
struct StartingNetwork : KCAdWrapperTest {
    // The count follows construction and destruction, which shows whether the manager deletes what
    // it drops. It is held by reference, so the counter must outlive each wrapper.
    StartingNetwork(KCAdManager* owner, int& alive) : KCAdWrapperTest(owner), alive(alive) { ++alive; }
    ~StartingNetwork() override { --alive; }
    bool Init(const KCPropertyMap& settings) override {
        appId = settings.GetString("app_id");
        // The app id "refuse" stands in for a network that fails to start; any other value, an
        // empty one included, starts.
        return appId != "refuse";
    }
    std::string appId;
    int& alive;
};

struct StartingManager : KCAdManager {
    explicit StartingManager(int& alive) : alive(alive) {}
    KIAdWrapper* NewWrapper(int network) override {
        // The base class decides which numbers are valid, so the range is not repeated here. Its
        // wrapper is deleted at once and replaced by one that can start.
        KIAdWrapper* plain = KCAdManager::NewWrapper(network);
        if (plain == nullptr) return nullptr;
        delete plain;
        return new StartingNetwork(this, alive);
    }
    int& alive;
};

TEST(AdNetworks, ANetworkThatStartsIsRegisteredOncePerNumberAndDeletedWithTheManager) {
    // Declared outside the block because the wrappers' destructors still write to it when the
    // manager goes; the last check needs the manager gone.
    int alive = 0;
    {
        StartingManager manager(alive);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(R"(<ad>
  <n><param key="name" value="tapjoy"/><param key="app_id" value="first"/></n>
  <n><param key="name" value="tapjoy"/><param key="app_id" value="second"/></n>
  <n><param key="name" value="admob"/><param key="app_id" value="refuse"/></n>
  <n><param key="app_id" value="nameless"/></n>
</ad>)"));
        EXPECT_TRUE(manager.LoadXml(document.document_element()));
        auto* tapjoy = dynamic_cast<StartingNetwork*>(manager.GetWrapper(AD_TAPJOY));
        ASSERT_NE(tapjoy, nullptr);
        EXPECT_EQ(tapjoy->appId, "first");  // the second of the number is refused
        EXPECT_EQ(manager.GetWrapper(AD_ADMOB), nullptr);   // its Init said no
        EXPECT_EQ(manager.GetWrapper(AD_UNKNOWN), nullptr); // no network 13 is ever made
        EXPECT_EQ(alive, 1);  // the refused ones are gone already

        KCPropertyMap settings;
        settings.Set("name", "unityads");
        EXPECT_TRUE(manager.CreateWrapper(settings));
        // The same settings again find the number taken. The count of 2 below is tapjoy's first
        // wrapper plus this one, so the refused attempt leaves none behind.
        EXPECT_FALSE(manager.CreateWrapper(settings));
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

// SetWrapper takes ownership through the unique_ptr. The raw pointers are kept only to compare
// addresses, and `first` must not be followed once `second` has replaced it.
TEST(AdNetworks, AWrapperSetUnderANumberReplacesTheOneThereAndNullTakesItAway) {
    KCAdManager manager;
    auto* first = new KCAdWrapperTest(&manager);
    manager.SetWrapper(AD_SPONSORPAY, std::unique_ptr<KIAdWrapper>(first));
    EXPECT_EQ(manager.GetWrapper(AD_SPONSORPAY), first);
    EXPECT_EQ(manager.GetWrapper(AD_TAPJOY), nullptr);
    // Taken: a list naming the network registers nothing over it.
    KCPropertyMap settings;
    settings.Set("name", "sponsorpay");
    EXPECT_FALSE(manager.CreateWrapper(settings));
    auto* second = new KCAdWrapperTest(&manager);
    manager.SetWrapper(AD_SPONSORPAY, std::unique_ptr<KIAdWrapper>(second));
    EXPECT_EQ(manager.GetWrapper(AD_SPONSORPAY), second);
    manager.SetWrapper(AD_SPONSORPAY, nullptr);
    EXPECT_EQ(manager.GetWrapper(AD_SPONSORPAY), nullptr);
    manager.SetWrapper(AD_TAPJOY, nullptr);  // nothing there: nothing happens
    EXPECT_EQ(manager.GetWrapper(AD_TAPJOY), nullptr);
}

TEST(AdNetworks, TheListenerIsKeptAndItsEventsDoNothingByDefault) {
    KIAdDelegate listener;
    // These calls carry no expectations: the test passes if the default handlers simply return.
    listener.OnAdReward(5);
    listener.OnAdShown();
    listener.OnAdHide();
    listener.OnAdFinished(AD_ADMOB);
    listener.OnAdAvailable(AD_ADMOB, 2);
    listener.OnAdFailed(AD_ADMOB, 0);
    listener.OnOfferwallPending(AD_SPONSORPAY);
    listener.OnOfferwallClosed(AD_SPONSORPAY);
    KCAdManager& manager = GetAdManager();
    // Both calls must give the same object, so what is set on it here would last beyond this test.
    EXPECT_EQ(&manager, &GetAdManager());
    manager.delegate = &listener;
    EXPECT_EQ(manager.GetWrapper(AD_CHARTBOOST), nullptr);
    // The listener is a local, so it is unhooked before it goes out of scope; the shared manager
    // would otherwise keep a dangling pointer.
    manager.delegate = nullptr;
}

}  // namespace
}  // namespace KAV::test
