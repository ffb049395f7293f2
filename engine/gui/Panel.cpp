/*
 * Tracks the pointer against a rectangular zone, reports hover, press, click and drag, and draws a
 * single textured quad. OnMouseMove keeps the hovered flag that OnMouseDown and OnMouseUp rely on,
 * so a press counts only where an earlier move found the pointer inside. Quad and zone first
 * appear in LoadResources; until then a size is only remembered.
 */
#include "engine/gui/Panel.h"

#include "engine/gui/HitZone.h"
#include "engine/gui/WidgetConventions.h"
#include "engine/render/Quad.h"

namespace KAV {

// ----------------------------------------------------------------------------
// Shared input

KC_GUI_PANEL_INPUT::KC_GUI_PANEL_INPUT(int id, bool movable) : KC_GUI_OBJECT(id), movable(movable) {}

KC_GUI_PANEL_INPUT::~KC_GUI_PANEL_INPUT() {
    delete grabCallback;
    delete zone;
}

KSGuiPair* KC_GUI_PANEL_INPUT::OnMouseMove() {
    pair.event = GE_NONE;
    // No zone yet (never loaded): the pointer is over nothing.
    if (zone != nullptr && zone->Contains(mouseX, mouseY)) {
        if (!hovered) {
            CallWidgetCallback(enterCallback, this);
            pair.event = GE_ENTER;
            hovered = true;
        }
    } else if (hovered) {
        CallWidgetCallback(leaveCallback, this);
        pair.event = GE_LEAVE;
        hovered = false;
    }
    // Tested after the hover change, so a move that both enters and drags runs the enter callback
    // but answers with the drag event.
    if (dragging && movable) {
        SetPosition(mouseX - float(dragOffsetX), mouseY - float(dragOffsetY), 0.0f);
        CallWidgetCallback(grabCallback, this);
        pair.event = GE_DRAG;
    }
    return Raised();
}

KSGuiPair* KC_GUI_PANEL_INPUT::OnMouseDown() {
    pair.event = GE_NONE;
    if (!LeftButtonWentDown()) return nullptr;
    if (!hovered) {
        focused = false;
        return nullptr;
    }
    dragging = true;
    focused = true;
    // Keeps the grabbed point under the pointer: a press at 130 on a panel at 100 stores 30, and a
    // move to 150 then puts the panel at 120. The fraction is cut off.
    dragOffsetX = int(mouseX - transform->posX);
    dragOffsetY = int(mouseY - transform->posY);
    CallWidgetCallback(pressCallback, this);
    pair.event = GE_PRESS;
    return &pair;
}

KSGuiPair* KC_GUI_PANEL_INPUT::OnMouseUp() {
    pair.event = GE_NONE;
    if (!LeftButtonReleased()) return nullptr;
    // Ended wherever the button comes up, or the panel would follow a pointer with no
    // button held.
    dragging = false;
    // Focus comes from a press on this panel and is lost by a press elsewhere, so a release over
    // the panel after pressing outside is no click.
    if (!(hovered && focused)) return nullptr;
    CallWidgetCallback(clickCallback, this);
    pair.event = GE_CLICK;
    return &pair;
}

// ----------------------------------------------------------------------------
// Plain panel

KC_GUI_PANEL::KC_GUI_PANEL(int id, const std::string& textureName)
    : KC_GUI_PANEL_INPUT(id, true), textureName(textureName) {
    kind = GK_PANEL;
}

KC_GUI_PANEL::~KC_GUI_PANEL() { delete quad; }

void KC_GUI_PANEL::Draw() {
    if (quad != nullptr) DrawGuiQuad(quad);
}

void KC_GUI_PANEL::SetSize(int w, int h) {
    if (!TakesGuiSize("PANEL", *this, w, h)) return;
    width = float(w);
    height = float(h);
    if (!created) {
        // As read from XML, before the texture gave the panel its own size.
        pendingWidth = w;
        pendingHeight = h;
        return;
    }
    if (quad != nullptr) {
        quad->SetQuadSize(width, height);
        // Set again after the resize to keep the panel centred on its position.
        quad->SetHotSpot(0.0f, 0.0f, HS_MID);
    }
    if (zone != nullptr) {
        zone->a = width;
        zone->b = height;
    }
}

void KC_GUI_PANEL::LoadResources() {
    if (created) {
        ReacquireQuadTexture(quad, textureName);
    } else {
        // Must be set before the SetSize call below, which would otherwise only store the size as
        // pending again.
        created = true;
        quad = new KC_QUAD(AcquireGuiTexture(textureName), transform);
        quad->SetHotSpot(0.0f, 0.0f, HS_MID);
        width = quad->QuadWidth();
        height = quad->QuadHeight();
        zone = new KSHitZone{HZ_RECTANGLE, width, height, transform};
        // Applied last because the texture's size has just overwritten width and height; -1 means
        // no size was given.
        if (pendingWidth >= 1) SetSize(pendingWidth, pendingHeight);
    }
    ApplyAlpha(alpha);
}

void KC_GUI_PANEL::ReleaseResources() { ReleaseQuadTexture(quad); }

void KC_GUI_PANEL::ApplyAlpha(float value) { ApplyQuadAlpha(quad, value); }

}  // namespace KAV
