/*
 * Lays out and draws a slider whose seven quads share one texture and a single reference to it.
 * The base class handles input; the overrides here then bring the fill and the shown frames up to
 * date. The first LoadResources replaces the provisional layout, builds the quads and sets
 * created, which gates input, drawing, release and fill updates. ReleaseResources swaps in the
 * default texture but keeps quads and geometry, so a later load only changes textures and alpha.
 */
#include "engine/gui/Slider13.h"

#include <cmath>
#include <numbers>

#include "engine/gui/WidgetConventions.h"
#include "engine/render/NinePatch.h"
#include "engine/render/Quad.h"
#include "engine/render/Render.h"

namespace KAV {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kThumbFrame = 6;
constexpr int kPlusFrame = 3;
constexpr int kLeftCapFrame = 9;
constexpr int kTrackFrame = 10;
constexpr int kRightCapFrame = 11;
constexpr int kFillFrame = 12;

// A frame of the default texture (16 px wide without a renderer too).
float DefaultFrameWidth() {
    const KSTextureRecord* fallback = GuiDefaultTexture();
    const int width = fallback != nullptr ? fallback->width : 16;
    return float(width / KC_GUI_SLIDER13::kFrames);
}

// The quad's texture cut to its pixel size, then moved across u onto frame `frame`.
void CutToFrame(KC_QUAD& quad, int frame) {
    // The shift is added to whatever u the crop leaves, so the crop comes first. Frame 12 moves u
    // by 12 / 13, about 0.923; v is untouched.
    quad.CropToSize();
    const float shift = float(frame) / float(KC_GUI_SLIDER13::kFrames);
    for (int i = 0; i < kQuadVertexCount; ++i) quad.vertices[i].u += shift;
}

void PutAt(KC_QUAD* quad, float x, float y) {
    quad->transform->posX = x;
    quad->transform->posY = y;
}
}  // namespace

KC_GUI_SLIDER13::KC_GUI_SLIDER13(int id, const std::string& textureName, float radius, float buttonDistance,
                                 float minimum, float maximum, float step, float value, float startX, float startY,
                                 float endX, float endY)
    : KC_BASESLIDER(DefaultFrameWidth(), radius, id, buttonDistance, minimum, maximum, step, value, startX, startY,
                    endX, endY),
      textureName(textureName),
      texture(GuiDefaultTexture()) {
    kind = GK_SLIDER13;
}

KC_GUI_SLIDER13::~KC_GUI_SLIDER13() {
    for (KC_QUAD* quad : {minusQuad, plusQuad, thumbQuad, leftCapQuad, rightCapQuad, trackQuad, fillQuad}) delete quad;
}

void KC_GUI_SLIDER13::ShowFrames() {
    if (!created) return;
    // Each state is an offset into a run of three frames: plusState 2 shows frame 2 + 3 = 5.
    minusQuad->SetStripFrame(kFrames, minusState);
    plusQuad->SetStripFrame(kFrames, plusState + kPlusFrame);
    thumbQuad->SetStripFrame(kFrames, thumbState + kThumbFrame);
}

KSGuiPair* KC_GUI_SLIDER13::AfterInput(KSGuiPair* answer) {
    // The base handler has already run, so the thumb position and the part states read here are
    // the current ones. A null answer leaves the quads as they were.
    if (answer != nullptr) {
        UpdateFill();
        ShowFrames();
    }
    return answer;
}

// Before the first load the geometry is provisional: no input.
KSGuiPair* KC_GUI_SLIDER13::OnMouseUp() { return created ? AfterInput(KC_BASESLIDER::OnMouseUp()) : nullptr; }
KSGuiPair* KC_GUI_SLIDER13::OnMouseDown() { return created ? AfterInput(KC_BASESLIDER::OnMouseDown()) : nullptr; }
KSGuiPair* KC_GUI_SLIDER13::OnMouseMove() { return created ? AfterInput(KC_BASESLIDER::OnMouseMove()) : nullptr; }

void KC_GUI_SLIDER13::SetValue(float v) {
    // The base goes first, because the fill is measured to the thumb's position. During the first
    // load this runs before the quads exist, and UpdateFill returns at once.
    KC_BASESLIDER::SetValue(v);
    UpdateFill();
}

void KC_GUI_SLIDER13::UpdateFill() {
    if (!created) return;
    fillAnchorX = startX + arrowOffsetX;
    fillAnchorY = startY + arrowOffsetY;
    // The straight distance from the anchor to the thumb, whatever the slider's direction: an
    // anchor at (20, 0) and a thumb at (50, 40) give 50.
    fillLength = std::hypot(thumbTransform->posX - fillAnchorX, thumbTransform->posY - fillAnchorY);
    fillQuad->SetQuadSize(frameWidth, fillLength);
    fillQuad->SetHotSpot(0.0f, 0.0f, HS_MU);
    CutToFrame(*fillQuad, kFillFrame);
    fillQuad->SetHotSpot(0.0f, 0.0f, HS_MU);
    PutAt(fillQuad, fillAnchorX, fillAnchorY);
}

