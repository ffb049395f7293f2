#include "engine/platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace KAV::platform {

bool IsHeadless() {
    const char* value = std::getenv("KAVRO_HEADLESS");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxKind kind) {
    if (!IsHeadless()) {
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        if (kind == MessageBoxKind::Warning) flags = SDL_MESSAGEBOX_WARNING;
        if (kind == MessageBoxKind::Error) flags = SDL_MESSAGEBOX_ERROR;
        if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0) return;
    }
    // Headless, or no way to show a box: the text must still reach someone.
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace KAV::platform
