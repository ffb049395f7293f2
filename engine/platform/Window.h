#pragma once
// The one operating-system window (SDL2 underneath; nothing above this folder sees SDL).
#include <memory>
#include <string>

namespace KAV::platform {

struct WindowOptions {
    int width = 1024;       // client size in pixels when windowed
    int height = 768;
    bool fullscreen = false;  // borderless over the whole desktop
    bool hidden = false;      // tests draw into a window that is never shown
    bool decorated = true;    // caption and frame
    bool resizable = false;   // a frame the user can drag
    // Minimise and maximise boxes are the window manager's business on this desktop:
    // SDL offers only resizable (which brings the maximise box) and borderless.
};

class Window {
public:
    // Null when no window can be made (no display); SDL's reason in `error`.
    static std::unique_ptr<Window> Create(const std::string& titleUtf8, const WindowOptions& options,
                                          std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetTitle(const std::string& titleUtf8);
    // The window's icon from an image file (PNG, ...); false when it cannot be read.
    bool SetIconFromFile(const std::string& path);
    // Windowed with that client size and centred on the desktop, or fullscreen over the desktop.
    void SetMode(int width, int height, bool fullscreen);
    // Decorations and frame while windowed.
    void SetStyle(bool decorated, bool resizable);
    void Show();
    void Hide();

    // Client size in window pixels (what mouse positions refer to).
    void GetSize(int& width, int& height) const;
    // Size of the drawable area in pixels.
    void GetDrawableSize(int& width, int& height) const;
    // The SDL window, for the drawing device only.
    void* NativeHandle() const { return window_; }

private:
    explicit Window(void* window) : window_(window) {}
    void* window_ = nullptr;
};

// Size of the desktop the window opens on (0 x 0 when no display).
void GetDesktopSize(int& width, int& height);

// Shows or hides the system's mouse cursor over our window.
void ShowSystemCursor(bool visible);

// Video start-up shared by windows, message boxes and events; true when usable.
bool InitVideo(std::string* error = nullptr);

}  // namespace KAV::platform
