/*
 * Keeps a textured quad for the 2D scene and counts its use of a repository image. Construction
 * builds a transform and a quad showing the renderer's default texture; AcquireTexture later looks
 * up textureName and adds one to the resource's refCount, and ReleaseTexture takes that off again
 * and falls back to the default. Both end in SetTexture, which creates the quad when there is
 * none, fills in an unset size and places the hot spot again. Teardown must therefore release the
 * texture before freeing the quad, or SetTexture would allocate a new one.
 */
#include "engine/render/Sprite.h"

#include <pugixml.hpp>

#include <cmath>

#include "engine/resources/Repository.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/TextForms.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {

namespace {
// Bits 6, 7, 12, 14 and 17. With them cleared, OR-ing in 0x2432 gives exactly filter 3, primitive
// 2 and camera B; a leftover primitive 3 (bits 12 and 13) would otherwise stay 3. Bits outside
// both masks, such as the depth test, keep their value.
constexpr uint32_t kSpriteClearedBits = 0x250C0;
constexpr uint32_t kWhite = 0xFFFFFFFF;

void MousePosition(float& x, float& y) {
    x = gInput != nullptr ? float(gInput->mouse.x) : 0.0f;
    y = gInput != nullptr ? float(gInput->mouse.y) : 0.0f;
}
}  // namespace

KSTextureRecord* G_SPRITE::DefaultTexture() { return gRender != nullptr ? gRender->defaultTexture : nullptr; }

// Compares pointers. Without a renderer the default is null, so any non-null texture counts as
// real.
bool G_SPRITE::HasRealTexture() const { return texture != nullptr && texture != DefaultTexture(); }

void G_SPRITE::Init() {
    transform = new KS_TRANSFORM3();
    ownsTransform = 1;
    width = -1.0f;
    height = -1.0f;
    hotSpot = HS_MID;
    renderState.value = (renderState.value & ~kSpriteClearedBits) | kMeshRenderState;
    SetTexture(DefaultTexture());
}

G_SPRITE::G_SPRITE() { Init(); }

G_SPRITE::G_SPRITE(const std::string& name) : textureName(name) { Init(); }

G_SPRITE::G_SPRITE(const pugi::xml_node& node) {
    Init();
    G_SPRITE::LoadXml(node);
}

G_SPRITE::G_SPRITE(const G_SPRITE& other) : KC_MESH() { CopyFrom(other); }

G_SPRITE& G_SPRITE::operator=(const G_SPRITE& other) {
    // Self-assignment would otherwise free an owned transform before CopyFrom reads it.
    if (this == &other) return *this;
    ReleaseTexture();
    FreeOwned();
    CopyFrom(other);
    return *this;
}

G_SPRITE::~G_SPRITE() {
    G_SPRITE::ReleaseTexture();
    FreeOwned();
}

void G_SPRITE::FreeOwned() {
    if (ownsTransform) delete transform;
    transform = nullptr;
    delete[] ownedVertices;
    ownedVertices = nullptr;
    vertices = nullptr;
    vertexCount = 0;
}

void G_SPRITE::CopyFrom(const G_SPRITE& other) {
    ownsTransform = other.ownsTransform;
    if (ownsTransform) {
        transform = new KS_TRANSFORM3();
        if (other.transform != nullptr) CopyTransform(*transform, *other.transform);
    } else {
        // A transform that is not owned is shared: both sprites point at the same one and neither
        // deletes it.
        transform = other.transform;
    }
    renderState = other.renderState;
    textureName = other.textureName;
    width = other.width;
    height = other.height;
    hotSpot = other.hotSpot;
    // Colour and texel rectangle are not carried over: the copy starts white and whole.
    SetTexture(DefaultTexture());
    // The reference is taken by name, so a source with a real texture but an empty textureName
    // gives a copy holding the default.
    if (other.HasRealTexture()) G_SPRITE::AcquireTexture();
}

void G_SPRITE::SetTexture(KSTextureRecord* newTexture) {
    // True on the first call and again after FreeOwned. The indices are the shared gQuadIndices,
    // which is why FreeOwned leaves them alone.
    if (ownedVertices == nullptr) {
        ownedVertices = new KSVertex[kQuadVertexCount];
        vertices = ownedVertices;
        vertexCount = kQuadVertexCount;
        indices = gQuadIndices;
        indexCount = kQuadIndexCount;
        SetQuadSize(width, height);
        SetColor(kWhite);
        SetQuadUV(0.0f, 0.0f, 1.0f, 1.0f);
    }
    KC_MESH::SetTexture(newTexture);
    // One side at -1 replaces both: 100 by -1 with a 256 by 128 image becomes 256 by 128. Once
    // filled in, the size survives later texture changes.
    if (HasRealTexture() && (width == -1.0f || height == -1.0f)) {
        width = float(texture->width);
        height = float(texture->height);
        SetQuadSize(width, height);
    }
    SetHotSpot(0.0f, 0.0f, hotSpot);
}

