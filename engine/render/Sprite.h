#pragma once
// The scene object that names its texture: loads it from the resource repository by
// that name, reads itself from sprite XML and is the base of the animation.
#include <cstdint>
#include <string>

#include "engine/render/Mesh.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class G_SPRITE : public KC_MESH {
public:
    // Each holds the default texture and loads nothing: the owner calls AcquireTexture.
    G_SPRITE();
    explicit G_SPRITE(const std::string& textureName);
    explicit G_SPRITE(const pugi::xml_node& node);
    // A copy is white with the whole texture and takes its own texture reference.
    G_SPRITE(const G_SPRITE& other);
    G_SPRITE& operator=(const G_SPRITE& other);
    virtual ~G_SPRITE();

    // The sprite XML: children FILE (or attribute TEXTURE), HOT_SPOT, POS, TRANSFORM,
    // SIZE, COLOR, TEXEL in that order. False only for a null node.
    virtual bool LoadXml(const pugi::xml_node& node);
    // While the default texture is held: the named texture from the repository, with
    // one reference taken. A missing or broken image keeps the default texture.
    virtual void AcquireTexture();
    // Gives a repository texture back and returns to the default texture.
    virtual void ReleaseTexture();

    // Stores the texture; sizes the sprite from it while its width or height is -1,
    // and places the hot spot again.
    void SetTexture(KSTextureRecord* texture);
    // A sprite holding a real texture swaps it for the named one; otherwise only the
    // name changes.
    void SetTextureName(const std::string& name);
    // Width and height in pixels; the vertices follow and the hot spot is placed again.
    void SetSize(float width, float height);
    // Stores the code and places the hot spot by it with offset (0, 0).
    void SetHotSpotCode(int code);
    // Deletes an owned transform; a given one is only pointed at, null makes an own one.
    void SetTransform(KS_TRANSFORM3* transform);
    // Texture coordinates (0, 0) .. (width, height) in texels of the texture.
    void SetPixelUV();
    // The mouse inside [p - h, p - h + size] of the world position p and hot spot h,
    // bounds included; scale and rotation are ignored.
    bool IsCursorInside() const;

    // True unless the sprite holds the renderer's default texture (or none).
    bool HasRealTexture() const;
    static KSTextureRecord* DefaultTexture();

    KSVertex* ownedVertices = nullptr;
    std::string textureName;
    float width = -1.0f;  // -1: taken from the texture
    float height = -1.0f;
    int hotSpot = HS_MID;
    uint8_t ownsTransform = 1;

private:
    void Init();
    void CopyFrom(const G_SPRITE& other);
    void FreeOwned();
};

}  // namespace KAV
