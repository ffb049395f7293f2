// A renderer on a hidden window, for the benchmarks that draw.
#pragma once

#include <memory>

#include "engine/platform/Window.h"
#include "engine/render/Render.h"

namespace bench {

// False when either cannot be made (no display, no OpenGL 3.3); the benchmarks then
// skip what needs them.
inline bool OpenHiddenRender(std::unique_ptr<KAV::platform::Window>& window, std::unique_ptr<KAV::KCRender>& render) {
    KAV::platform::WindowOptions options;
    options.hidden = true;
    window = KAV::platform::Window::Create("bench", options);
    if (!window) return false;
    render = std::make_unique<KAV::KCRender>();
    return render->Init(window.get()) == 1;
}

}  // namespace bench
