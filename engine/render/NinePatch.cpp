/*
 * Lays out nine sprites as one frame that can grow without scaling its corners. Texture names come
 * in through LoadXml, AttachPieces ties the pieces to the frame's transform, and UpdateSize
 * acquires the textures, measures them and ends in Layout. Layout works from the stored width and
 * height, so it has to run again after either changes. Two index orders are in use: Piece and Draw
 * go around the border and end with the middle, while kNineSlices is in reading order.
 */
#include "engine/render/NinePatch.h"

#include <pugixml.hpp>

namespace KAV {

namespace {
// The size of the first piece that holds a texture, 0 when none does.
float WidthOf(const G_SPRITE& a, const G_SPRITE& b, const G_SPRITE* c = nullptr) {
    // Argument order is priority, and the sizes are not compared: a 10 pixel ul above a 16 pixel
    // dl makes the column 10 wide.
    if (a.HasRealTexture()) return a.width;
    if (b.HasRealTexture()) return b.width;
    if (c != nullptr && c->HasRealTexture()) return c->width;
    return 0.0f;
}
float HeightOf(const G_SPRITE& a, const G_SPRITE& b, const G_SPRITE* c = nullptr) {
    if (a.HasRealTexture()) return a.height;
    if (b.HasRealTexture()) return b.height;
    if (c != nullptr && c->HasRealTexture()) return c->height;
    return 0.0f;
}
}  // namespace

void SetTextureAddressing(KC_MESH& mesh, int value) {
    // The shifted value is masked again so that one too large for the field cannot spill into
    // neighbouring state bits.
    mesh.renderState.value = (mesh.renderState.value & ~KSRenderState::kAddressMask) |
                             ((uint32_t(value) << KSRenderState::kAddressShift) & KSRenderState::kAddressMask);
}

void PlaceNineSlice(KC_MESH& piece, int index, float mw, float mh) {
    if (index < 0 || index >= 9) return;
    const KSNineSlice& slice = kNineSlices[index];
    // For a middle of 100 x 40, index 0 gives (50, 20) with HS_DR and index 8 gives (-50, -20)
    // with HS_UL.
    piece.SetHotSpot(slice.halfX * 0.5f * mw, slice.halfY * 0.5f * mh, slice.hotSpot);
}

KCNinePatch::KCNinePatch() = default;

G_SPRITE* KCNinePatch::Piece(int index) {
    // Not interchangeable with kNineSlices: index 3 is rt here but the left edge there.
    G_SPRITE* pieces[9] = {&ul, &up, &ur, &rt, &dr, &dn, &dl, &lt, &mid};
    return index >= 0 && index < 9 ? pieces[index] : nullptr;
}

void KCNinePatch::LoadXml(const pugi::xml_node& node) {
    struct Named {
        const char* attribute;
        G_SPRITE* piece;
    };
    const Named named[] = {{"ul", &ul}, {"up", &up},   {"ur", &ur}, {"lt", &lt}, {"mid", &mid},
                           {"rt", &rt}, {"dl", &dl}, {"dn", &dn}, {"dr", &dr}};
    for (const Named& n : named) {
        const std::string name = node.attribute(n.attribute).value();
        if (!name.empty()) n.piece->SetTextureName(name);
    }
}

void KCNinePatch::AttachPieces() {
    // Must match the order of kNineSlices; with Piece's order, dr at index 4 would get the
    // middle's addressing.
    G_SPRITE* reading[9] = {&ul, &up, &ur, &lt, &mid, &rt, &dl, &dn, &dr};
    for (int i = 0; i < 9; ++i) {
        // The pieces keep the address of this member, so the frame must stay where it is in
        // memory.
        reading[i]->transform->parent = &transform;
        SetTextureAddressing(*reading[i], kNineSlices[i].address);
    }
}

void KCNinePatch::UpdateSize() {
    // Textures come first because WidthOf and HeightOf count a piece as 0 until it has a real one.
    for (int i = 0; i < 9; ++i) Piece(i)->AcquireTexture();
    minWidth = WidthOf(ul, dl) + WidthOf(ur, dr);
    minHeight = HeightOf(ul, ur) + HeightOf(dl, dr);
    // Either condition replaces both dimensions: a width of 200 with a height of 0 becomes
    // minWidth x minHeight.
    if (width == -1.0f || height == 0.0f) {
        width = minWidth;
        height = minHeight;
    }
    Layout();
}

void KCNinePatch::Layout() {
    // The middle gets what the corners leave: a width of 200 with corner columns of 20 and 30
    // gives 150.
    const float mw = width - WidthOf(ul, dl) - WidthOf(ur, dr);
    const float mh = height - HeightOf(ul, ur) - HeightOf(dl, dr);
    mid.SetSize(mw, mh);
    up.SetSize(mw, up.height);
    dn.SetSize(mw, dn.height);
    lt.SetSize(lt.width, mh);
    rt.SetSize(rt.width, mh);

    // Read back after the resizing, from the first of these pieces with a texture. Corners alone
    // give 0 x 0, so they meet at the frame's position.
    const float w = WidthOf(mid, up, &dn);
    const float h = HeightOf(mid, lt, &rt);
    G_SPRITE* reading[9] = {&ul, &up, &ur, &lt, &mid, &rt, &dl, &dn, &dr};
    for (int i = 0; i < 9; ++i) PlaceNineSlice(*reading[i], i, w, h);
}

void KCNinePatch::Draw() const {
    const G_SPRITE* pieces[9] = {&ul, &up, &ur, &rt, &dr, &dn, &dl, &lt, &mid};
    for (const G_SPRITE* piece : pieces)
        if (piece->HasRealTexture()) piece->Draw();
}

}  // namespace KAV
