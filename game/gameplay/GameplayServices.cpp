#include "game/gameplay/GameplayServices.h"

#include "engine/runtime/TextConvert.h"

gcGameplayServices& GameplayServices() {
    static gcGameplayServices services;
    return services;
}

std::wstring LookupGameplayString(const std::string& key) {
    const gcGameplayServices& services = GameplayServices();
    if (!services.lookupString) return KAV::Utf8ToWide(key);
    return services.lookupString(key);
}

void RouteGameplayCommand(const std::string& command) {
    const gcGameplayServices& services = GameplayServices();
    if (services.routeCommand) services.routeCommand(command);
}
