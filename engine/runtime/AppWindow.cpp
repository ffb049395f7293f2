/*
 * Keeps one platform window in step with the size and mode held in the object's own fields, and
 * turns window events into engine delegates. Create makes the window hidden and passes through
 * SetMode before showing it; later mode changes take the same route, which ends by recomputing the
 * scale and margins that MapMouse reads. Those depend on the desktop size the constructor stores
 * in two globals.
 */
#include "engine/runtime/AppWindow.h"

#include "engine/platform/Events.h"
#include "engine/platform/Window.h"
#include "engine/runtime/Delegates.h"

namespace KAV {

KCAppWindow* gAppWindow = nullptr;
int gDesktopWidth = 0;
int gDesktopHeight = 0;

KCAppWindow::KCAppWindow(int width_, int height_) : width(width_), height(height_) {
    platform::GetDesktopSize(gDesktopWidth, gDesktopHeight);
}

// Defaulted here because unique_ptr needs the complete platform::Window to delete it, and the
// header only forward-declares that type.
KCAppWindow::~KCAppWindow() = default;

int KCAppWindow::Create(const std::string& titleUtf8) {
    platform::WindowOptions options;
    options.width = width;
    options.height = height;
    options.fullscreen = fullscreen != 0;
    options.decorated = decorated != 0;
    options.resizable = resizable != 0;
    options.hidden = true;  // shown once placed
    window_ = platform::Window::Create(titleUtf8, options, &createError_);
    if (!window_) return -1;
    ApplyStyle();
    SetMode(width, height, fullscreen != 0, keepAspect != 0);
    window_->Show();
    return 1;
}

void KCAppWindow::ApplyStyle() {
    if (fullscreen || !window_) return;
    // Minimise and maximise boxes are the desktop's to draw; a resizable frame is all
    // that SDL lets us ask for beyond the caption.
    window_->SetStyle(decorated != 0, decorated != 0 && resizable != 0);
}

void KCAppWindow::SetMode(int width_, int height_, bool fullscreen_, bool keepAspect_) {
    width = width_;
    height = height_;
    fullscreen = fullscreen_ ? 1 : 0;
    keepAspect = keepAspect_ ? 1 : 0;
    if (window_) {
        if (!fullscreen) ApplyStyle();
        window_->SetMode(width, height, fullscreen != 0);
    }
    UpdateMouseMapping();
}

void KCAppWindow::UpdateMouseMapping() {
    // A windowed mode leaves the old mapping in place, since MapMouse ignores it unless fullscreen
    // is set.
    if (!fullscreen) return;
    if (width == gDesktopWidth && height == gDesktopHeight) {
        mouseScale = 1.0f;
        mouseOffsetX = mouseOffsetY = 0.0f;
        return;
    }
    if (width <= 0 || height <= 0) return;
    const float sx = float(gDesktopWidth) / float(width);
    const float sy = float(gDesktopHeight) / float(height);
    // The smaller ratio lets the whole picture fit. 1024 x 768 on a 1920 x 1080 desktop gives
    // 1.875 and 1.40625, so the scale is 1.40625 and the side margins are (1920 - 1440) / 2 = 240.
    mouseScale = sx > sy ? sy : sx;
    mouseOffsetX = (float(gDesktopWidth) - float(width) * mouseScale) * 0.5f;
    mouseOffsetY = (float(gDesktopHeight) - float(height) * mouseScale) * 0.5f;
}

void KCAppWindow::MapMouse(int x, int y, int& logicalX, int& logicalY) const {
    // With that mapping x = 960 becomes (960 - 240) / 1.40625 = 512. Nothing is clamped: x = 0,
    // inside the margin, gives -170.
    if (fullscreen && keepAspect && mouseScale > 0.0f) {
        logicalX = static_cast<int>((float(x) - mouseOffsetX) / mouseScale);
        logicalY = static_cast<int>((float(y) - mouseOffsetY) / mouseScale);
    } else {
        logicalX = x;
        logicalY = y;
    }
}

bool KCAppWindow::SetIcon(const std::string& path) {
    return window_ != nullptr && window_->SetIconFromFile(path);
}

void KCAppWindow::SetTitle(const std::string& titleUtf8) {
    if (window_) window_->SetTitle(titleUtf8);
}

void KCAppWindow::ShowSystemCursor(bool visible) {
    systemCursor = visible ? 1 : 0;
    platform::ShowSystemCursor(visible);
}

// The result tells whether the event type was handled, not what the delegate returned, so an empty
// slot still yields true.
bool KCAppWindow::WindowProc(const platform::Event& event) {
    switch (event.type) {
    case platform::EventType::FocusLost: FireDelegate(EngineDelegate::OnFocusLost); return true;
    case platform::EventType::FocusGained: FireDelegate(EngineDelegate::OnFocusGained); return true;
    case platform::EventType::CloseRequest: FireDelegate(EngineDelegate::OnClose); return true;
    default: return false;
    }
}

std::string GetSystemLocale() { return "no locale"; }

}  // namespace KAV
