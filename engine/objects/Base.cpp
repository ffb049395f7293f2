#include "engine/objects/Base.h"

namespace KAV {

// Out of line so the vtable has one home.
KC_BASE::~KC_BASE() = default;

}  // namespace KAV
