#pragma once
// The four-vertex textured quad with a rectangle of texture coordinates, used by the
// widgets, the GUI font and the loader screen.
#include <cstdint>

#include "engine/render/Mesh.h"

namespace KAV {

// One frame of a texture (a whole image or an atlas cell).
struct KSTextureFrame {
    KSTextureRecord* texture = nullptr;
    float width = 0.0f;   // pixels
    float height = 0.0f;  // pixels
    float top = 0.0f;     // texture fractions
    float right = 1.0f;
    float left = 0.0f;
    float bottom = 1.0f;
    uint8_t rotated = 0;  // stored turned by 90 degrees (texture atlases)
};

class KC_QUAD : public KC_MESH {
public:
    // Four zeroed vertices (colour 0), no texture, no transform.
    KC_QUAD();
    // The whole texture at its own size, on the given transform (null: an own one).
    explicit KC_QUAD(KSTextureRecord* texture, KS_TRANSFORM3* transform = nullptr);
    ~KC_QUAD();
    KC_QUAD(const KC_QUAD&) = delete;
    KC_QUAD& operator=(const KC_QUAD&) = delete;

    // Takes the frame's texture, size and texture rectangle, white vertices, and the
    // transform by SetTransform; -1 when the frame or its texture is null, else 1.
    int SetFrame(const KSTextureFrame* frame, KS_TRANSFORM3* transform = nullptr);
    // Deletes an owned transform; a given one is only pointed at, null makes an own one.
    void SetTransform(KS_TRANSFORM3* transform);
    // Cell `index` of a strip of `count` cells across the texture rectangle; indices at
    // or above the count go down by whole rectangle heights.
    void SetStripFrame(int count, int index);
    // Texture coordinates cut to the current pixel size (the rectangle is kept), so
    // that wrapping addressing tiles the image instead of stretching it.
    void CropToSize();
    // Draws the part (left, top)..(right, bottom), in fractions of the texture
    // rectangle, sized width x height with its upper-left corner at (x, y). The new
    // coordinates, size and position stay in the quad.
    void DrawPart(float x, float y, float left, float top, float right, float bottom, float width,
                  float height);

    KSVertex* ownedVertices = nullptr;
    uint8_t ownsTransform = 0;
    float uvLeft = 0.0f;
    float uvTop = 0.0f;
    float uvRight = 1.0f;
    float uvBottom = 1.0f;
    uint8_t rotated = 0;

private:
    // Texture coordinates for a part given in fractions of the rectangle, read on
    // screen: fl..fr across, ft..fb down.
    void ApplyFractions(float fl, float ft, float fr, float fb);
};

}  // namespace KAV
