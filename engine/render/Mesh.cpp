/*
 * Prepares and draws vertex meshes, above all four-vertex rectangles. The setters write size,
 * texture coordinates and colour straight into the vertices, while placement stays in the
 * transform, which is turned into the renderer's model matrix just before a draw. SetHotSpot works
 * from the size the vertices have at that moment, so the size has to be set first. Draw uses the
 * world placement; DrawQuadAt puts temporary values into the quad's own transform instead.
 */
#include "engine/render/Mesh.h"

#include "engine/runtime/Matrix.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {

uint16_t gQuadIndices[kQuadIndexCount] = {0, 1, 2, 0, 2, 3};

int KC_MESH::SetTexture(KSTextureRecord* newTexture) {
    if (vertices == nullptr) return -1;
    texture = newTexture;
    if (texture != nullptr)
        renderState.value |= KSRenderState::kTextured;
    else
        renderState.value &= ~KSRenderState::kTextured;
    return 1;
}

void KC_MESH::SetColor(uint32_t argb) {
    if (vertices == nullptr) return;
    for (int i = 0; i < vertexCount; ++i) vertices[i].color = argb;
}

void KC_MESH::Draw() const {
    if (gRender == nullptr || vertices == nullptr) return;
    // Without a transform the model matrix is left as its last user set it.
    if (transform != nullptr) {
        MatrixIdentity(gRender->modelMatrix);
        TransformToMatrix(gRender->modelMatrix, GetWorldTransform(*transform));
    }
    gRender->DrawTriangles(vertices, texture, &renderState, vertexCount, indices, indexCount);
}

void KC_MESH::ReplaceTransform(KS_TRANSFORM3* given, uint8_t& owns) {
    // The owned transform is deleted before the given one is stored, so the two must be different
    // objects. The flag must be 0 for a transform that belongs to someone else.
    if (owns) delete transform;
    if (given != nullptr) {
        transform = given;
        owns = 0;
    } else {
        transform = new KS_TRANSFORM3();
        owns = 1;
    }
}

void KC_MESH::SetHotSpot(float offsetX, float offsetY, int code) {
    if (transform == nullptr || vertices == nullptr || vertexCount < kQuadVertexCount) return;
    if (code < 0 || code > 8) return;
    // The remainder picks the column, the whole quotient the row: code 5 is column 2, row 1, so fx
    // is 1 and fy 0.5, and a 100 by 40 quad gets its hot spot at the offset plus (100, 20).
    const float fx = 0.5f * float(code % 3);
    const float fy = 0.5f * float(code / 3);
    transform->hotX = offsetX + fx * QuadWidth();
    transform->hotY = offsetY + fy * QuadHeight();
}

float KC_MESH::QuadWidth() const {
    if (vertices == nullptr || vertexCount < kQuadVertexCount) return 0.0f;
    return vertices[1].x - vertices[0].x;
}

float KC_MESH::QuadHeight() const {
    if (vertices == nullptr || vertexCount < kQuadVertexCount) return 0.0f;
    return vertices[3].y - vertices[0].y;
}

void KC_MESH::SetQuadSize(float width, float height) {
    if (vertices == nullptr || vertexCount < kQuadVertexCount) return;
    vertices[1].x = vertices[2].x = vertices[0].x + width;
    vertices[2].y = vertices[3].y = vertices[0].y + height;
}

void KC_MESH::SetQuadUV(float left, float top, float right, float bottom, bool rotated) {
    if (vertices == nullptr || vertexCount < kQuadVertexCount) return;
    KSVertex* v = vertices;
    if (!rotated) {
        v[0].u = left;  v[0].v = top;
        v[1].u = right; v[1].v = top;
        v[2].u = right; v[2].v = bottom;
        v[3].u = left;  v[3].v = bottom;
    } else {
        // The quad's top edge, vertex 0 to vertex 1, runs along the left side of the texture
        // rectangle from bottom to top.
        v[0].u = left;  v[0].v = bottom;
        v[1].u = left;  v[1].v = top;
        v[2].u = right; v[2].v = top;
        v[3].u = right; v[3].v = bottom;
    }
}

void DrawQuadAt(KC_MESH& quad, float x, float y, float angle, float scaleX, float scaleY) {
    if (quad.transform == nullptr || gRender == nullptr) return;
    KS_TRANSFORM3& t = *quad.transform;
    const float posX = t.posX, posY = t.posY;
    const float rotX = t.rotX, rotY = t.rotY, rotZ = t.rotZ;
    const float sclX = t.scaleX, sclY = t.scaleY;

    t.posX = x;
    t.posY = y;
    t.posZ = 0.0f;
    t.rotX = 0.0f;
    t.rotY = 0.0f;
    t.rotZ = angle;
    t.scaleX = scaleX;
    t.scaleY = scaleY == 0.0f ? scaleX : scaleY;
    t.scaleZ = 1.0f;

    MatrixIdentity(gRender->modelMatrix);
    TransformToMatrix(gRender->modelMatrix, t);
    gRender->DrawTriangles(quad.vertices, quad.texture, &quad.renderState, quad.vertexCount, quad.indices,
                           quad.indexCount);

    t.posX = posX;
    t.posY = posY;
    t.rotX = rotX;
    t.rotY = rotY;
    t.rotZ = rotZ;
    t.scaleX = sclX;
    t.scaleY = sclY == 0.0f ? sclX : sclY;
}

}  // namespace KAV
