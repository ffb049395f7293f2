#pragma once
// A stretchable frame of nine sprites (four corners, four edges, a middle) laid out
// around its own transform; moving that transform moves all nine.
#include <cstdint>

#include "engine/render/Sprite.h"

namespace pugi {
class xml_node;
}

namespace KAV {

// Where one piece of a nine-slice frame sits around the middle, and how its texture
// is addressed: corners clamp, edges repeat along their length, the middle both ways.
struct KSNineSlice {
    int hotSpot;       // HotSpot code
    float halfX;       // offset of the hot spot in half widths of the middle
    float halfY;       // ... and half heights
    int address;       // a KSRenderState::Address
};

// The pieces in reading order: top-left, top, top-right, left, middle, right,
// bottom-left, bottom, bottom-right. Each piece sits at the frame's position with this
// hot spot, so the middle is centred on it and every other piece touches its side.
inline constexpr KSNineSlice kNineSlices[9] = {
    {HS_DR, 1.0f, 1.0f, KSRenderState::AddressClamp},
    {HS_MD, 0.0f, 1.0f, KSRenderState::AddressWrapU},
    {HS_DL, -1.0f, 1.0f, KSRenderState::AddressClamp},
    {HS_MR, 1.0f, 0.0f, KSRenderState::AddressWrapV},
    {HS_MID, 0.0f, 0.0f, KSRenderState::AddressWrapBoth},
    {HS_ML, -1.0f, 0.0f, KSRenderState::AddressWrapV},
    {HS_UR, 1.0f, -1.0f, KSRenderState::AddressClamp},
    {HS_MU, 0.0f, -1.0f, KSRenderState::AddressWrapU},
    {HS_UL, -1.0f, -1.0f, KSRenderState::AddressClamp},
};
inline constexpr int kNineSliceMiddle = 4;

// The mesh's texture addressing, a KSRenderState::Address (a stretched piece repeats its
// texture instead of smearing it).
void SetTextureAddressing(KC_MESH& mesh, int value);
// Hot spot of piece `index` (reading order) for a middle of mw x mh pixels.
void PlaceNineSlice(KC_MESH& piece, int index, float mw, float mh);

class KCNinePatch {
public:
    KCNinePatch();
    KCNinePatch(const KCNinePatch&) = delete;
    KCNinePatch& operator=(const KCNinePatch&) = delete;

    // Texture names from the attributes "ul", "up", "ur", "lt", "mid", "rt", "dl",
    // "dn", "dr"; a piece that holds a texture swaps it for the new one.
    void LoadXml(const pugi::xml_node& node);
    // Parents the pieces to the frame's transform; edges and middle repeat their
    // texture along their stretched axes, corners clamp.
    void AttachPieces();
    // Acquires every texture, computes the minimum size (taken as the size while the
    // width is -1 or the height 0), then lays out.
    void UpdateSize();
    // Sizes the middle and edges to the frame's size and anchors all nine around the
    // frame's position, the middle centred on it.
    void Layout();
    // The pieces that hold a texture, in order.
    void Draw() const;

    // The pieces in their order: ul, up, ur, rt, dr, dn, dl, lt, mid.
    G_SPRITE* Piece(int index);

    KS_TRANSFORM3 transform;
    G_SPRITE ul, up, ur, rt, dr, dn, dl, lt, mid;
    float width = -1.0f;
    float height = -1.0f;
    float minWidth = 0.0f;
    float minHeight = 0.0f;
};

}  // namespace KAV
