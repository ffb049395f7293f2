/*
 * Loads the product list and plays purchases through a store wrapper. LoadXml fills the products,
 * then runs the wrapper's Init, which must come before other wrapper calls because they need its
 * manager pointer. In the simulated wrapper, Purchase records the pending product and starts a
 * timer; the timer's callback raises a flag, and Update, once the step is over, lets Complete tell
 * the listener. The wrapper and the listener hold raw pointers into the manager's deque, so
 * products must not be removed while either still uses them.
 */
#include "engine/data/InAppStore.h"

#include <pugixml.hpp>

#include "engine/objects/TweenSleep.h"

namespace KAV {

// ----------------------------------------------------------------------------
// Store wrappers

KC_IGP_WRAPPER_I::~KC_IGP_WRAPPER_I() = default;

bool KC_IGP_WRAPPER_I::Init(const std::string& applicationKey, void*, KCInAppManager* owner) {
    appKey = applicationKey;
    manager = owner;
    return true;
}

KC_IGP_WRAPPER_TEST::KC_IGP_WRAPPER_TEST() {
    // OnTimerEnded casts this number back to the wrapper, so the object must stay at one address
    // while the timer can fire.
    completion.user = reinterpret_cast<uintptr_t>(this);
    completion.function = &KC_IGP_WRAPPER_TEST::OnTimerEnded;
}

KC_IGP_WRAPPER_TEST::~KC_IGP_WRAPPER_TEST() { bots.DeleteAll(); }

void KC_IGP_WRAPPER_TEST::RequestProducts() {
    if (manager == nullptr) return;
    for (KSInAppProduct& product : manager->products) {
        product.available = true;
        product.price = "TEST";
        product.priceValue = 0.0;
        product.priceValueText = "0";
    }
    // This call happens before LoadXml returns, so a listener set after loading misses it.
    if (manager->delegate != nullptr) manager->delegate->OnProductsReady();
}

void KC_IGP_WRAPPER_TEST::Purchase(const std::string& productId) {
    // A second start would move the timer to the new product and leave the first
    // completion with nothing to hand over.
    if (pending != nullptr || manager == nullptr) return;
    KSInAppProduct* product = manager->FindByProductId(productId);
    if (product == nullptr || manager->delegate == nullptr) return;
    // Set before the listener hears of the start, so a second Purchase made from OnPurchaseStarted
    // is turned away by the check above.
    pending = product;
    manager->delegate->OnPurchaseStarted();
    bots.Add(new KC_BOT_SLEEP(kPurchaseSeconds, &completion, 0));
}

void KC_IGP_WRAPPER_TEST::Update() {
    bots.Update();
    // Completed after the step: a purchase the listener starts from it then gets its
    // full time, where one added inside the step would be stepped at once.
    if (ended_) Complete();
}

int KC_IGP_WRAPPER_TEST::OnTimerEnded(intptr_t wrapper) {
    reinterpret_cast<KC_IGP_WRAPPER_TEST*>(wrapper)->ended_ = true;
    return 0;
}

void KC_IGP_WRAPPER_TEST::Complete() {
    ended_ = false;
    KSInAppProduct* product = pending;
    pending = nullptr;  // first, so a purchase started by the listener is kept
    KC_IGP_DELEGATE* listener = manager != nullptr ? manager->delegate : nullptr;
    // The listener may have been taken away during the wait. The purchase then ends without an
    // event, and the next one can still start.
    if (listener == nullptr || product == nullptr) return;
    // Both events go to the listener fetched above, even if the first one changes the manager's
    // delegate.
    listener->OnPurchaseSucceeded(product);
    listener->OnPurchaseFinished(nullptr, true);
}

// ----------------------------------------------------------------------------
// Manager

namespace {

uint8_t KindFromType(const char* type) {
    // A missing attribute reads as an empty text, whose first character is the terminating zero,
    // so it becomes IAP_UNKNOWN.
    switch (type[0]) {
        case 'C': case 'c': return IAP_CONSUMABLE;
        case 'N': case 'n': return IAP_NON_CONSUMABLE;
        default: return IAP_UNKNOWN;
    }
}

}  // namespace

KCInAppManager::KCInAppManager() : wrapper(std::make_unique<KC_IGP_WRAPPER_TEST>()) {}

KCInAppManager::~KCInAppManager() = default;

bool KCInAppManager::LoadXml(const pugi::xml_node& element, const std::string& fallbackKey, void* window) {
    if (!element) return false;
    for (pugi::xml_node item = element.child("item"); item; item = item.next_sibling("item")) {
        KSInAppProduct product;
        product.name = item.attribute("name").value();
        product.product_id = item.attribute("product_id").value();
        product.kind = KindFromType(item.attribute("type").value());
        // Products are appended, so a second load adds to the list, and for a repeated name or
        // identifier the finders return the earlier product.
        products.push_back(product);
    }
    if (!wrapper) return true;
    const pugi::xml_attribute key = element.attribute("app_key");
    // Only a missing "app_key" selects the fallback; one that is present but empty is passed on as
    // it is.
    const bool ready = wrapper->Init(key ? std::string(key.value()) : fallbackKey, window, this);
    if (ready) wrapper->RequestProducts();
    return ready;
}

KSInAppProduct* KCInAppManager::FindByName(const std::string& name) {
    for (KSInAppProduct& product : products)
        if (product.name == name) return &product;
    return nullptr;
}

KSInAppProduct* KCInAppManager::FindByProductId(const std::string& productId) {
    for (KSInAppProduct& product : products)
        if (product.product_id == productId) return &product;
    return nullptr;
}

KCInAppManager& GetInAppManager() {
    static KCInAppManager manager;
    return manager;
}

}  // namespace KAV
