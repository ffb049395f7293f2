#pragma once
// The engine's delegate record, also used by bots, timers and widgets.
#include <cstdint>
#include <string>

namespace KAV {

struct KSCallback {
    // The argument is pointer-sized: widgets hand themselves to their callbacks.
    using Function = int (*)(intptr_t);

    uintptr_t user = 0;  // wide enough for the owner's pointer (a window, a panel)
    std::string name;
    Function function = nullptr;

    // A new record with that function, user word 0 and an empty name.
    static KSCallback* Create(Function function);

    // -108 for a null record, 0 without a function; else function(object) when an
    // object (a widget) is given, otherwise function(user word).
    static int Call(const KSCallback* record, void* object = nullptr);
};

}  // namespace KAV
