/*
 * Starts SDL's video part and wraps one SDL window behind an opaque pointer. InitVideo is the
 * gate: Window::Create and GetDesktopSize both go through it, and repeated calls cost little once
 * video is up. Window::Create also sets the OpenGL attributes that the drawing context is later
 * made with. Destroying a window leaves video running, so another can be made without a new start.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <stb_image.h>

#include "engine/platform/Events.h"

namespace KAV::platform {

namespace {

// SDL falls back to these when no display answers; a window there is on no screen, and a
// game that runs on blind can be neither seen nor closed.
bool ShowsOnNoScreen(const char* driver) {
    if (driver == nullptr) return true;
    for (const char* blind : {"offscreen", "dummy", "evdev"})
        if (SDL_strcmp(driver, blind) == 0) return true;
    return false;
}

}  // namespace

// Events come up before video, and an already running video part counts as success without a
// second look at the driver.
bool InitVideo(std::string* error) {
    if (!InitEvents(error)) return false;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Unless asked for by name (SDL_VIDEODRIVER).
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (ShowsOnNoScreen(SDL_GetCurrentVideoDriver()) && (asked == nullptr || *asked == '\0')) {
        // Shut down again so that the next call makes a fresh attempt; left running, it would pass
        // the SDL_WasInit test above and be reported as usable.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = "no display answered (DISPLAY or WAYLAND_DISPLAY names none that is running)";
        return false;
    }
    return true;
}

void GetDesktopSize(int& width, int& height) {
    // Zeroed first, so both failure paths below leave 0 x 0, which SetMode takes as size unknown.
    width = height = 0;
    if (!InitVideo()) return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        width = mode.w;
        height = mode.h;
    }
}

std::unique_ptr<Window> Window::Create(const std::string& titleUtf8, const WindowOptions& options,
                                       std::string* error) {
    if (!InitVideo(error)) return nullptr;
    // These must be set before SDL_CreateWindow, because the window's pixel format is chosen from
    // them. The version and profile take effect later, when the context is created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (!options.decorated) flags |= SDL_WINDOW_BORDERLESS;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (window == nullptr) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // Typed characters arrive as text events right behind their key presses.
    SDL_StartTextInput();
    return std::unique_ptr<Window>(new Window(window));
}

Window::~Window() {
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

bool Window::SetIconFromFile(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The 4 forces four channels whatever the file holds, which is what the 32-bit format and the
    // row length of w * 4 below count on.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (pixels == nullptr) return false;
    // The surface only borrows the pixels, so they may be freed only after the surface is gone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
        SDL_SetWindowIcon(static_cast<SDL_Window*>(window_), surface);  // SDL copies the pixels
        SDL_FreeSurface(surface);
    }
    stbi_image_free(pixels);
    // Only tells whether a surface was made; the pointer is compared, not followed, after the
    // free.
    return surface != nullptr;
}

void Window::SetTitle(const std::string& titleUtf8) {
    SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), titleUtf8.c_str());
}

// Width and height count only when windowed; fullscreen takes the desktop's size instead.
void Window::SetMode(int width, int height, bool fullscreen) {
    auto* window = static_cast<SDL_Window*>(window_);
    if (fullscreen) {
        // Over the whole desktop first: without a window manager nobody else resizes it,
        // and the picture would be drawn for a desktop-sized surface into the old window.
        int desktopWidth = 0, desktopHeight = 0;
        GetDesktopSize(desktopWidth, desktopHeight);
        // With an unknown desktop size the window keeps its place and size, and SDL's fullscreen
        // switch alone has to do.
        if (desktopWidth > 0 && desktopHeight > 0) {
            SDL_SetWindowPosition(window, 0, 0);
            SDL_SetWindowSize(window, desktopWidth, desktopHeight);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // Fullscreen is left first so that the size applies to the ordinary window. Centring comes
        // last because the position is worked out from the new size: 1024 wide on a 1920 desktop
        // starts at 448.
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, width, height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

void Window::SetStyle(bool decorated, bool resizable) {
    auto* window = static_cast<SDL_Window*>(window_);
    SDL_SetWindowBordered(window, decorated ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window, resizable ? SDL_TRUE : SDL_FALSE);
}

void Window::GetSize(int& width, int& height) const {
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &width, &height);
}

void ShowSystemCursor(bool visible) {
    // Does nothing before video is up, so a cursor request made that early is not remembered.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void Window::Show() { SDL_ShowWindow(static_cast<SDL_Window*>(window_)); }
void Window::Hide() { SDL_HideWindow(static_cast<SDL_Window*>(window_)); }

void Window::GetDrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
}

}  // namespace KAV::platform
