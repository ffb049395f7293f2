#pragma once
// The stock one-line entry: line box (2), OK (3), cancel (4), error label (5). The text
// is checked on every release (typed keys end with one): empty or rejected texts
// disable OK, and a rejected non-empty text shows the error label and colour.
#include <cstdint>
#include <string>

#include "engine/windows/Window.h"

namespace KAV {

class KC_GUI_BUTTON5;
class KC_GUI_LINEBOX;
class KC_GUI_WLABEL;

class KCWindow_Editbox : public KCWindow {
public:
    using ResultFunction = void (*)(uintptr_t user, int ok, const std::wstring& text);
    using ValidatorFunction = bool (*)(uintptr_t user, const std::wstring& text);
    // Space \ * / . - + = _ ? & ^ ! @ # $ % ( ) { } [ ] | > < , ` ~ ; :
    static const wchar_t kForbidden[];

    ~KCWindow_Editbox() override;
    KSWindowPress OnMouseDown(int button) override;
    KSGuiPair* OnMouseUp(int button) override;
    KSGuiPair* OnMouseMove() override;
    void OnGuiLoaded(const pugi::xml_node& gui) override;
    // "text_color" and "text_color_error", hexadecimal ARGB.
    void LoadSettings(const pugi::xml_node& settings) override;
    void OnShowBegin() override;
    void OnShown() override;
    void OnClick(int id) override;
    // OK normal (valid) or disabled; the error label only for a non-empty invalid text.
    void SetValid(bool valid);

    KC_GUI_LINEBOX* lineBox = nullptr;  // not owned
    KC_GUI_BUTTON5* okButton = nullptr;
    KC_GUI_WLABEL* errorLabel = nullptr;
    uint32_t textColor = 0xFFFFFFFF;
    uint32_t errorTextColor = 0xFFFF0000;
    KSWindowHook<ResultFunction> result;
    KSWindowHook<ValidatorFunction> validator;

private:
    // A press elsewhere in the window takes the focus; typing must still reach the box.
    void KeepFocus();
};

}  // namespace KAV
