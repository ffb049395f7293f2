#pragma once
// The engine's one window: windowed and centred, or fullscreen over the desktop, and
// the mapping of mouse positions onto the logical screen.
#include <cstdint>
#include <memory>
#include <string>

namespace KAV {

namespace platform {
class Window;
struct Event;
}  // namespace platform

class KCAppWindow {
public:
    // Measures the desktop size into gDesktopWidth and gDesktopHeight.
    explicit KCAppWindow(int width = 1024, int height = 768);
    ~KCAppWindow();
    KCAppWindow(const KCAppWindow&) = delete;
    KCAppWindow& operator=(const KCAppWindow&) = delete;

    // Creates the window with the UTF-8 title and shows it in the current mode.
    // 1, or -1 when no window can be made (the reason in CreateError()).
    int Create(const std::string& titleUtf8);
    void SetMode(int width, int height, bool fullscreen, bool keepAspect);
    // Scale and margins of a fullscreen picture that keeps the logical aspect.
    void UpdateMouseMapping();
    // The style options onto a windowed window.
    void ApplyStyle();
    void SetTitle(const std::string& titleUtf8);
    // The window's icon from an image file; false when there is no window or no image.
    bool SetIcon(const std::string& path);
    // Shows or hides the system cursor and records the choice.
    void ShowSystemCursor(bool visible);

    // Window pixels to logical screen pixels.
    void MapMouse(int x, int y, int& logicalX, int& logicalY) const;

    // Activation, focus and close requests into their delegates; true when the event
    // was one of those. A close request leaves the window in place.
    static bool WindowProc(const platform::Event& event);

    platform::Window* GetWindow() const { return window_.get(); }
    const std::string& CreateError() const { return createError_; }

    int width = 1024;  // client size in logical pixels
    int height = 768;
    uint8_t fullscreen = 0;
    uint8_t decorated = 1;
    uint8_t resizable = 0;
    uint8_t minimizeBox = 1;
    uint8_t maximizeBox = 0;
    uint8_t systemCursor = 0;
    float mouseScale = 1.0f;
    float mouseOffsetX = 0.0f;
    float mouseOffsetY = 0.0f;
    uint8_t keepAspect = 0;

private:
    std::unique_ptr<platform::Window> window_;
    std::string createError_;
};

extern KCAppWindow* gAppWindow;
// Measured by the window's constructor.
extern int gDesktopWidth;
extern int gDesktopHeight;

// The platform's language; here always "no locale".
std::string GetSystemLocale();

}  // namespace KAV
