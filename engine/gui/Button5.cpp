/*
 * Draws a push button from a strip of five frames and turns pointer input into enter, leave, press
 * and click. Each change of state goes through SetState, which keeps the frame in step with it.
 * UpdateHover moves the button between normal and hover, OnMouseDown takes it from hover to
 * pressed, and OnMouseUp takes it back. Until LoadResources has made the quad, the mouse handlers
 * return null.
 */
#include "engine/gui/Button5.h"

#include "engine/gui/WidgetConventions.h"
#include "engine/render/Quad.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {

namespace {
constexpr int kFrames = 5;
constexpr float kFrameShare = 0.2f;  // one frame's width of the strip
constexpr float kHoverRetest = 0.1f;
}  // namespace

KC_GUI_BUTTON5::KC_GUI_BUTTON5(int id, const std::string& textureName)
    : KC_GUI_OBJECT(id), textureName(textureName) {
    kind = GK_BUTTON5;
}

KC_GUI_BUTTON5::~KC_GUI_BUTTON5() { delete quad; }

void KC_GUI_BUTTON5::SetState(int value) {
    state = value;
    // Before the first load only the number is kept; LoadResources then shows its frame.
    if (quad != nullptr) quad->SetStripFrame(kFrames, state);
}

bool KC_GUI_BUTTON5::IsCursorInside() const {
    if (quad == nullptr || gMousePosition == nullptr) return false;
    float x = float(gMousePosition->x);
    float y = float(gMousePosition->y);
    WorldToLocal(x, y, *transform);
    return 0.0f < x && x < quad->QuadWidth() && 0.0f < y && y < quad->QuadHeight();
}

void KC_GUI_BUTTON5::UpdateHover() {
    if (quad == nullptr) return;
    // A hidden button (or one in a hidden container) takes no hover; one hidden while
    // hovered lets go of it.
    if (IsShown() && IsCursorInside()) {
        // Hovered and pressed buttons stop here, so the enter callback does not run again on every
        // move; a disabled one stays at 4.
        if (state != BS_NORMAL) return;
        SetState(BS_HOVER);
        CallWidgetCallback(enterCallback, this);
        pair.event = GE_ENTER;
        focused = true;
    } else if (state == BS_HOVER || state == BS_PRESSED) {
        // Dragging off a pressed button drops both the state and the focus that OnMouseUp asks
        // for, so a later release outside is no click.
        SetState(BS_NORMAL);
        CallWidgetCallback(leaveCallback, this);
        pair.event = GE_LEAVE;
        focused = false;
    }
}

KSGuiPair* KC_GUI_BUTTON5::OnMouseMove() {
    if (quad == nullptr) return nullptr;
    pair.event = GE_NONE;
    UpdateHover();
    return Raised();
}

KSGuiPair* KC_GUI_BUTTON5::Update() {
    hoverTimer += gFrameDelta;
    if (hoverTimer >= kHoverRetest) {
        UpdateHover();
        // The timer restarts from zero, so the interval is rounded up to whole frames: at 0.03 s a
        // frame the test runs every fourth frame, after 0.12 s.
        hoverTimer = 0.0f;
    }
    return nullptr;
}

KSGuiPair* KC_GUI_BUTTON5::OnMouseDown() {
    if (quad == nullptr) return nullptr;
    pair.event = GE_NONE;
    if (focused && state == BS_HOVER && LeftButtonWentDown()) {
        SetState(BS_PRESSED);
        CallWidgetCallback(pressCallback, this);
        pair.event = GE_PRESS;
    }
    return Raised();
}

KSGuiPair* KC_GUI_BUTTON5::OnMouseUp() {
    if (quad == nullptr) return nullptr;
    pair.event = GE_NONE;
    if (!(focused && state == BS_PRESSED && LeftButtonReleased())) return nullptr;
    // The state is set before the callback, so a click handler that disables the button is not
    // overwritten afterwards.
    SetState(IsCursorInside() ? BS_HOVER : BS_NORMAL);
    CallWidgetCallback(clickCallback, this);
    pair.event = GE_CLICK;
    return &pair;
}

void KC_GUI_BUTTON5::SetEnabled(bool value) {
    KC_GUI_OBJECT::SetEnabled(value);
    SetState(value ? BS_NORMAL : BS_DISABLED);
}

void KC_GUI_BUTTON5::Draw() {
    if (quad != nullptr) DrawGuiQuad(quad);
}

void KC_GUI_BUTTON5::LoadResources() {
    if (quad == nullptr) {
        quad = new KC_QUAD(AcquireGuiTexture(textureName), transform);
        quad->SetQuadSize(quad->QuadWidth() * kFrameShare, quad->QuadHeight());
        quad->SetHotSpot(0.0f, 0.0f, HS_MID);
        quad->SetStripFrame(kFrames, state);
    } else {
        ReacquireQuadTexture(quad, textureName);
    }
    ApplyAlpha(alpha);
}

void KC_GUI_BUTTON5::ReleaseResources() { ReleaseQuadTexture(quad); }

void KC_GUI_BUTTON5::ApplyAlpha(float value) { ApplyQuadAlpha(quad, value); }

}  // namespace KAV
