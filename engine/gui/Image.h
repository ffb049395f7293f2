#pragma once
// A picture or sprite-sheet animation placed in a widget tree. It raises no events.
// Its animation does not play until a bot or game code starts it.
#include <string>

#include "engine/gui/GuiObject.h"
#include "engine/runtime/Records.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class G_ANIMATION;

class KC_GUI_IMAGE : public KC_GUI_OBJECT {
public:
    // Id from "ID"; the animation reads the element, then "HOT_SPOT" (when present)
    // anchors it.
    explicit KC_GUI_IMAGE(const pugi::xml_node& element);
    ~KC_GUI_IMAGE() override;

    // A loaded image swaps its texture for the named one; an unloaded one only takes
    // the name.
    void SetFile(const std::string& textureName);
    // Every vertex takes the colour; its alpha is multiplied by the widget's own alpha
    // (the window's fade). Kept across texture loads and swaps.
    void SetColor(const KS_COLORf& value);

    KSGuiPair* Update() override;
    void Draw() override;
    KSGuiPair* OnMouseUp() override { return Raised(); }
    KSGuiPair* OnMouseDown() override { return Raised(); }
    float GetWidth() override;
    float GetHeight() override;
    KSTextureRecord* GetTexture() override;
    void LoadResources() override;
    void ReleaseResources() override;
    void ApplyAlpha(float value) override;

    G_ANIMATION* animation = nullptr;  // owned; on the widget's transform
    KS_COLORf color{1.0f, 1.0f, 1.0f, 1.0f};

private:
    // The colour, its alpha times `fade`, into every vertex.
    void ApplyColor(float fade);
};

}  // namespace KAV
