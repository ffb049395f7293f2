/*
 * Collects the null-checked paths from the configuration's context to the game, windows and
 * player, plus helpers for sounds and grid cards. The screen cover is the stateful part:
 * CoverScreenThen parks one callback in gPendingCover and hooks the cover's shown event, OnCovered
 * takes it out and runs it, and UncoverScreen drops it. Card helpers find widgets through ids
 * stored as card properties.
 */
#include "game/screens/ScreenKit.h"

#include <utility>

#include "engine/data/Pages.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Label.h"
#include "engine/windows/Window.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/GamePlayer.h"

using namespace KAV;

gcContext* ScreenContext() { return gcConfig::Instance().GetContext(); }

gcGame* ScreenGame() {
    gcContext* context = ScreenContext();
    return context != nullptr ? context->game : nullptr;
}

KCWindowManager* ScreenWindows() {
    gcContext* context = ScreenContext();
    return context != nullptr ? &context->windows : nullptr;
}

gcPlayer* ScreenPlayer() {
    gcContext* context = ScreenContext();
    if (context == nullptr) return nullptr;
    return dynamic_cast<gcPlayer*>(context->players.currentPlayer);
}

bool IsWindowOpen(const std::string& name) {
    KCWindowManager* windows = ScreenWindows();
    return windows != nullptr && windows->FindOpenWindow(name) != nullptr;
}

KCWindow* OpenWindow(const std::string& name, bool instant) {
    KCWindowManager* windows = ScreenWindows();
    return windows != nullptr ? windows->Open(name, instant) : nullptr;
}

namespace {

// The one screen change waiting for the cover; a later one replaces it, as a second hook would.
struct PendingCover {
    uintptr_t user = 0;
    void (*then)(uintptr_t user) = nullptr;
} gPendingCover;

// The cover's shown hook: cleared first, so a later show of the cover calls nothing stale.
void OnCovered(uintptr_t windows) {
    // Emptied before the callback runs, so the callback may itself call CoverScreenThen and its
    // new request is not wiped afterwards.
    const PendingCover pending = std::exchange(gPendingCover, {});
    if (KCWindow* fade = reinterpret_cast<KCWindowManager*>(windows)->FindWindow("Fade_Transition")) fade->shown = {};
    if (pending.then != nullptr) pending.then(pending.user);
}

}  // namespace

void CoverScreenThen(KCWindowManager* windows, uintptr_t user, void (*then)(uintptr_t user)) {
    KCWindow* fade = windows != nullptr ? windows->FindWindow("Fade_Transition") : nullptr;
    // Covering means open, done with its transition and not on its way out. A cover still fading
    // in fails this test and takes the waiting path below.
    const bool covering = fade != nullptr && fade->opened && !fade->inTransition && !fade->IsHiding();
    if (fade == nullptr || covering) {
        // An older request is dropped here too, otherwise it could still fire after this newer
        // screen change.
        if (fade != nullptr) fade->shown = {};
        gPendingCover = {};
        then(user);
        return;
    }
    // Callback and hook are both in place before Open, since a show that ends at once would call
    // the hook from inside it.
    gPendingCover = {user, then};
    fade->shown = {reinterpret_cast<uintptr_t>(windows), &OnCovered};
    windows->Open("Fade_Transition");
}

void UncoverScreen(KCWindowManager* windows) {
    KCWindow* fade = windows != nullptr ? windows->FindWindow("Fade_Transition") : nullptr;
    if (fade == nullptr) return;
    // The pending callback is discarded only while the hook is OnCovered; the hook itself is
    // cleared whoever set it.
    if (fade->shown.function == &OnCovered) gPendingCover = {};
    fade->shown = {};
    fade->Hide();
}

void HideWindow(const std::string& name, bool instant) {
    KCWindowManager* windows = ScreenWindows();
    if (windows == nullptr) return;
    if (KCWindow* window = windows->FindOpenWindow(name)) window->Hide(instant);
}

void PlayWidgetSound(KCWindow& window, const KSGuiPair* hit) {
    // Clicks are skipped because their sound has been played; no hit or no sound function means
    // silence.
    if (hit == nullptr || hit->event == GE_CLICK || window.sound.function == nullptr) return;
    const std::string name = window.GetSoundName(hit->id);
    if (!name.empty()) window.sound.function(window.sound.user, name);
}

void PlayCardSound(KCWindow& window) {
    const std::string name = window.GetSoundName(kCardSoundId);
    if (!name.empty() && window.sound.function != nullptr) window.sound.function(window.sound.user, name);
}

bool EditionFlag(const std::string& key) {
    return gcConfig::Instance().editionSettings.GetBool(key);
}

bool IsTouchEdition() { return gcConfig::Instance().IsTouchPlatform(); }

// Walks the cards once in list order, remembering the one before. With open, open, closed, closed,
// the third card lights the marker of the second and the fourth changes nothing, as firstClosed is
// false by then.
void RefreshCardMarks(KCPages& pages, void (*each)(KCPagesItem& card, bool open)) {
    KCPagesItem* previous = nullptr;
    bool firstClosed = true;
    for (KCPagesItem* card : pages.items) {
        const bool open = card->GetProperty("is_open").GetBool();
        if (!open && firstClosed && previous != nullptr) {
            if (KC_GUI_OBJECT* marker = CardWidget(*previous, "gui_active")) marker->SetVisible(true);
            firstClosed = false;
        }
        // Covers a closed first card, which has no previous one: without this, a later open card
        // followed by a closed one would get the marker.
        if (!open) firstClosed = false;
        if (KC_GUI_OBJECT* widget = CardWidget(*card, "gui_open")) widget->SetVisible(open);
        if (KC_GUI_OBJECT* widget = CardWidget(*card, "gui_close")) widget->SetVisible(!open);
        // Each card's own marker is hidden first; only the next card in the walk can show it
        // again.
        if (KC_GUI_OBJECT* marker = CardWidget(*card, "gui_active")) marker->SetVisible(false);
        if (each != nullptr) each(*card, open);
        previous = card;
    }
}

KC_GUI_OBJECT* CardWidget(KCPagesItem& card, const std::string& property, int offset) {
    if (card.gui == nullptr || card.gui->root == nullptr) return nullptr;
    const KCProperty& id = card.GetProperty(property);
    if (id.text.empty()) return nullptr;
    // The offset is added to the stored id, so one property can address a run of widgets: id 10
    // with offset 2 finds widget 12.
    return card.gui->root->FindChildById(id.GetInt() + offset);
}

void SetCardLabel(KCPagesItem& card, const std::string& property, const std::string& utf8) {
    KC_GUI_OBJECT* widget = CardWidget(card, property);
    if (widget != nullptr && widget->kind == GK_WLABEL) static_cast<KC_GUI_WLABEL*>(widget)->SetText(utf8);
}
