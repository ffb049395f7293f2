/*
 * Asks a question and reports the answer: a click on an answer control runs the two callbacks and
 * then hides the window, while the text is formatted into a label that was looked up when the GUI
 * was loaded.
 */
#include "engine/windows/WindowConfirm.h"

#include "engine/gui/GuiLayers.h"
#include "engine/gui/Label.h"
#include "engine/runtime/TextConvert.h"
#include "engine/windows/WindowManager.h"

namespace KAV {

KCWindow_Confirm::~KCWindow_Confirm() = default;

void KCWindow_Confirm::OnGuiLoaded(const pugi::xml_node&) {
    KC_GUI_OBJECT* widget = gui->root->FindChildById(2);
    textLabel = widget != nullptr && widget->kind == GK_WLABEL ? static_cast<KC_GUI_WLABEL*>(widget) : nullptr;
}

void KCWindow_Confirm::OnClick(int id) {
    bool yes = false;
    int value = 0;
    switch (id) {
        case 3: yes = true, value = 1; break;
        case 4: value = -1; break;
        case 5: value = 0; break;
        default: return;
    }
    if (answer.function != nullptr) answer.function(answer.user, yes);
    if (result.function != nullptr) result.function(result.user, value);
    // Looked up only after the callbacks, which may have changed what is open.
    KCWindow* open = manager != nullptr ? manager->FindOpenWindow(name) : (opened ? this : nullptr);
    if (open != nullptr) open->Hide(false);
}

void KCWindow_Confirm::SetTextArgs(const KSFormatArg* args, std::size_t count) {
    if (textLabel == nullptr) return;
    // Taken before the label is overwritten below: "%d left" with 3 shows "3 left", and the
    // template keeps its %d.
    if (textTemplate.empty()) textTemplate = textLabel->text;
    wchar_t buffer[kMaxText + 1] = {};
    SPrintfArgsW(buffer, kMaxText + 1, textTemplate.c_str(), args, count);
    textLabel->SetText(WideToUtf8(buffer));
}

KCWindow* CreateWindow_Confirm() { return new KCWindow_Confirm(); }

}  // namespace KAV
