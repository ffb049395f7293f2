#include "engine/sound/SoundLock.h"

namespace KAV {

std::recursive_mutex gSoundLock;

}  // namespace KAV
