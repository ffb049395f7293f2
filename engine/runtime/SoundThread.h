#pragma once
// The sound thread: services every sound each 10 ms under the sound lock.
#include "engine/platform/Thread.h"

namespace KAV {

// The one re-entrant lock around every sound operation; the sound thread holds it for
// each whole pass over the sounds.
extern platform::RecursiveLock gSoundLock;

// The sound thread's body; returns -113 once asked to stop.
int SoundStreamThread(void* ignored);

// True asks a running sound thread to end after its current pass (and makes a new one
// end at once); false lets the next one run.
void SetSoundThreadStop(bool stop);

}  // namespace KAV