void KC_GUI_SLIDER13::LoadResources() {
    if (created) {
        // The default texture marks a slider that was released or got no image of its own. One
        // reference is taken for all seven quads; the layout from the first load stays.
        if (texture == nullptr || texture == GuiDefaultTexture()) {
            texture = AcquireGuiTexture(textureName);
            for (KC_QUAD* quad : {minusQuad, plusQuad, thumbQuad, leftCapQuad, rightCapQuad, trackQuad, fillQuad})
                quad->SetTexture(texture);
        }
        ApplyAlpha(alpha);
        return;
    }
    texture = AcquireGuiTexture(textureName);
    const int textureWidth = texture != nullptr ? texture->width : 0;
    // Whole pixels per frame: 208 / 13 = 16. A null texture gives 0 for both frame sizes.
    frameWidth = float(textureWidth / kFrames);
    frameHeight = texture != nullptr ? float(texture->height) : 0.0f;
    Place(frameWidth, true);

    // For a level slider from 0 to 200 with directionX 1, frame 16 and buttonDistance 1.5, the
    // offset is 24. The caps are centred half a frame outside the track's ends, at 16 and 184, and
    // trackLength is 200 - 48 = 152.
    arrowOffsetX = buttonDistance * frameWidth * directionX;
    arrowOffsetY = buttonDistance * frameWidth * directionY;
    leftCapX = startX + arrowOffsetX - frameWidth * directionX * 0.5f;
    leftCapY = startY + arrowOffsetY - frameWidth * directionY * 0.5f;
    rightCapX = endX - arrowOffsetX + frameWidth * directionX * 0.5f;
    rightCapY = endY - arrowOffsetY + frameWidth * directionY * 0.5f;
    trackCentreX = (startX + endX) * 0.5f;
    trackCentreY = (startY + endY) * 0.5f;
    fillAnchorX = startX + arrowOffsetX;
    fillAnchorY = startY + arrowOffsetY;
    trackLength = std::hypot(endX - startX - 2.0f * arrowOffsetX, endY - startY - 2.0f * arrowOffsetY);
    fillLength = std::hypot(thumbTransform->posX - fillAnchorX, thumbTransform->posY - fillAnchorY);

    // These three quads sit on transforms the base class also uses, so moving the thumb's
    // transform moves its quad.
    minusQuad = new KC_QUAD(texture, minusTransform);
    plusQuad = new KC_QUAD(texture, plusTransform);
    thumbQuad = new KC_QUAD(texture, thumbTransform);
    leftCapQuad = new KC_QUAD(texture, nullptr);
    rightCapQuad = new KC_QUAD(texture, nullptr);
    trackQuad = new KC_QUAD(texture, nullptr);
    fillQuad = new KC_QUAD(texture, nullptr);
    created = true;  // only now: the placement above ran SetValue, which updates the fill
    for (KC_QUAD* quad : {leftCapQuad, rightCapQuad, trackQuad, fillQuad}) quad->transform->parent = transform;
    SetTextureAddressing(*thumbQuad, KSRenderState::AddressWrapBoth);
    // Wrapping lets v run past one texture height, which tiles a track longer than the frame.
    SetTextureAddressing(*trackQuad, KSRenderState::AddressWrapBoth);

    for (KC_QUAD* quad : {minusQuad, plusQuad, thumbQuad, leftCapQuad, rightCapQuad}) {
        quad->SetQuadSize(frameWidth, frameHeight);
        quad->SetHotSpot(0.0f, 0.0f, HS_MID);
    }
    trackQuad->SetQuadSize(frameWidth, trackLength);
    fillQuad->SetQuadSize(frameWidth, fillLength);
    ShowFrames();
    leftCapQuad->SetStripFrame(kFrames, kLeftCapFrame);
    rightCapQuad->SetStripFrame(kFrames, kRightCapFrame);
    CutToFrame(*trackQuad, kTrackFrame);
    trackQuad->SetHotSpot(0.0f, 0.0f, HS_MID);
    CutToFrame(*fillQuad, kFillFrame);
    fillQuad->SetHotSpot(0.0f, 0.0f, HS_MID);
    PutAt(leftCapQuad, leftCapX, leftCapY);
    PutAt(rightCapQuad, rightCapX, rightCapY);
    PutAt(trackQuad, trackCentreX, trackCentreY);
    PutAt(fillQuad, fillAnchorX, fillAnchorY);

    // acos gives 0..pi: the half turn below decides between the two directions of
    // equal x.
    const bool below = plusTransform->posY > minusTransform->posY;
    // Needs directionX within -1..1. A level slider with directionX 1 is not below, so it gets pi
    // + pi, a full turn; directionX 0 gives pi / 2 when plus has the greater y and 3 pi / 2
    // otherwise.
    angle = below ? std::acos(directionX) : std::acos(-directionX) + kPi;
    for (KC_QUAD* quad : {minusQuad, plusQuad, thumbQuad, leftCapQuad, rightCapQuad, trackQuad, fillQuad})
        quad->transform->rotZ = angle;
    // Built upright, turned onto the track.
    trackQuad->transform->rotZ = angle - kPi / 2.0f;
    fillQuad->transform->rotZ = angle - kPi / 2.0f;
    // Also replaces the HS_MID hot spot set on the fill above with HS_MU.
    UpdateFill();
    ApplyAlpha(alpha);
}

void KC_GUI_SLIDER13::Draw() {
    if (!created) return;
    for (KC_QUAD* quad : {leftCapQuad, rightCapQuad, trackQuad, fillQuad, minusQuad, plusQuad, thumbQuad})
        DrawGuiQuad(quad);
}

void KC_GUI_SLIDER13::ReleaseResources() {
    if (!created) return;
    // Given back once for all the quads, before the pointer is replaced. A second release finds
    // the default texture here and gives nothing back.
    ReleaseGuiTexture(texture);
    texture = GuiDefaultTexture();
    for (KC_QUAD* quad : {minusQuad, plusQuad, thumbQuad, leftCapQuad, rightCapQuad, trackQuad, fillQuad})
        quad->SetTexture(texture);
}

void KC_GUI_SLIDER13::ApplyAlpha(float value) {
    if (!created) return;
    for (KC_QUAD* quad : {minusQuad, plusQuad, thumbQuad, leftCapQuad, rightCapQuad, trackQuad, fillQuad})
        ApplyQuadAlpha(quad, value);
}

}  // namespace KAV
