#pragma once
// Check boxes: the interface game screens read and set whatever kind the GUI XML chose,
// and the box drawn from a five-frame texture (unchecked, hover, pressed, the check
// mark, unused).
#include <string>

#include "engine/gui/GuiObject.h"

namespace KAV {

class KC_QUAD;
struct KSHitZone;

class KC_GUI_CHECKBOX_INTERFACE : public KC_GUI_OBJECT {
public:
    using KC_GUI_OBJECT::KC_GUI_OBJECT;

    virtual bool IsChecked() = 0;
    // `instant` skips an animation where the kind has one.
    virtual void SetChecked(bool checked, bool instant) = 0;
};

enum CheckBox5State : int {
    CS_UNCHECKED = 0,
    CS_HOVER = 1,
    CS_PRESSED = 2,
    CS_CHECKED = 3,
};

class KC_GUI_CHECKBOX5 : public KC_GUI_CHECKBOX_INTERFACE {
public:
    // Kind 2, unchecked; no quad and no zone until the first LoadResources.
    KC_GUI_CHECKBOX5(int id, const std::string& textureName);
    ~KC_GUI_CHECKBOX5() override;

    // Checked: the background frame (0, 1 hovered, 2 hovered and pressed), then the
    // check mark over it; otherwise the current frame.
    void Draw() override;
    // Any release after a press on the box toggles it: checked (from pressed) or
    // unchecked and hovered (from checked), with a click (8).
    KSGuiPair* OnMouseUp() override;
    // Any press or key on a hovered box, or on a checked box under the pointer: 7.
    KSGuiPair* OnMouseDown() override;
    // Enter (3) on the box (on every move over a checked one), leave (4) from hover.
    KSGuiPair* OnMouseMove() override;
    // The quad's size and the zone's; kept for the first load when it comes before it.
    void SetSize(int width, int height) override;
    // First call: the quad (one frame wide, centred) and the zone. Later calls take the
    // texture again only after a release.
    void LoadResources() override;
    void ReleaseResources() override;
    void ApplyAlpha(float value) override;

    bool IsChecked() override { return state == CS_CHECKED; }
    // State 3 or 0 and its frame, from any state.
    void SetChecked(bool checked, bool instant) override;

    bool hoverWhileChecked = false;
    bool pressed = false;
    KSHitZone* zone = nullptr;  // owned
    std::string textureName;
    int state = CS_UNCHECKED;
    KC_QUAD* quad = nullptr;  // owned; on the widget's transform
    bool created = false;
    int pendingWidth = -1;  // a size given before the quad existed
    int pendingHeight = -1;

private:
    void ShowFrame(int frame);
};

}  // namespace KAV
