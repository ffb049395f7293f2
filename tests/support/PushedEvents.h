#pragma once
// Parallel tests share one X display: another test's window appearing under the pointer, or
// taking the keyboard focus, sends this test's window real events. Events a test pushes carry
// a mark, and an event filter lets only those through.
#include <SDL.h>

namespace KAV::test {

inline constexpr Uint32 kPushedEventMark = 0x4B415631;

// An SDL event filter: real pointer events and real focus changes are dropped; the marked
// ones a test pushed, and every other event, pass.
int DropRealPointerAndFocus(void* user, SDL_Event* event);

// Pushes a marked focus change (SDL_WINDOWEVENT_FOCUS_LOST or _GAINED) for the window.
void PushFocusChange(Uint32 windowId, Uint8 which);

}  // namespace KAV::test
