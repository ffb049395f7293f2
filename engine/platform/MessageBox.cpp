#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace KAV::platform {

namespace {
// SDL saves the cursor and keyboard state before a box and restores it after; two boxes
// at once (a loader worker's and the main thread's) would restore each other's state.
std::mutex gBoxLock;
}  // namespace

bool IsHeadless() {
    const char* value = std::getenv("KAVRO_HEADLESS");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxKind kind) {
    if (!IsHeadless()) {
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        if (kind == MessageBoxKind::Warning) flags = SDL_MESSAGEBOX_WARNING;
        if (kind == MessageBoxKind::Error) flags = SDL_MESSAGEBOX_ERROR;
        // No parent window: the box may come from a worker thread, which must not reach
        // into the main thread's window. SDL draws the X11 box in a process of its own.
        std::lock_guard<std::mutex> lock(gBoxLock);
        if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0) return;
    }
    // Headless, or no way to show a box: the text must still reach someone.
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace KAV::platform
