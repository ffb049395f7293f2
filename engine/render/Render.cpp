#include "engine/render/Render.h"

#include <epoxy/gl.h>

#include "engine/platform/GlContext.h"
#include "engine/platform/Window.h"

namespace KAV {

KCRender* gRender = nullptr;

KCRender::KCRender() = default;
KCRender::~KCRender() = default;

int KCRender::Init(platform::Window* window) {
    window_ = window;
    if (window_ == nullptr) return -1;
    context_ = platform::GlContext::Create(*window_);
    if (!context_) return -1;
    context_->MakeCurrent();
    context_->SetVsync(true);
    return 1;
}

void KCRender::SetDisplayMode(int width, int height, bool fullscreen, bool keepAspect) {
    logicalWidth_ = width;
    logicalHeight_ = height;
    fullscreen_ = fullscreen;
    keepAspect_ = keepAspect;
}

int KCRender::BeginFrame() {
    if (!frameEnded_ || !context_) return -1;
    int w = 0, h = 0;
    window_->GetDrawableSize(w, h);
    glViewport(0, 0, w, h);
    Clear();
    frameEnded_ = false;
    return 1;
}

void KCRender::Clear() {
    const float a = float((clearColor >> 24) & 0xFF) / 255.0f;
    const float r = float((clearColor >> 16) & 0xFF) / 255.0f;
    const float g = float((clearColor >> 8) & 0xFF) / 255.0f;
    const float b = float(clearColor & 0xFF) / 255.0f;
    glClearColor(r, g, b, a);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int KCRender::EndFrame() {
    if (frameEnded_) return -1;
    context_->Present();
    frameEnded_ = true;
    return 1;
}

}  // namespace KAV
