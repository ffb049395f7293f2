#pragma once
// The in-app store as the engine sees it: the product list, the game's listener and one
// store wrapper. The only wrapper is a simulation: every product is on sale at "TEST"
// and every purchase succeeds two seconds after it starts.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/objects/BotList.h"
#include "engine/runtime/Callback.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class KCInAppManager;

enum InAppKind : uint8_t { IAP_CONSUMABLE = 0, IAP_NON_CONSUMABLE = 1, IAP_UNKNOWN = 2 };

struct KSInAppProduct {
    bool available = false;
    uint8_t kind = IAP_UNKNOWN;
    std::string name;        // the game's name for the purchase
    std::string product_id;  // the store's identifier
    std::string price;       // shown by the store window
    std::string priceValueText;  // filled by the store, read by nobody
    double priceValue = 0.0;
};

// The game's listener; it is never deleted through this interface.
class KC_IGP_DELEGATE {
public:
    virtual void OnProductsReady() = 0;
    virtual void OnPurchaseStarted() = 0;
    // Null and true after a simulated purchase.
    virtual void OnPurchaseFinished(KSInAppProduct* product, bool success) = 0;
    virtual void OnPurchaseSucceeded(KSInAppProduct* product) = 0;

protected:
    ~KC_IGP_DELEGATE() = default;
};

class KC_IGP_WRAPPER_I {
public:
    virtual ~KC_IGP_WRAPPER_I();
    // Keeps the key and the manager; true. The window handle is the platform's own.
    virtual bool Init(const std::string& applicationKey, void* window, KCInAppManager* manager);
    virtual void RequestProducts() = 0;
    virtual void RestorePurchases() = 0;
    virtual void Purchase(const std::string& productId) = 0;
    virtual void Draw() = 0;    // every frame
    virtual void Update() = 0;  // every frame

    KCInAppManager* manager = nullptr;
    std::string appKey;
};

class KC_IGP_WRAPPER_TEST : public KC_IGP_WRAPPER_I {
public:
    KC_IGP_WRAPPER_TEST();
    // Deletes a pending purchase's timer without completing it.
    ~KC_IGP_WRAPPER_TEST() override;
    KC_IGP_WRAPPER_TEST(const KC_IGP_WRAPPER_TEST&) = delete;
    KC_IGP_WRAPPER_TEST& operator=(const KC_IGP_WRAPPER_TEST&) = delete;

    // Every product available at "TEST" (value 0, "0"), then OnProductsReady.
    void RequestProducts() override;
    void RestorePurchases() override {}
    // Starts the purchase of a known product when a listener is set: OnPurchaseStarted,
    // and 2.0 s later OnPurchaseSucceeded and OnPurchaseFinished(null, true). Nothing
    // while another purchase is pending.
    void Purchase(const std::string& productId) override;
    void Draw() override {}
    // Steps the purchase timer; a purchase that ran out completes after the step.
    void Update() override;

    static constexpr float kPurchaseSeconds = 2.0f;

    KSInAppProduct* pending = nullptr;
    KCBotList bots;
    KSCallback completion;  // user word: this wrapper

private:
    static int OnTimerEnded(intptr_t wrapper);
    void Complete();

    bool ended_ = false;  // the timer ran out during the current step
};

class KCInAppManager {
public:
    // With a simulated store.
    KCInAppManager();
    ~KCInAppManager();
    KCInAppManager(const KCInAppManager&) = delete;
    KCInAppManager& operator=(const KCInAppManager&) = delete;

    // One product per "item" child ("name", "product_id", "type" by its first letter: C
    // consumable, N non-consumable, else unknown), not yet available. Then the store's
    // Init with the element's "app_key" (the fallback key without one) and, when that
    // succeeds, its RequestProducts. False for a null element, else Init's answer (true
    // without a store).
    bool LoadXml(const pugi::xml_node& element, const std::string& fallbackKey, void* window);
    // The first product whose field equals the text exactly, or null.
    KSInAppProduct* FindByName(const std::string& name);
    KSInAppProduct* FindByProductId(const std::string& productId);

    // A deque: products never move, so pointers handed out stay valid.
    std::deque<KSInAppProduct> products;
    KC_IGP_DELEGATE* delegate = nullptr;  // the game; not owned
    std::unique_ptr<KC_IGP_WRAPPER_I> wrapper;
};

// The program's one manager, made on first use.
KCInAppManager& GetInAppManager();

}  // namespace KAV
