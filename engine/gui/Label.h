#pragma once
// The label of every window: a wide text drawn with a bitmap font the label owns,
// placed on the widget's transform. Its text is usually a string-table key that the
// window replaces by the localised text when it loads.
#include <string>

#include "engine/gui/GuiObject.h"
#include "engine/render/Font.h"

namespace KAV {

class KC_GUI_WLABEL : public KC_GUI_OBJECT {
public:
    KC_GUI_WLABEL(int id, const std::string& fontName, const std::string& fontTextureName,
                  const std::wstring& text);
    ~KC_GUI_WLABEL() override;

    // The UTF-8 text as wide text; the font's buffers are sized for its byte length.
    void SetText(const std::string& utf8);

    // The text printed literally at the widget's position ("%" prints as itself).
    void Draw() override;
    // The first time: the font XML found by name and read (one reference held only
    // while reading) and the texture acquired; a missing or broken XML leaves the label
    // unloaded, drawing nothing and holding no texture. Later: only the texture again.
    void LoadResources() override;
    // Gives the texture back; the glyphs stay.
    void ReleaseResources() override;
    // The text colour's alpha byte; red, green and blue stay.
    void ApplyAlpha(float value) override;

    std::wstring text;
    KCFont font;  // font.color and font.alignment are the text colour and anchor
    std::string fontName;
    std::string fontTextureName;
    unsigned lineHeightOverride = 0;  // 0: the font's own line height
    bool loaded = false;
};

}  // namespace KAV
