/*
 * Makes callback records and calls them, choosing the argument: a given object wins over the
 * stored user word, and a null record or function is answered with a code.
 */
#include "engine/runtime/Callback.h"

namespace KAV {

KSCallback* KSCallback::Create(Function function) {
    auto* record = new KSCallback;
    record->function = function;
    return record;
}

int KSCallback::Call(const KSCallback* record, void* object) {
    if (record == nullptr) return -108;
    if (record->function == nullptr) return 0;
    if (object != nullptr) return record->function(reinterpret_cast<intptr_t>(object));
    return record->function(static_cast<intptr_t>(record->user));
}

}  // namespace KAV
