#pragma once
// Window and cell backgrounds: the plain panel (one quad of its texture's size) and,
// in Panel9.h, the nine-slice frame. Both report hover, press and click and can be
// dragged with the left button while movable.
#include <string>

#include "engine/gui/GuiObject.h"

namespace KAV {

class KC_QUAD;
struct KSHitZone;

// What the two panels share: hover, press, click and dragging against their zone.
class KC_GUI_PANEL_INPUT : public KC_GUI_OBJECT {
public:
    KC_GUI_PANEL_INPUT(int id, bool movable);
    // Also deletes the grab callback and the zone.
    ~KC_GUI_PANEL_INPUT() override;

    // Enter (3) or leave (4) as the pointer crosses the zone; while dragging and
    // movable, the panel follows the pointer, the grab callback runs and the move
    // answers 9 instead.
    KSGuiPair* OnMouseMove() override;
    // The left button going down while hovered: dragging, focused, the drag offset
    // kept, press (7). Going down elsewhere takes the focus away.
    KSGuiPair* OnMouseDown() override;
    // Any left release ends a drag; over the panel and focused it is a click (8).
    KSGuiPair* OnMouseUp() override;

    bool movable;
    KSCallback* grabCallback = nullptr;  // owned; called with the panel on each drag step
    bool hovered = false;
    bool dragging = false;
    int dragOffsetX = 0;  // pointer minus position at the press
    int dragOffsetY = 0;
    KSHitZone* zone = nullptr;  // owned; null until the first LoadResources
};

class KC_GUI_PANEL : public KC_GUI_PANEL_INPUT {
public:
    // Kind 7, movable; no quad until the first LoadResources.
    KC_GUI_PANEL(int id, const std::string& textureName);
    ~KC_GUI_PANEL() override;

    // The quad on its world transform.
    void Draw() override;
    // The quad and zone become w x h, still centred; a size given before the first
    // load is applied there, over the texture's. A side below 1 is refused (a line on
    // standard error).
    void SetSize(int w, int h) override;
    // First call: the quad from the whole texture, centred, and a zone of its size.
    // Later calls only swap the texture in.
    void LoadResources() override;
    void ReleaseResources() override;
    void ApplyAlpha(float value) override;
    float GetWidth() override { return width; }
    float GetHeight() override { return height; }

    std::string textureName;
    float width = 0.0f;
    float height = 0.0f;
    KC_QUAD* quad = nullptr;  // owned; on the widget's transform
    bool created = false;
    int pendingWidth = -1;  // a size given before the quad existed
    int pendingHeight = -1;
};

}  // namespace KAV
