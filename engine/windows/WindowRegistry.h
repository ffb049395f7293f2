#pragma once
// Window type names ("_type") to creators. Built on first use, already holding the
// engine's own "G_WINDOW_CONFIRM", so no static-initialisation order or dropped object
// file can lose it.
#include <string>

namespace KAV {

class KCWindow;

class KCWindowRegistry {
public:
    using Creator = KCWindow* (*)();
    // A name registered again gets the new creator.
    static void Register(const std::string& typeName, Creator creator);
    // A new window, or null for a name not registered (exact match).
    static KCWindow* Create(const std::string& typeName);
};

}  // namespace KAV
