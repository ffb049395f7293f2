/*
 * Defines the shared table of service hooks, each null at start.
 */
#include "engine/runtime/EngineSeams.h"

namespace KAV {

constinit KSEngineSeams gEngineSeams{};

}  // namespace KAV
