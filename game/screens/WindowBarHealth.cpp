/*
 * Shows the player's life count and countdown in two labels and runs a short-lived note on clicks.
 * Loading the gui finds the labels and saves the text for full lives; ShowLives then rewrites both
 * labels on each show and from the timer in OnUpdate. The note's shown hook carries this bar's
 * address, so it is cleared when it fires and also in the destructor.
 */
#include "game/screens/WindowBarHealth.h"

#include "engine/data/StringTable.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Label.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/WideFormat.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/GamePlayer.h"
#include "game/screens/ScreenKit.h"

using namespace KAV;

namespace {

KC_GUI_WLABEL* LabelOf(KCGuiLayers* gui, int id) {
    if (gui == nullptr || gui->root == nullptr) return nullptr;
    KC_GUI_OBJECT* widget = gui->root->FindChildById(id);
    return widget != nullptr && widget->kind == GK_WLABEL ? static_cast<KC_GUI_WLABEL*>(widget) : nullptr;
}

}  // namespace

gcWindow_BarHealth::~gcWindow_BarHealth() {
    // A note still shown when the bar goes must not call back into it.
    if (manager == nullptr) return;
    KCWindow* note = manager->FindWindow("FeedBack_Heart");
    // The hook is compared with this bar first, so one set by somebody else stays.
    if (note != nullptr && note->shown.user == reinterpret_cast<uintptr_t>(this)) note->shown = {};
}

void gcWindow_BarHealth::OnGuiLoaded(const pugi::xml_node&) {
    livesLabel = LabelOf(gui, 1);
    countdownLabel = LabelOf(gui, 2);
    if (countdownLabel == nullptr) return;
    // The authored text doubles as the string-table key. It must be read now, because ShowLives
    // overwrites the label with times.
    const std::string key = WideToUtf8(countdownLabel->text);
    const gcContext* context = ScreenContext();
    fullText = Utf8ToWide(context != nullptr ? context->strings.Find(key) : key);
}

void gcWindow_BarHealth::OnShowBegin() { ShowLives(); }

void gcWindow_BarHealth::OnUpdate() {
    elapsed += gFrameDelta;
    if (elapsed < 1.0f) return;
    // Restarting from zero drops the remainder, so a long frame causes one refresh and not several
    // to catch up.
    elapsed = 0.0f;
    ShowLives();
}

void gcWindow_BarHealth::ShowLives() {
    const gcPlayer* player = ScreenPlayer();
    if (player == nullptr) return;
    if (livesLabel != nullptr) livesLabel->SetText(IntToString(player->health.count));
    if (countdownLabel == nullptr) return;
    const double countdown = player->health.countdown;
    // A countdown of zero or less means no life is being waited for, and the saved text takes the
    // place of the time.
    countdownLabel->SetText(WideToUtf8(countdown <= 0.0 ? fullText : FormatTime(float(countdown))));
}

void gcWindow_BarHealth::OnClick(int) {
    if (manager == nullptr) return;
    KCWindow* note = manager->FindWindow("FeedBack_Heart");
    if (note == nullptr) return;
    // Set before the open: a momentary show ends inside it.
    note->shown = {reinterpret_cast<uintptr_t>(this), &gcWindow_BarHealth::OnFeedbackShown};
    manager->Open("FeedBack_Heart");
}

void gcWindow_BarHealth::OnFeedbackShown(uintptr_t user) {
    auto* bar = reinterpret_cast<gcWindow_BarHealth*>(user);
    if (bar->manager == nullptr) return;
    KCWindow* note = bar->manager->FindWindow("FeedBack_Heart");
    if (note == nullptr) return;
    // Cleared before hiding, so a later show of the note by other code does not call this bar.
    note->shown = {};
    // Hide is called only on a note the manager still lists as open.
    if (bar->manager->FindOpenWindow("FeedBack_Heart") != nullptr) note->Hide();
}
