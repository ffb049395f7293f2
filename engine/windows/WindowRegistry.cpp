/*
 * Turns a window type name into a new window through one map of creator functions, which Register
 * writes and Create searches.
 */
#include "engine/windows/WindowRegistry.h"

#include <map>

#include "engine/windows/WindowConfirm.h"

namespace KAV {

namespace {

std::map<std::string, KCWindowRegistry::Creator>& Creators() {
    static std::map<std::string, KCWindowRegistry::Creator> creators = {
        {"G_WINDOW_CONFIRM", &CreateWindow_Confirm},
    };
    return creators;
}

}  // namespace

void KCWindowRegistry::Register(const std::string& typeName, Creator creator) { Creators()[typeName] = creator; }

KCWindow* KCWindowRegistry::Create(const std::string& typeName) {
    auto& creators = Creators();
    auto it = creators.find(typeName);
    // A name registered with a null creator gives null, just as an unknown name does.
    return it != creators.end() && it->second != nullptr ? it->second() : nullptr;
}

}  // namespace KAV
