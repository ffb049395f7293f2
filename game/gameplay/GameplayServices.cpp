/*
 * Keeps the one services record and the helpers that read it afresh on each call, so a service set
 * later is used from the next call on.
 */
#include "game/gameplay/GameplayServices.h"

#include <cstdio>

#include "engine/objects/MessageBus.h"
#include "engine/runtime/TextConvert.h"

gcGameplayServices& GameplayServices() {
    // Built on the first call, so it is ready however early another static object asks for it.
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

void JoinGameplayBus(KAV::gListener* listener, const char* who) {
    if (KAV::KCMessageBus* bus = GameplayServices().bus) {
        bus->AddListener(listener);
        return;
    }
    std::fprintf(stderr, "[gameplay] %s made before the message bus was set: it hears nothing\n", who);
}
