#pragma once
// The drawable core of every scene object: vertices, 16-bit indices, a texture, a
// render-state word and a placement. Quads, sprites and animations build on it.
#include <cstdint>

#include "engine/render/Render.h"
#include "engine/runtime/Transform.h"

namespace KAV {

// Every textured rectangle is four vertices: 0 top-left at (0, 0), 1 top-right at
// (width, 0), 2 bottom-right at (width, height), 3 bottom-left at (0, height), drawn as
// the two triangles 0 1 2 and 0 2 3.
inline constexpr int kQuadVertexCount = 4;
inline constexpr int kQuadIndexCount = 6;
// The one index list every quad and sprite points at; never written.
extern uint16_t gQuadIndices[kQuadIndexCount];

class KC_MESH {
public:
    // Stores the texture and sets the textured bit (clears it for null);
    // -1 when the mesh has no vertices, else 1.
    int SetTexture(KSTextureRecord* texture);
    // The ARGB colour of every vertex.
    void SetColor(uint32_t argb);
    // Model matrix from the world placement (when there is a transform), then the
    // vertices and indices to the renderer.
    void Draw() const;

    // The rest assumes the four-vertex rectangle layout and does nothing for a mesh
    // with fewer vertices.

    // Places the transform's hot spot at (offset + f * size) with f 0, 1/2 or 1 by the
    // code's column and row; codes outside 0..8 leave it alone.
    void SetHotSpot(float offsetX, float offsetY, int code);
    // Width is vertex 1 x minus vertex 0 x, height vertex 3 y minus vertex 0 y.
    float QuadWidth() const;
    float QuadHeight() const;
    // Moves vertices 1, 2 and 2, 3 to that width and height from vertex 0.
    void SetQuadSize(float width, float height);
    // Texture coordinates of the rectangle (left, top) .. (right, bottom); a rotated
    // frame lies turned by 90 degrees in its texture.
    void SetQuadUV(float left, float top, float right, float bottom, bool rotated = false);

    KSVertex* vertices = nullptr;
    int vertexCount = 0;
    uint16_t* indices = nullptr;
    int indexCount = 0;
    KSTextureRecord* texture = nullptr;
    KSRenderState renderState{0};
    KS_TRANSFORM3* transform = nullptr;

protected:
    // The transform rule of quads and sprites: an owned transform is deleted; a given
    // one is only pointed at, null makes a new owned one. `owns` is the owner's flag.
    void ReplaceTransform(KS_TRANSFORM3* given, uint8_t& owns);
};

// Draws the mesh (a quad or a sprite) once at (x, y) turned by `angle` and scaled (a
// scale y of 0 means the scale x), from its own transform without parents, and puts the
// transform back.
void DrawQuadAt(KC_MESH& quad, float x, float y, float angle, float scaleX, float scaleY = 0.0f);

}  // namespace KAV
