/*
 * Runs a check box as a small state machine driven by move, press and release, in that order. An
 * unchecked box passes through hover and pressed to checked, while a checked one stays in its
 * state and records hover and press in two flags. A press arms the box by setting pressed, and the
 * release does the toggling. LoadResources has to come first, since the handlers return null
 * without a zone.
 */
#include "engine/gui/CheckBox.h"

#include "engine/gui/HitZone.h"
#include "engine/gui/WidgetConventions.h"
#include "engine/render/Quad.h"

namespace KAV {

namespace {
constexpr int kFrames = 5;
constexpr float kFrameShare = 0.2f;
}  // namespace

KC_GUI_CHECKBOX5::KC_GUI_CHECKBOX5(int id, const std::string& textureName)
    : KC_GUI_CHECKBOX_INTERFACE(id), textureName(textureName) {
    kind = GK_CHECKBOX5;
}

KC_GUI_CHECKBOX5::~KC_GUI_CHECKBOX5() {
    delete quad;
    delete zone;
}

void KC_GUI_CHECKBOX5::ShowFrame(int frame) {
    if (quad != nullptr) quad->SetStripFrame(kFrames, frame);
}

KSGuiPair* KC_GUI_CHECKBOX5::OnMouseMove() {
    if (zone == nullptr) return nullptr;
    pair.event = GE_NONE;
    const bool inside = zone->Contains(mouseX, mouseY);
    if (inside && state == CS_CHECKED) {
        // Hover goes into a flag here because IsChecked compares the state itself: moving to
        // CS_HOVER would uncheck the box.
        hoverWhileChecked = true;
        focused = true;
        CallWidgetCallback(enterCallback, this);
        pair.event = GE_ENTER;
    } else if (inside && state == CS_UNCHECKED) {
        state = CS_HOVER;
        CallWidgetCallback(enterCallback, this);
        pair.event = GE_ENTER;
        focused = true;
    } else if (!inside && state == CS_CHECKED) {
        hoverWhileChecked = false;
        // Leaving disarms a checked box, so a release outside does not uncheck it.
        pressed = false;
    } else if (!inside && state == CS_HOVER) {
        state = CS_UNCHECKED;
        pressed = false;
        CallWidgetCallback(leaveCallback, this);
        pair.event = GE_LEAVE;
        focused = false;
    }
    ShowFrame(state);
    return Raised();
}

KSGuiPair* KC_GUI_CHECKBOX5::OnMouseDown() {
    if (zone == nullptr) return nullptr;
    pair.event = GE_NONE;
    if (state == CS_HOVER && focused) {
        state = CS_PRESSED;
        // The pressed frame shows until the release, as a button's does.
        ShowFrame(state);
    } else if (!(state == CS_CHECKED && hoverWhileChecked)) {
        return nullptr;
    }
    // Both accepted cases end here: an unchecked box is now in state 2, a checked one is still in
    // 3 with only the flag set.
    pressed = true;
    CallWidgetCallback(pressCallback, this);
    pair.event = GE_PRESS;
    return &pair;
}

KSGuiPair* KC_GUI_CHECKBOX5::OnMouseUp() {
    if (zone == nullptr) return nullptr;
    pair.event = GE_NONE;
    if (!pressed) return nullptr;
    // Checking runs 0, 1, 2, 3 and unchecking goes straight from 3 to 1, because the pointer is
    // still taken to be over the box.
    if (state == CS_CHECKED) {
        pressed = false;
        state = CS_HOVER;
    } else if (state == CS_PRESSED) {
        pressed = false;
        state = CS_CHECKED;
    } else {
        return nullptr;
    }
    ShowFrame(state);
    CallWidgetCallback(clickCallback, this);
    pair.event = GE_CLICK;
    return &pair;
}

void KC_GUI_CHECKBOX5::Draw() {
    if (quad == nullptr) return;
    if (state == CS_CHECKED) {
        const int background = !hoverWhileChecked ? CS_UNCHECKED : (pressed ? CS_PRESSED : CS_HOVER);
        // One quad serves both layers, so it is drawn with the background frame first and must be
        // set back to the check mark for the draw below.
        ShowFrame(background);
        DrawGuiQuad(quad);
        ShowFrame(CS_CHECKED);
    }
    DrawGuiQuad(quad);
}

void KC_GUI_CHECKBOX5::SetSize(int width, int height) {
    if (!created) {
        pendingWidth = width;
        pendingHeight = height;
        return;
    }
    // Quad and zone get the same width and height, so the box is hit where it is drawn.
    quad->SetQuadSize(float(width), float(height));
    quad->SetHotSpot(0.0f, 0.0f, HS_MID);
    zone->a = float(width);
    zone->b = float(height);
}

void KC_GUI_CHECKBOX5::LoadResources() {
    if (created) {
        ReacquireQuadTexture(quad, textureName);
        return;
    }
    // Set before the SetSize call below, which would otherwise only store the pending size again.
    created = true;
    quad = new KC_QUAD(AcquireGuiTexture(textureName), transform);
    // The zone is measured while the quad still has the full strip width: a strip 250 wide gives
    // 50. After the resize below, the same product would give 10.
    zone = new KSHitZone{HZ_RECTANGLE, quad->QuadWidth() * kFrameShare, quad->QuadHeight(), transform};
    quad->SetQuadSize(quad->QuadWidth() * kFrameShare, quad->QuadHeight());
    quad->SetHotSpot(0.0f, 0.0f, HS_MID);
    ShowFrame(state);
    // A width of -1 means no size was asked for, and the single frame's own size stays.
    if (pendingWidth >= 0) SetSize(pendingWidth, pendingHeight);
}

void KC_GUI_CHECKBOX5::ReleaseResources() { ReleaseQuadTexture(quad); }

void KC_GUI_CHECKBOX5::ApplyAlpha(float value) { ApplyQuadAlpha(quad, value); }

void KC_GUI_CHECKBOX5::SetChecked(bool checked, bool) {
    // Sets the state without a callback or an event, so code that sets the box does not hear its
    // own change as a click.
    state = checked ? CS_CHECKED : CS_UNCHECKED;
    ShowFrame(state);
}

}  // namespace KAV
