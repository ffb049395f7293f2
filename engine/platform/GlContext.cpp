/*
 * Makes the OpenGL context for a window and passes buffer swaps and vsync on to SDL. Create builds
 * on the version and buffer attributes that Window::Create set earlier, and the object keeps only
 * a reference to the window, so the window must outlive it.
 */
#include "engine/platform/GlContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/platform/Window.h"

namespace KAV::platform {

std::unique_ptr<GlContext> GlContext::Create(Window& window, std::string* error) {
    auto* sdlWindow = static_cast<SDL_Window*>(window.NativeHandle());
    // Hardware first; Mesa's software rasteriser when no accelerated context is possible.
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    bool software = false;
    if (context == nullptr) {
        SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 0);
        // The last argument 0 keeps a value the user has already set. The variable has to be in
        // place before the second attempt.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        context = SDL_GL_CreateContext(sdlWindow);
        software = true;
    }
    if (context == nullptr) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    auto result = std::unique_ptr<GlContext>(new GlContext(window, context, software));
    // Needs no MakeCurrent: SDL makes a new context current on the calling thread.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    result->renderer_ = name ? name : "";
    // The first attempt can also land on a software driver, so the renderer's name is checked as
    // well.
    if (result->renderer_.find("llvmpipe") != std::string::npos ||
        result->renderer_.find("softpipe") != std::string::npos) {
        result->software_ = true;
    }
    return result;
}

GlContext::GlContext(Window& window, void* context, bool software)
    : window_(window), context_(context), software_(software) {}

GlContext::~GlContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

void GlContext::MakeCurrent() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_.NativeHandle()), static_cast<SDL_GLContext>(context_));
}

void GlContext::Present() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_.NativeHandle())); }

bool GlContext::SetVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

}  // namespace KAV::platform
