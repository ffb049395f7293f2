/*
 * Turns ad settings from XML into network objects kept by number. LoadXml hands each child element
 * to CreateWrapper, which maps the "name" setting to a number, has NewWrapper build the object and
 * stores it once Init accepts the settings. The map owns the objects, so a pointer from GetWrapper
 * dies when SetWrapper replaces or erases that number.
 */
#include "engine/data/AdNetworks.h"

#include <pugixml.hpp>

#include <iterator>

#include "engine/objects/PropertyMap.h"

namespace KAV {

int AdNetworkFromName(const std::string& name) {
    static const char* const kNames[] = {"iad",     "iad_fs", "admob",           "chartboost",
                                         "adbuddiz", "adcolony", "gamehouse",    "flurry",
                                         "millennialmedia", "sponsorpay", "tapjoy", "unityads"};
    // The index is the AdNetwork value, so both orders must match: "admob" is found at 2, which is
    // AD_ADMOB.
    for (int i = 0; i < int(std::size(kNames)); ++i)
        if (name == kNames[i]) return i;
    return AD_UNKNOWN;
}

KIAdWrapper::~KIAdWrapper() = default;

KIAdDelegate::~KIAdDelegate() = default;
KCGameCenter_Delegate::~KCGameCenter_Delegate() = default;

KCAdManager::~KCAdManager() = default;

bool KCAdManager::LoadXml(const pugi::xml_node& element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        KCPropertyMap settings;
        settings.LoadXml(child);
        // The answer is ignored, so one refused network does not stop the ones after it.
        CreateWrapper(settings);
    }
    return true;
}

bool KCAdManager::CreateWrapper(const KCPropertyMap& settings) {
    const int network = AdNetworkFromName(settings.GetString("name"));
    if (wrappers_.count(network) != 0) return false;
    std::unique_ptr<KIAdWrapper> wrapper(NewWrapper(network));
    if (!wrapper || !wrapper->Init(settings)) return false;
    wrappers_.emplace(network, std::move(wrapper));
    return true;
}

KIAdWrapper* KCAdManager::NewWrapper(int network) {
    // AD_UNKNOWN is 13, above the range, so an unrecognised name ends here as null.
    if (network < AD_IAD || network > AD_UNITYADS) return nullptr;
    return new KCAdWrapperTest(this);
}

KIAdWrapper* KCAdManager::GetWrapper(int network) const {
    auto found = wrappers_.find(network);
    return found == wrappers_.end() ? nullptr : found->second.get();
}

KCAdManager& GetAdManager() {
    static KCAdManager manager;
    return manager;
}

void KCAdManager::SetWrapper(int network, std::unique_ptr<KIAdWrapper> wrapper) {
    if (wrapper) {
        wrappers_[network] = std::move(wrapper);
    } else {
        wrappers_.erase(network);
    }
}

}  // namespace KAV
