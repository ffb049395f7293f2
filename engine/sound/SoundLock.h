#pragma once
// The one re-entrant lock around every sound operation. The sound thread holds it for a
// whole service pass; the main thread takes it for every call that touches a sound.
#include <mutex>

namespace KAV {

extern std::recursive_mutex gSoundLock;

}  // namespace KAV
