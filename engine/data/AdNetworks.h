#pragma once
// Ad networks as the engine sees them: one interface per network, a manager mapping
// network numbers to the registered ones, and the game's listener. The only network
// here refuses to start, so nothing ever registers and no ad is ever shown.
#include <map>
#include <memory>
#include <string>

namespace pugi {
class xml_node;
}

namespace KAV {

class KCAdManager;
class KCPropertyMap;

enum AdNetwork : int {
    AD_IAD = 0,
    AD_IAD_FS = 1,
    AD_ADMOB = 2,
    AD_CHARTBOOST = 3,
    AD_ADBUDDIZ = 4,
    AD_ADCOLONY = 5,
    AD_GAMEHOUSE = 6,
    AD_FLURRY = 7,
    AD_MILLENNIALMEDIA = 8,
    AD_SPONSORPAY = 9,
    AD_TAPJOY = 10,
    AD_UNITYADS = 11,
    AD_UNKNOWN = 13,  // 12 is never given
};

// "iad" .. "unityads", compared exactly; anything else AD_UNKNOWN.
int AdNetworkFromName(const std::string& name);

// One network. What slots 2 to 8 do is up to the network.
class KIAdWrapper {
public:
    virtual ~KIAdWrapper();
    // The network's settings; false leaves it unregistered.
    virtual bool Init(const KCPropertyMap& settings) = 0;
    virtual void ShowOfferwall() = 0;
    virtual void Load(int kind, const std::string& placement) = 0;  // 0 banner, 2 full screen
    virtual void Show(int kind, const std::string& placement) = 0;
    virtual void Hide(int kind, const std::string& placement) = 0;
    virtual void Resume() = 0;  // the network's ad has finished
    virtual void Prepare(const std::string& placement) = 0;
    virtual void ClaimOffer(const std::string& placement) = 0;
};

// The network of this platform: none answers.
class KCAdWrapperTest : public KIAdWrapper {
public:
    explicit KCAdWrapperTest(KCAdManager* owner) : owner(owner) {}

    bool Init(const KCPropertyMap&) override { return false; }
    void ShowOfferwall() override {}
    void Load(int, const std::string&) override {}
    void Show(int, const std::string&) override {}
    void Hide(int, const std::string&) override {}
    void Resume() override {}
    void Prepare(const std::string&) override {}
    void ClaimOffer(const std::string&) override {}

    KCAdManager* owner = nullptr;
};

// The game's listener for ad and offer-wall events; every event does nothing unless
// overridden.
class KIAdDelegate {
public:
    virtual ~KIAdDelegate();
    virtual void OnAdReward(int amount) {}
    virtual void OnAdShown() {}
    virtual void OnAdHide() {}
    virtual void OnAdFinished(int network) {}
    virtual void OnAdAvailable(int network, int kind) {}
    virtual void OnAdFailed(int network, int kind) {}
    virtual void OnOfferwallPending(int network) {}
    virtual void OnOfferwallClosed(int network) {}
};

// The game-centre service's listener; no such service exists here, so nothing calls it.
class KCGameCenter_Delegate {
public:
    virtual ~KCGameCenter_Delegate();
    virtual void OnGameCenterReady() = 0;
    virtual void OnGameCenterPlayerReady() = 0;
};

class KCAdManager {
public:
    KCAdManager() = default;
    // Deletes every registered network.
    virtual ~KCAdManager();
    KCAdManager(const KCAdManager&) = delete;
    KCAdManager& operator=(const KCAdManager&) = delete;

    // Every child element is one network's settings (key/value children) for
    // CreateWrapper. True.
    bool LoadXml(const pugi::xml_node& element);
    // Registers the network named by the setting "name" when none is registered under
    // its number yet and its Init accepts the settings; otherwise false and nothing kept.
    bool CreateWrapper(const KCPropertyMap& settings);
    // A new network object for 0 to 11, else null. The one place a real network would
    // be made.
    virtual KIAdWrapper* NewWrapper(int network);
    // The registered network of that number, or null.
    KIAdWrapper* GetWrapper(int network) const;
    // Puts that network object under its number in place of any before it (a test's own
    // recording network); null takes the number's network away.
    void SetWrapper(int network, std::unique_ptr<KIAdWrapper> wrapper);

    KIAdDelegate* delegate = nullptr;  // the game; never called from here

private:
    std::map<int, std::unique_ptr<KIAdWrapper>> wrappers_;
};

// The program's one manager, made on first use.
KCAdManager& GetAdManager();

}  // namespace KAV
