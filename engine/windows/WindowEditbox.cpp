/*
 * Runs a one-line text prompt. Showing it empties the box and disables OK, each mouse release
 * checks the text again, and a click on OK or cancel hands the text to the result callback and
 * hides the window. The widgets are looked up by id and kind when the GUI is loaded; one that
 * doesn't fit leaves a null pointer, which the later methods test before use.
 */
#include "engine/windows/WindowEditbox.h"

#include <pugixml.hpp>

#include "engine/gui/Button5.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/Label.h"
#include "engine/gui/LineBox.h"
#include "engine/runtime/TextConvert.h"
#include "engine/windows/WindowManager.h"

namespace KAV {

const wchar_t KCWindow_Editbox::kForbidden[] = L" \\*/.-+=_?&^!@#$%(){}[]|><,`~;:";

KCWindow_Editbox::~KCWindow_Editbox() = default;

void KCWindow_Editbox::OnGuiLoaded(const pugi::xml_node&) {
    KC_GUI_OBJECT* root = gui->root;
    KC_GUI_OBJECT* widget = root->FindChildById(2);
    lineBox = widget != nullptr && widget->kind == GK_LINEBOX ? static_cast<KC_GUI_LINEBOX*>(widget) : nullptr;
    widget = root->FindChildById(3);
    okButton = widget != nullptr && widget->kind == GK_BUTTON5 ? static_cast<KC_GUI_BUTTON5*>(widget) : nullptr;
    widget = root->FindChildById(5);
    errorLabel = widget != nullptr && widget->kind == GK_WLABEL ? static_cast<KC_GUI_WLABEL*>(widget) : nullptr;
    if (lineBox != nullptr) {
        lineBox->noClickFocus = true;
        lineBox->forbidden = kForbidden;
    }
}

void KCWindow_Editbox::LoadSettings(const pugi::xml_node& settings) {
    if (pugi::xml_attribute a = settings.attribute("text_color")) textColor = HexToUInt(a.value());
    if (pugi::xml_attribute a = settings.attribute("text_color_error")) errorTextColor = HexToUInt(a.value());
}

void KCWindow_Editbox::OnShowBegin() {
    if (lineBox == nullptr) return;
    lineBox->textColor = textColor;
    lineBox->SetText(L"");
    // The box was emptied just above, so this disables OK without showing the error label.
    SetValid(false);
}

void KCWindow_Editbox::OnShown() {
    if (lineBox != nullptr) lineBox->SetFocused(true);
}

void KCWindow_Editbox::KeepFocus() {
    // Skipped while the window is closed or in transition, so a pointer event during a slide
    // doesn't focus the box.
    if (lineBox != nullptr && opened && !inTransition) lineBox->SetFocused(true);
}

KSWindowPress KCWindow_Editbox::OnMouseDown(int button) {
    const KSWindowPress press = KCWindow::OnMouseDown(button);
    KeepFocus();
    return press;
}

KSGuiPair* KCWindow_Editbox::OnMouseMove() {
    KSGuiPair* hit = KCWindow::OnMouseMove();
    KeepFocus();
    return hit;
}

KSGuiPair* KCWindow_Editbox::OnMouseUp(int button) {
    KSGuiPair* hit = KCWindow::OnMouseUp(button);
    KeepFocus();
    if (lineBox == nullptr) return hit;
    const std::wstring text = lineBox->GetText();
    // An empty text is refused without asking the validator, and the text colour stays as it was.
    if (text.empty()) {
        SetValid(false);
    } else if (validator.function != nullptr) {
        const bool valid = validator.function(validator.user, text);
        SetValid(valid);
        lineBox->textColor = valid ? textColor : errorTextColor;
    } else {
        SetValid(true);
    }
    return hit;
}

void KCWindow_Editbox::SetValid(bool valid) {
    if (okButton == nullptr) return;
    // Hidden first in both cases and shown again at the end only if needed, so an error from an
    // earlier check doesn't linger once the text is accepted or emptied.
    if (errorLabel != nullptr) errorLabel->SetVisible(false);
    if (valid) {
        okButton->SetState(BS_NORMAL);
        return;
    }
    okButton->SetState(BS_DISABLED);
    if (errorLabel != nullptr && lineBox != nullptr && !lineBox->GetText().empty()) errorLabel->SetVisible(true);
}

void KCWindow_Editbox::OnClick(int id) {
    if (id != 3 && id != 4) return;
    const int ok = id == 3 ? 1 : 0;
    // Cancel passes the text too, with ok 0, so the receiver has to test ok before using it.
    if (result.function != nullptr) result.function(result.user, ok, lineBox != nullptr ? lineBox->GetText() : L"");
    KCWindow* open = manager != nullptr ? manager->FindOpenWindow(name) : (opened ? this : nullptr);
    if (open != nullptr) open->Hide(false);
}

}  // namespace KAV
