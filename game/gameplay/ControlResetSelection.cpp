/*
 * Drives a button through three states, idle, armed and focused, each shown by a colour that a bot
 * fades the animation to. The first-cell message arms it, pointer moves set the focus, and a
 * focused release sends the reset event and returns it to idle. An idle release opens the feedback
 * window instead, whose shown callback closes it again. Without a loaded sprite, usable is false
 * and the state changes do nothing.
 */
#include "game/gameplay/ControlResetSelection.h"

#include <pugixml.hpp>

#include "engine/objects/MessageIds.h"
#include "engine/objects/TweenColor.h"
#include "engine/runtime/TextConvert.h"
#include "engine/windows/WindowManager.h"

gcControl_ButtonResetSelection::gcControl_ButtonResetSelection(KAV::KCWindowManager* windows)
    : gcControl_Base("reset_selection"), windows(windows) {
    AddHandler(KAV::MSG_SELECTION_FIRST_CELL, this, &gcControl_ButtonResetSelection::HandleFirstCell);
    animation.transform->parent = &transform;
}

gcControl_ButtonResetSelection::~gcControl_ButtonResetSelection() {
    // The fades point at the animation.
    bots.DeleteAll();
    // A feedback window still showing must not call back into a control that is gone.
    if (windows != nullptr) {
        if (KAV::KCWindow* window = windows->FindWindow(kFeedbackWindow)) {
            // The window is shared by name, so the callback is cleared only when it carries this
            // control's address; one set by someone else stays.
            if (window->shown.user == reinterpret_cast<uintptr_t>(this)) window->shown = {};
        }
    }
}

void gcControl_ButtonResetSelection::HandleFirstCell(void* control, gcElement*, GEElement::Type) {
    static_cast<gcControl_ButtonResetSelection*>(control)->Arm();
}

bool gcControl_ButtonResetSelection::Load() {
    pugi::xml_document* document = AcquireControlXml("reset_selection");
    const pugi::xml_node root = document->document_element();
    LoadBackground(root);
    time = gcControlXml::ReadSeconds(root, "time", 0.0f);
    beginColor = gcControlXml::ReadColor(root, "begin_color");
    midColor = gcControlXml::ReadColor(root, "mid_color");
    endColor = gcControlXml::ReadColor(root, "end_color");
    usable = animation.LoadXml(root.child("sprite"));
    // Set again after the sprite is read, so the animation follows this control's transform
    // whatever the load did to it.
    animation.transform->parent = &transform;
    ReleaseControlXml(document);
    return true;
}

void gcControl_ButtonResetSelection::LoadResources() {
    gcControl_Base::LoadResources();
    animation.AcquireTexture();
    animation.SetColor(beginColor);
}

void gcControl_ButtonResetSelection::ReleaseResources() {
    gcControl_Base::ReleaseResources();
    animation.ReleaseTexture();
}

void gcControl_ButtonResetSelection::Draw() {
    if (!usable || !visible) return;
    gcControl_Base::Draw();
    animation.Draw();
}

int gcControl_ButtonResetSelection::Update() {
    if (usable) bots.Update();
    return 0;
}

bool gcControl_ButtonResetSelection::IsCursorInside() const { return animation.IsCursorInside(); }

int gcControl_ButtonResetSelection::MouseMove() {
    // Focus is taken on a move only, so a button armed under a resting pointer gains it at the
    // next move.
    if (usable && !blocked && armed) SetFocus(IsCursorInside());
    return 0;
}

int gcControl_ButtonResetSelection::ButtonUp(int) {
    if (!usable || blocked) return 0;
    if (!armed) {
        if (IsCursorInside() && windows != nullptr) {
            PlayClick();
            if (KAV::KCWindow* window = windows->Open(kFeedbackWindow))
                window->shown = {reinterpret_cast<uintptr_t>(this), &gcControl_ButtonResetSelection::OnFeedbackShown};
        }
        // Opening the feedback window still answers 0, so the release is not claimed.
        return 0;
    }
    // Armed but with the pointer elsewhere: the selection is left alone.
    if (!focused) return 0;
    PlayClick();
    Reset();
    return kHandled;
}

void gcControl_ButtonResetSelection::OnCommand(const std::vector<std::string>& words) {
    if (usable && words.size() >= 2 && words[0] == name) {
        // "focus" without a value falls through to the base.
        if (words[1] == "focus" && words.size() >= 3) {
            SetFocus(KAV::StringToBool(words[2]));
            return;
        }
        if (words[1] == "reset") {
            Reset();
            return;
        }
    }
    gcControl_Base::OnCommand(words);
}

void gcControl_ButtonResetSelection::ExecuteCommand(const std::string&) {}

void gcControl_ButtonResetSelection::OnLevelStarted() {
    // An idle button already has the begin colour as its target, so no fade is added.
    if (!usable || (!armed && !focused)) return;
    Fade(beginColor);
    armed = false;
    focused = false;
}

void gcControl_ButtonResetSelection::Arm() {
    if (!usable) return;
    Fade(midColor);
    armed = true;
}

void gcControl_ButtonResetSelection::SetFocus(bool value) {
    // Pointer moves call this again and again; returning on an unchanged value keeps each from
    // adding another fade.
    if (!usable || value == focused) return;
    Fade(value ? endColor : midColor);
    focused = value;
}

void gcControl_ButtonResetSelection::Reset() {
    if (!usable) return;
    // Delegates hear the event while armed and focused are still set. The flags are cleared
    // afterwards, so the button ends idle even if a delegate arms it during the call.
    SendEvent(kResetEvent);
    Fade(beginColor);
    armed = false;
    focused = false;
}

int gcControl_ButtonResetSelection::CloseFeedback() {
    KAV::KCWindow* window = windows != nullptr ? windows->FindOpenWindow(kFeedbackWindow) : nullptr;
    if (window == nullptr) return 0;
    window->Hide();
    // Clearing the callback keeps a later opening by other code from being closed at once.
    window->shown = {};
    return 1;
}

void gcControl_ButtonResetSelection::OnFeedbackShown(uintptr_t control) {
    // The callback carries the control as an integer, which is why the destructor has to detach
    // it.
    reinterpret_cast<gcControl_ButtonResetSelection*>(control)->CloseFeedback();
}

void gcControl_ButtonResetSelection::Fade(uint32_t color) { bots.Add(KAV::NewBotColor(&animation, time, color, 0.0f)); }
