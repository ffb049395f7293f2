#pragma once
// The push button drawn from one texture cut into five equal frames: normal, hover,
// pressed, an unused fourth, disabled. The frame shown is the state's number.
#include <string>

#include "engine/gui/GuiObject.h"

namespace KAV {

class KC_QUAD;

enum Button5State : int {
    BS_NORMAL = 0,
    BS_HOVER = 1,
    BS_PRESSED = 2,
    BS_DISABLED = 4,
};

class KC_GUI_BUTTON5 : public KC_GUI_OBJECT {
public:
    // Kind 1, state 0; no quad until the first LoadResources.
    KC_GUI_BUTTON5(int id, const std::string& textureName);
    ~KC_GUI_BUTTON5() override;

    // The pointer is re-tested every 0.1 s, so a button that moved under a still
    // pointer (or appeared below it) changes state and fires its callbacks; no event
    // is reported. Always null.
    KSGuiPair* Update() override;
    // The quad on its world transform.
    void Draw() override;
    // Pressed by the left button and released: click (8), back to hover or normal.
    KSGuiPair* OnMouseUp() override;
    // The left button going down on a hovered, focused button: press (7).
    KSGuiPair* OnMouseDown() override;
    // Enter (3) or leave (4) as the pointer crosses the button.
    KSGuiPair* OnMouseMove() override;
    // The base rule, then state 0 (enabled) or 4 (disabled).
    void SetEnabled(bool value) override;
    // First call: the quad from the texture, one fifth of its width, centred on the
    // transform. Later calls take the texture again only after a release.
    void LoadResources() override;
    // The texture given back; the quad keeps the default texture.
    void ReleaseResources() override;
    void ApplyAlpha(float value) override;

    // The state and, with a quad, its frame.
    void SetState(int value);
    void ResetState() { SetState(BS_NORMAL); }
    // The pointer strictly inside the quad, in the transform's own axes (scale not
    // divided out); false without a quad.
    bool IsCursorInside() const;
    // Hover on entering (from state 0 only), normal on leaving (from 1 or 2), with the
    // callbacks, the event and the focused flag; a disabled button keeps its state.
    // A hidden button counts as not under the pointer.
    void UpdateHover();

    int state = BS_NORMAL;
    KC_QUAD* quad = nullptr;  // owned; on the widget's transform
    std::string textureName;
    float hoverTimer = 0.0f;  // seconds since the last re-test
};

}  // namespace KAV
