#pragma once
// The renderer: a 2D batcher over the OpenGL drawing device.
#include <cstdint>
#include <memory>

namespace KAV {

namespace platform {
class Window;
class GlContext;
}  // namespace platform

class KCRender {
public:
    KCRender();
    ~KCRender();
    KCRender(const KCRender&) = delete;
    KCRender& operator=(const KCRender&) = delete;

    // 1, or -1 when no drawing device (hardware, then software) can be made.
    int Init(platform::Window* window);
    void SetDisplayMode(int width, int height, bool fullscreen, bool keepAspect);

    // 1 drawing may start; -1 lost device, frame still open or clear failed;
    // -110 the device was reset during this call; 0 the scene could not begin.
    int BeginFrame();
    void Clear();
    // Flushes and presents; -1 when no frame is open.
    int EndFrame();

    uint32_t clearColor = 0xFF444444;  // ARGB

    bool HasDevice() const { return context_ != nullptr; }

private:
    platform::Window* window_ = nullptr;
    std::unique_ptr<platform::GlContext> context_;
    bool frameEnded_ = true;
    int logicalWidth_ = 1024;
    int logicalHeight_ = 768;
    bool fullscreen_ = false;
    bool keepAspect_ = false;
};

extern KCRender* gRender;

}  // namespace KAV
