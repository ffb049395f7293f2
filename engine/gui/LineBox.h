#pragma once
// The one-line text entry (player names): takes typed characters under its limits
// (characters, pixels, forbidden characters, the width of its input area), moves a
// blinking caret with the arrow keys and raises GE_CHANGED for what it inserts.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/gui/GuiObject.h"
#include "engine/runtime/Transform.h"

namespace KAV {

class KCGuiFont;
class KC_QUAD;
struct KSHitZone;

class KC_GUI_LINEBOX : public KC_GUI_OBJECT {
public:
    KC_GUI_LINEBOX(int id, const std::string& boxTextureName, const std::string& fontTextureName,
                   const std::string& fontName);
    ~KC_GUI_LINEBOX() override;

    // Taken only within the maximum length, the input area's width and the maximum
    // pixel width; the caret goes to 0. Before the first load the text is kept and
    // tried once the visuals exist.
    void SetText(const std::wstring& value);
    std::wstring GetText() const { return text; }
    // Left (0, 3, 6), centre (1, 4, 7) or right (2, 5, 8) in the input area; codes
    // above 8 do nothing. Before the first load the code is kept for then.
    void SetAlignment(int code);
    // The margins between the box and its input area.
    void SetInputArea(float left, float top, float right, float bottom);

    // Blinks the caret while focused (shown at once on gaining the focus), hides it
    // otherwise.
    KSGuiPair* Update() override;
    // The box, the text and the caret; the text colour is applied at every draw.
    void Draw() override;
    // A left click focuses by the input area (7) unless clicks do not focus; while
    // focused, Backspace (8), Left (37), Right (39) and Delete (46) edit, and any other
    // press types what it typed (10 when anything went in).
    KSGuiPair* OnMouseDown() override;
    // With keeps focus set: focused, and 11 on every move.
    KSGuiPair* OnMouseMove() override;
    void LoadResources() override;
    void ReleaseResources() override;
    void ApplyAlpha(float value) override;

    float marginLeft = 4.0f;
    float marginTop = 4.0f;
    float marginRight = 4.0f;
    float marginBottom = 4.0f;
    int letterSpacing = 0;  // copied into the font when it is made
    std::wstring text;
    std::wstring forbidden;
    KSHitZone* inputArea = nullptr;  // owned with its transform; null until the first load
    KCGuiFont* font = nullptr;       // null until the first load
    KC_QUAD* boxQuad = nullptr;      // owned, on the widget's transform
    std::string boxTextureName;
    std::string fontTextureName;
    std::string fontName;  // an XML resource whose "font" child is the font element
    uint32_t textColor = 0xFFFFFFFF;
    KS_TRANSFORM3 textTransform;  // parent: the input area's transform
    int alignment = 3;
    int caret = 0;  // the index the caret stands before
    uint32_t maxLength = 0xFFFFFFFF;
    int maxPixelWidth = 2147483647;
    bool caretVisible = true;
    bool keepsFocus = false;
    bool noClickFocus = false;
    float blinkTime = 0.5f;
    float blinkCountdown = 0.5f;
    bool ownsFont = true;
    bool created = false;

private:
    // One typed character under every limit; true when it went in.
    bool Insert(wchar_t c, int code);
    void CreateVisuals(KSTextureRecord* boxTexture, KSTextureRecord* fontTexture);
    float AreaWidth() const;

    std::optional<std::wstring> pendingText_;
    int pendingAlignment_ = -1;
    bool wasFocused_ = false;
};

}  // namespace KAV
