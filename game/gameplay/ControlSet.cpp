/*
 * Owns the five level controls in a map and passes each call on to them. The map is sorted by key,
 * so the key values decide who is asked first: a press or release stops at the first control that
 * claims it, while updates, moves and commands reach all of them. Drawing uses a separate fixed
 * order. The hint count is pushed from here to both the hint and the store button, which keeps the
 * two in step.
 */
#include "game/gameplay/ControlSet.h"

#include <cstdio>

#include "engine/runtime/TextConvert.h"
#include "game/gameplay/ControlButtonHint.h"
#include "game/gameplay/ControlButtonPause.h"
#include "game/gameplay/ControlButtonStore.h"
#include "game/gameplay/ControlCheckMode.h"
#include "game/gameplay/ControlResetSelection.h"

gcControlSet::gcControlSet(void* scene, gcHintAction action, KAV::KCWindowManager* windows,
                           KAV::KCSoundLibrary* sounds, const KAV::KCStringTable* strings) {
    // Each key must get exactly this class, because the accessors below cast by key without a
    // check. All five are made here, so their at() calls find an entry.
    controls[CHECK_MODE] = new gcControl_CheckMode(strings);
    controls[HINT] = new gcControl_ButtonHint(scene, action, sounds);
    controls[PAUSE] = new gcControl_ButtonPause(windows);
    controls[STORE] = new gcControl_ButtonStore(windows);
    controls[RESET_SELECTION] = new gcControl_ButtonResetSelection(windows);
}

gcControlSet::~gcControlSet() {
    for (auto& [key, control] : controls) delete control;
}

void gcControlSet::AddDelegate(gcControl_Delegate* delegate) {
    for (auto& [key, control] : controls) control->AddDelegate(delegate);
}

bool gcControlSet::LoadAll() {
    for (auto& [key, control] : controls) {
        if (!control->Load()) {
            std::string left;
            // Starts just after the failed key. If pause (2) fails, the line lists "store" and
            // "reset_selection".
            for (auto later = controls.upper_bound(key); later != controls.end(); ++later)
                left += " " + later->second->name;
            std::fprintf(stderr, "in-level controls: \"%s\" did not load; not loaded:%s\n", control->name.c_str(),
                         left.empty() ? " none" : left.c_str());
            return false;
        }
    }
    return true;
}

void gcControlSet::LoadResourcesAll() {
    for (auto& [key, control] : controls) control->LoadResources();
}

void gcControlSet::ReleaseResourcesAll() {
    for (auto& [key, control] : controls) control->ReleaseResources();
}

int gcControlSet::UpdateAll() {
    int answer = 0;
    for (auto& [key, control] : controls) {
        const int result = control->Update();
        // Keeps the first non-zero answer but does not stop, since the controls advance their
        // slides and fades in Update.
        if (answer == 0) answer = result;
    }
    return answer;
}

int gcControlSet::MouseDownAll(int button) {
    for (auto& [key, control] : controls) {
        // Controls with higher keys do not hear a press that is claimed here.
        if (const int result = control->MouseDown(button)) return result;
    }
    return 0;
}

int gcControlSet::ButtonUpAll(int button) {
    for (auto& [key, control] : controls) {
        if (const int result = control->ButtonUp(button)) return result;
    }
    return 0;
}

void gcControlSet::MouseMoveAll() {
    for (auto& [key, control] : controls) control->MouseMove();
}

void gcControlSet::CommandAll(const std::vector<std::string>& words) {
    // Protects the read of words[0] below.
    if (words.empty()) return;
    if (words[0] == "is_block") {
        // "is_block" without a value counts as false and unblocks.
        const bool value = words.size() >= 2 && KAV::StringToBool(words[1]);
        // The flag is set directly, and the words are not passed to OnCommand. The pause button
        // gets it too, but its handlers do not test it.
        for (auto& [key, control] : controls) control->SetBlocked(value);
        return;
    }
    for (auto& [key, control] : controls) control->OnCommand(words);
}

bool gcControlSet::IsFillMode() const { return CheckMode()->IsFillMode(); }

void gcControlSet::SetHintCount(int n) {
    Hint()->SetCount(n);
    gcControl_ButtonStore* store = Store();
    // Stored apart from the slide because the store's Draw and Active read it: 3 hides the button
    // and turns its input off, 0 brings both back.
    store->count = n;
    if (n == 0)
        store->SlideIn();
    else
        store->SlideOut();
}

void gcControlSet::DrawAll() {
    // Pause comes last and so lies over the others where they overlap.
    for (int key : {HINT, STORE, RESET_SELECTION, CHECK_MODE, PAUSE}) controls.at(key)->Draw();
}

gcControl_CheckMode* gcControlSet::CheckMode() const {
    return static_cast<gcControl_CheckMode*>(controls.at(CHECK_MODE));
}
gcControl_ButtonHint* gcControlSet::Hint() const { return static_cast<gcControl_ButtonHint*>(controls.at(HINT)); }
gcControl_ButtonPause* gcControlSet::Pause() const {
    return static_cast<gcControl_ButtonPause*>(controls.at(PAUSE));
}
gcControl_ButtonStore* gcControlSet::Store() const {
    return static_cast<gcControl_ButtonStore*>(controls.at(STORE));
}
gcControl_ButtonResetSelection* gcControlSet::ResetSelection() const {
    return static_cast<gcControl_ButtonResetSelection*>(controls.at(RESET_SELECTION));
}
