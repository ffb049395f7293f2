#pragma once
// A stretchable frame of nine sprites (four corners, four edges, a middle) laid out
// around its own transform; moving that transform moves all nine.
#include "engine/render/Sprite.h"

namespace pugi {
class xml_node;
}

namespace KAV {

// The sprite's texture addressing: 0 clamp, 1 wrap u, 2 wrap v, 3 wrap both (a
// stretched piece repeats its texture instead of smearing it).
void SetTextureAddressing(G_SPRITE& sprite, int value);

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
