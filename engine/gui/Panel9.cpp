/*
 * Builds a resizable frame from nine textured quads and gives it the hover and press handling of
 * the shared panel input. The first LoadResources creates the quads, takes the minimum size from
 * the corners, then fits the zone and runs Layout. Later size changes go through SetSize, which
 * repeats those last two steps, so quads and hit zone keep matching the same width and height.
 */
#include "engine/gui/Panel9.h"

#include <algorithm>

#include "engine/gui/HitZone.h"
#include "engine/gui/WidgetConventions.h"
#include "engine/render/NinePatch.h"
#include "engine/render/Quad.h"

namespace KAV {

namespace {
// Indices in reading order. The middle, 4, comes from kNineSliceMiddle, and the bottom-right
// corner needs no name because no size is taken from it.
enum Piece : int { TopLeft = 0, Top = 1, TopRight = 2, Left = 3, Bottom = 7, Right = 5, BottomLeft = 6 };
}  // namespace

KC_GUI_PANEL9::KC_GUI_PANEL9(int id, const std::string (&names)[kPieces]) : KC_GUI_PANEL_INPUT(id, false) {
    kind = GK_PANEL9;
    for (int i = 0; i < kPieces; ++i) textureNames[i] = names[i];
    zoneTransform_.parent = transform;
}

KC_GUI_PANEL9::~KC_GUI_PANEL9() {
    for (KC_QUAD* quad : quads) delete quad;
}

void KC_GUI_PANEL9::Draw() {
    if (!created) return;
    for (KC_QUAD* quad : quads) DrawGuiQuad(quad);
}

void KC_GUI_PANEL9::FitZone() {
    if (zone == nullptr) return;
    zone->a = width;
    zone->b = height;
    // Half the size as hot spot centres the zone: a 200 wide frame gets 100.
    zoneTransform_.hotX = width * 0.5f;
    zoneTransform_.hotY = height * 0.5f;
}

void KC_GUI_PANEL9::SetSize(int w, int h) {
    // Before the first load the minimum is still 0, so a negative size becomes 0, which
    // LoadResources then reads as no size given.
    width = std::max(minWidth, float(w));
    height = std::max(minHeight, float(h));
    Layout();
    FitZone();
}

void KC_GUI_PANEL9::Layout() {
    if (!created) return;
    // What the corners leave free: 200 wide with two 32-wide corners gives 136. The minimum size
    // is the same corner sum, so at the minimum this is 0.
    const float cw = width - quads[TopLeft]->QuadWidth() - quads[TopRight]->QuadWidth();
    const float ch = height - quads[TopLeft]->QuadHeight() - quads[BottomLeft]->QuadHeight();
    KC_QUAD* middle = quads[kNineSliceMiddle];
    middle->SetQuadSize(cw, ch);
    for (int i : {int(Top), int(Bottom)}) quads[i]->SetQuadSize(cw, quads[i]->QuadHeight());
    for (int i : {int(Left), int(Right)}) quads[i]->SetQuadSize(quads[i]->QuadWidth(), ch);
    // Needs the final sizes, so it follows both resizing loops. Corners are left out because they
    // are never resized.
    for (int i : {int(Top), int(Bottom), int(Left), int(Right), kNineSliceMiddle}) quads[i]->CropToSize();
    for (int i = 0; i < kPieces; ++i) PlaceNineSlice(*quads[i], i, middle->QuadWidth(), middle->QuadHeight());
}

void KC_GUI_PANEL9::LoadResources() {
    if (created) {
        // Only textures return here; the size, minimum and placement from before the release stay
        // in force.
        for (int i = 0; i < kPieces; ++i) ReacquireQuadTexture(quads[i], textureNames[i]);
    } else {
        created = true;
        for (int i = 0; i < kPieces; ++i) {
            quads[i] = new KC_QUAD(AcquireGuiTexture(textureNames[i]), nullptr);
            SetTextureAddressing(*quads[i], kNineSlices[i].address);
            quads[i]->transform->parent = transform;
        }
        minWidth = quads[TopLeft]->QuadWidth() + quads[TopRight]->QuadWidth();
        minHeight = quads[TopLeft]->QuadHeight() + quads[BottomLeft]->QuadHeight();
        // A size given before the first load counts, raised to the corners.
        width = width == 0.0f ? minWidth : std::max(minWidth, width);
        height = height == 0.0f ? minHeight : std::max(minHeight, height);
        zone = new KSHitZone{HZ_RECTANGLE, width, height, &zoneTransform_};
        FitZone();
        Layout();
    }
    ApplyAlpha(alpha);
}

void KC_GUI_PANEL9::ReleaseResources() {
    if (!created) return;
    for (KC_QUAD* quad : quads) ReleaseQuadTexture(quad);
}

void KC_GUI_PANEL9::ApplyAlpha(float value) {
    if (!created) return;
    for (KC_QUAD* quad : quads) ApplyQuadAlpha(quad, value);
}

}  // namespace KAV
