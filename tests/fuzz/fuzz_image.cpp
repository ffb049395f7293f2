// Any bytes as a picture for the renderer. Must never crash or overrun; a picture the
// header calls valid and within the device's size comes back at exactly that size, and
// everything else is the default texture.
#include <stb_image.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "engine/render/Render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // No device: textures wait for their upload, which is all a decode needs.
    auto render = std::make_unique<KAV::KCRender>();
    KAV::KSTextureRecord* fallback = render->CreateTexture(16, 16);
    if (fallback == nullptr) std::abort();
    render->defaultTexture = fallback;

    KAV::KSTextureRecord* texture = render->LoadTextureFromMemory(data, size);
    if (texture == nullptr) std::abort();
    if (texture != fallback) {
        int w = 0, h = 0, channels = 0;
        if (size == 0 || size > size_t(INT_MAX) ||
            !stbi_info_from_memory(data, int(size), &w, &h, &channels))
            std::abort();
        if (texture->width != w || texture->height != h || w <= 0 || h <= 0 || w > 8192 || h > 8192)
            std::abort();
        if (render->TextureCount() != 2) std::abort();
        if (!render->ReleaseTexture(texture)) std::abort();
    }
    return 0;
}
