/*
 * Holds the shared handling of widget textures, vertex alpha, drawing, the left button and
 * callbacks. The default texture doubles as the mark for holding no reference: acquiring falls
 * back to it, releasing ignores it, and ReacquireQuadTexture loads only over it or over null.
 */
#include "engine/gui/WidgetConventions.h"

#include <cstdio>

#include "engine/gui/GuiObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/Render.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/Input.h"

namespace KAV {

KSTextureRecord* GuiDefaultTexture() { return gRender != nullptr ? gRender->defaultTexture : nullptr; }

KSTextureRecord* AcquireGuiTexture(const std::string& name) {
    KSTextureRecord* fallback = GuiDefaultTexture();
    if (gRepository == nullptr || name.empty()) return fallback;
    KCResource* resource = gRepository->Find(name);
    // A record already turned into a document or a sound is not an image.
    if (resource == nullptr || (resource->loaded && resource->kind != RK_TEXTURE)) return fallback;
    // A record that is not loaded yet passes the test above whatever its kind, so the kind is
    // checked again after this call.
    KSTextureRecord* texture = resource->GetTexture();
    // A broken image is the default texture too, and takes no reference.
    if (texture == nullptr || texture == fallback || resource->kind != RK_TEXTURE) return fallback;
    // The only path that counts, so each result other than the default texture needs one
    // ReleaseGuiTexture.
    ++resource->refCount;
    return texture;
}

void ReleaseGuiTexture(KSTextureRecord* texture) {
    if (texture == nullptr || texture == GuiDefaultTexture() || gRepository == nullptr) return;
    // The record is found by the texture pointer, so callers need not keep the name. Only the
    // count drops; nothing is freed here.
    if (KCResource* resource = gRepository->FindByObject(texture)) --resource->refCount;
}

void ReleaseQuadTexture(KC_MESH* quad) {
    if (quad == nullptr) return;
    // Must come before SetTexture, which replaces the pointer being released.
    ReleaseGuiTexture(quad->texture);
    quad->SetTexture(GuiDefaultTexture());
}

void ReacquireQuadTexture(KC_MESH* quad, const std::string& name) {
    if (quad == nullptr) return;
    if (quad->texture != nullptr && quad->texture != GuiDefaultTexture()) return;
    quad->SetTexture(AcquireGuiTexture(name));
}

uint8_t AlphaByte(float alpha) {
    if (alpha >= 1.0f) return 255;
    if (!(alpha > 0.0f)) return 0;  // NaN too
    // 0.5 gives 127.5 + 0.5, so 128. An alpha just under 1 stays below 256 and fits the byte.
    return uint8_t(alpha * 255.0f + 0.5f);
}

void ApplyQuadAlpha(KC_MESH* quad, float alpha) {
    if (quad == nullptr || quad->vertices == nullptr) return;
    // At alpha 0.5 a colour 0xFF336699 becomes 0x80336699.
    const uint32_t top = uint32_t(AlphaByte(alpha)) << 24;
    for (int i = 0; i < quad->vertexCount && i < kQuadVertexCount; ++i)
        quad->vertices[i].color = (quad->vertices[i].color & 0x00FFFFFFu) | top;
}

void DrawGuiQuad(const KC_MESH* quad) {
    if (quad == nullptr || quad->transform == nullptr) return;
    quad->Draw();
}

bool LeftButtonWentDown() {
    return gInput != nullptr && gInput->keys[1] == kKeyPressed && gInput->pressCode == 1;
}

bool LeftButtonReleased() {
    return gInput != nullptr && gInput->keys[1] == kKeyReleased && gInput->releaseCode == 1;
}

void CallWidgetCallback(const KSCallback* record, KC_GUI_OBJECT* widget) {
    if (record == nullptr || record->function == nullptr) return;
    KSCallback::Call(record, widget);
}

bool TakesGuiSize(const char* kindName, const KC_GUI_OBJECT& widget, int width, int height) {
    if (width >= 1 && height >= 1) return true;
    std::fprintf(stderr, "GUI: %s %d cannot take the size %d x %d; it keeps its own\n", kindName, widget.Id(),
                 width, height);
    return false;
}

}  // namespace KAV
