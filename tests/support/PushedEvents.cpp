/*
 * Shields a test's window from the real pointer and focus: the filter returns 1 to keep an event
 * and 0 to drop it, judging by the mark that pushed events carry.
 */
#include "support/PushedEvents.h"

namespace KAV::test {

int DropRealPointerAndFocus(void*, SDL_Event* event) {
    switch (event->type) {
    case SDL_MOUSEMOTION: return event->motion.which == kPushedEventMark;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event->button.which == kPushedEventMark;
    // No mark is checked here, so a wheel event pushed by a test is dropped too.
    case SDL_MOUSEWHEEL: return 0;
    case SDL_WINDOWEVENT:
        // Focus changes make no use of data1, so it carries the mark.
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST || event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            return static_cast<Uint32>(event->window.data1) == kPushedEventMark;
        return 1;
    default: return 1;
    }
}

void PushFocusChange(Uint32 windowId, Uint8 which) {
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = which;
    focus.window.windowID = windowId;
    focus.window.data1 = static_cast<Sint32>(kPushedEventMark);
    SDL_PushEvent(&focus);
}

}  // namespace KAV::test