void G_SPRITE::AcquireTexture() {
    if (HasRealTexture() || textureName.empty()) return;
    KSTextureRecord* found = DefaultTexture();
    KCResource* resource = gRepository != nullptr ? gRepository->Find(textureName) : nullptr;
    // A record already turned into something else is not an image.
    if (resource != nullptr && (!resource->loaded || resource->kind == RK_TEXTURE)) {
        KSTextureRecord* candidate = GetTexture(resource);
        // The kind is tested again because a record not yet loaded passed the first check whatever
        // its kind.
        if (candidate != nullptr && candidate != DefaultTexture() && resource->kind == RK_TEXTURE) {
            ++resource->refCount;
            found = candidate;
        }
    }
    SetTexture(found);
}

void G_SPRITE::ReleaseTexture() {
    if (!HasRealTexture()) return;
    if (gRepository != nullptr) {
        // Found by pointer, so this must precede SetTexture. A texture unknown to the repository
        // has no count to lower.
        if (KCResource* resource = gRepository->FindByObject(texture)) --resource->refCount;
    }
    SetTexture(DefaultTexture());
}

void G_SPRITE::SetTextureName(const std::string& name) {
    if (HasRealTexture()) {
        // Release comes first because AcquireTexture returns at once while a real texture is held.
        ReleaseTexture();
        textureName = name;
        AcquireTexture();
    } else {
        textureName = name;
    }
}

void G_SPRITE::SetSize(float newWidth, float newHeight) {
    width = newWidth;
    height = newHeight;
    SetQuadSize(width, height);
    SetHotSpot(0.0f, 0.0f, hotSpot);
}

void G_SPRITE::SetHotSpotCode(int code) {
    hotSpot = code;
    SetHotSpot(0.0f, 0.0f, hotSpot);
}

void G_SPRITE::SetTransform(KS_TRANSFORM3* newTransform) { ReplaceTransform(newTransform, ownsTransform); }

void G_SPRITE::SetPixelUV() {
    if (texture == nullptr || texture->width <= 0 || texture->height <= 0) return;
    // A width of 64.9 on a 256-texel texture gives u = 64 / 256 = 0.25.
    SetQuadUV(0.0f, 0.0f, std::trunc(width) / float(texture->width), std::trunc(height) / float(texture->height));
}

bool G_SPRITE::IsCursorInside() const {
    if (transform == nullptr) return false;
    const KS_TRANSFORM3 world = GetWorldTransform(*transform);
    float mx = 0.0f, my = 0.0f;
    MousePosition(mx, my);
    // Position 100, hot spot 32 and width 64 accept mouse x from 68 to 132.
    const float left = world.posX - world.hotX;
    const float top = world.posY - world.hotY;
    return mx >= left && mx <= left + width && my >= top && my <= top + height;
}

bool G_SPRITE::LoadXml(const pugi::xml_node& node) {
    if (!node) return false;

    // Only the name is stored and the held texture stays. With neither source the name becomes
    // empty, which AcquireTexture ignores.
    if (pugi::xml_node file = node.child("FILE"))
        textureName = file.child_value();
    else
        textureName = node.attribute("TEXTURE").value();

    if (pugi::xml_node item = node.child("HOT_SPOT")) SetHotSpotCode(HotSpotFromName(item.child_value()));

    if (pugi::xml_node item = node.child("POS")) {
        KS_VECTOR2 pos;  // fewer than two numbers: (0, 0)
        ParseVector2(item.child_value(), pos);
        transform->posX = pos.x;
        transform->posY = pos.y;
        transform->posZ = 0.0f;
    }

    if (pugi::xml_node item = node.child("TRANSFORM")) ParseTransform(item.child_value(), *transform);

    if (pugi::xml_node item = node.child("SIZE")) {
        KS_VECTOR2 size{width, height};
        ParseVector2(item.child_value(), size);
        SetSize(size.x, size.y);
    }

    if (pugi::xml_node item = node.child("COLOR")) {
        KS_COLOR color = KS_COLOR::FromARGB(kWhite);  // fewer than four numbers: white
        ParseColor(item.child_value(), color);
        SetColor(color.GetARGB());
    }

    if (pugi::xml_node item = node.child("TEXEL")) {
        KS_RECTf rect;  // fewer than four numbers: all zero
        ParseRect(item.child_value(), rect);
        SetQuadUV(rect.left, rect.top, rect.right, rect.bottom);
    }
    return true;
}

}  // namespace KAV
