#pragma once
// The sound thread's body: every 10 ms one service pass over the sound device's sounds.

namespace KAV {

// Runs until RequestSoundStreamThreadStop; the argument is ignored. Returns -113.
int SoundStreamThread(void* argument);

// Asks a running SoundStreamThread to end after its current pass (within one period).
void RequestSoundStreamThreadStop();
// Clears a previous stop request; call before starting the thread again.
void ResetSoundStreamThreadStop();

}  // namespace KAV
