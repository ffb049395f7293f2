/*
 * Builds a textured quad on the mesh base and maps parts of a texture rectangle onto it. SetFrame
 * stores the rectangle in the uv fields; strip cells, crops and drawn parts then pass fractions of
 * it to ApplyFractions. Those calls leave the uv fields alone, so each starts from the full
 * rectangle and not from the previous part. The vertices belong to the quad, while the transform
 * may be its own or a borrowed one.
 */
#include "engine/render/Quad.h"

#include <cmath>

#include "engine/runtime/Matrix.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {

namespace {
constexpr uint32_t kQuadClearedBits = 0x50C0;
constexpr uint32_t kWhite = 0xFFFFFFFF;
}  // namespace

KC_QUAD::KC_QUAD() {
    ownedVertices = new KSVertex[kQuadVertexCount];
    // White is set in SetFrame, so a quad that never gets a frame keeps colour 0.
    for (int i = 0; i < kQuadVertexCount; ++i) ownedVertices[i].color = 0;
    vertices = ownedVertices;
    vertexCount = kQuadVertexCount;
    // The index table is shared between quads, so the destructor must not free it.
    indices = gQuadIndices;
    indexCount = kQuadIndexCount;
    renderState.value = (renderState.value & ~kQuadClearedBits) | kMeshRenderState;
}

KC_QUAD::KC_QUAD(KSTextureRecord* newTexture, KS_TRANSFORM3* newTransform) : KC_QUAD() {
    KC_MESH::SetTexture(newTexture);
    if (newTexture == nullptr) {
        // No frame to show, but the quad still gets its placement.
        SetTransform(newTransform);
        return;
    }
    KSTextureFrame frame;
    frame.texture = newTexture;
    frame.width = float(newTexture->width);
    frame.height = float(newTexture->height);
    // A local frame is enough here, because SetFrame copies its values and keeps no pointer to it.
    SetFrame(&frame, newTransform);
}

KC_QUAD::~KC_QUAD() {
    if (ownsTransform) delete transform;
    delete[] ownedVertices;
}

int KC_QUAD::SetFrame(const KSTextureFrame* frame, KS_TRANSFORM3* newTransform) {
    // Leaves before anything changes, so the new transform is not taken either; the constructor
    // handles a null texture itself for that reason.
    if (frame == nullptr || frame->texture == nullptr) return -1;
    KC_MESH::SetTexture(frame->texture);
    rotated = frame->rotated;
    // Leaving the argument out also replaces a transform given earlier with an own one.
    SetTransform(newTransform);
    uvLeft = frame->left;
    uvTop = frame->top;
    uvRight = frame->right;
    uvBottom = frame->bottom;
    SetQuadSize(frame->width, frame->height);
    SetQuadUV(uvLeft, uvTop, uvRight, uvBottom, rotated != 0);
    SetColor(kWhite);
    return 1;
}

void KC_QUAD::SetTransform(KS_TRANSFORM3* newTransform) { ReplaceTransform(newTransform, ownsTransform); }

void KC_QUAD::ApplyFractions(float fl, float ft, float fr, float fb) {
    // Fractions are relative to the stored rectangle: with u from 0.25 to 0.75, a fraction of 0.5
    // lands on 0.5.
    const float du = uvRight - uvLeft;
    const float dv = uvBottom - uvTop;
    if (!rotated) {
        SetQuadUV(uvLeft + fl * du, uvTop + ft * dv, uvLeft + fr * du, uvTop + fb * dv, false);
    } else {
        // Turned frame: screen x runs along v from the far edge, screen y along u.
        SetQuadUV(uvLeft + ft * du, uvTop + (1.0f - fr) * dv, uvLeft + fb * du, uvTop + (1.0f - fl) * dv,
                  true);
    }
}

void KC_QUAD::SetStripFrame(int count, int index) {
    if (count <= 0) return;
    // Four cells and index 6 give column 2, row 1: 0.5 to 0.75 across and 1 to 2 down, one
    // rectangle height below the first row.
    const int column = index % count;
    const int row = index / count;
    ApplyFractions(float(column) / float(count), float(row), float(column + 1) / float(count),
                   float(row + 1));
}

void KC_QUAD::CropToSize() {
    if (texture == nullptr || texture->width <= 0 || texture->height <= 0) return;
    const float width = std::trunc(QuadWidth());
    const float height = std::trunc(QuadHeight());
    // With the whole texture as rectangle, a quad 160 pixels wide on a 64 pixel texture gets 2.5
    // repeats. A turned frame divides by the other side, because its screen width runs along the
    // stored height.
    if (!rotated)
        ApplyFractions(0.0f, 0.0f, width / float(texture->width), height / float(texture->height));
    else
        ApplyFractions(0.0f, 0.0f, width / float(texture->height), height / float(texture->width));
}

void KC_QUAD::DrawPart(float x, float y, float left, float top, float right, float bottom, float width,
                       float height) {
    // The position is written through this pointer, so a quad without a transform first gets its
    // own.
    if (transform == nullptr) SetTransform(nullptr);
    // With a borrowed transform, this also moves whatever else uses it.
    transform->posX = x;
    transform->posY = y;
    ApplyFractions(left, top, right, bottom);
    SetQuadSize(std::trunc(width), std::trunc(height));
    // Anchors the upper-left corner at (x, y); like the size, this hot spot remains set after the
    // call.
    SetHotSpot(0.0f, 0.0f, HS_UL);
    Draw();
}

}  // namespace KAV
