#pragma once
// The drawing device: an OpenGL 3.3 core context on the window, functions loaded
// through libepoxy. Hardware-accelerated first, then software rendering.
#include <memory>
#include <string>

namespace KAV::platform {

class Window;

class GlContext {
public:
    // Null when neither a hardware nor a software context can be made.
    static std::unique_ptr<GlContext> Create(Window& window, std::string* error = nullptr);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    void MakeCurrent();
    void Present();                 // swap buffers
    bool SetVsync(bool on);         // true when the request was taken
    bool IsSoftware() const { return software_; }
    const std::string& RendererName() const { return renderer_; }

private:
    GlContext(Window& window, void* context, bool software);
    Window& window_;
    void* context_ = nullptr;
    bool software_ = false;
    std::string renderer_;
};

}  // namespace KAV::platform
