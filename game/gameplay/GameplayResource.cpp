/*
 * Looks the key up in the services record and fetches the named XML document; both failures end in
 * the same load error, so callers test nothing.
 */
#include "game/gameplay/GameplayResource.h"

#include "engine/resources/Repository.h"
#include "engine/runtime/FatalLoadError.h"
#include "game/gameplay/GameplayServices.h"

pugi::xml_document* AcquireGameplayResource(const std::string& key) {
    const auto& names = GameplayServices().resources;
    const auto found = names.find(key);
    pugi::xml_document* document = found != names.end() ? KAV::GetXmlResource(found->second) : nullptr;
    if (document == nullptr) KAV::FatalLoadError("gameplay." + key);
    return document;
}
