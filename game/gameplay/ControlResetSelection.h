#pragma once
// The reset-selection button: armed (mid colour) by the first cell of a selection,
// focused (end colour) while the pointer is on it, and a release there cancels the
// selection. Released on it without a selection, it shows the feedback window briefly.
#include "engine/objects/BotList.h"
#include "engine/render/Animation.h"
#include "game/gameplay/Control.h"
#include "game/gameplay/Element.h"

namespace KAV {
class KCWindowManager;
}

class gcControl_ButtonResetSelection : public gcControl_Base {
public:
    // The window shown on a release without a selection.
    static constexpr const char* kFeedbackWindow = "GP_FeedBack_Reset";
    // The event the delegates hear on a reset.
    static constexpr int kResetEvent = 4;

    // The window manager, when given, outlives the button.
    explicit gcControl_ButtonResetSelection(KAV::KCWindowManager* windows = nullptr);
    ~gcControl_ButtonResetSelection() override;

    // "background", "TRANSFORM", "time", the three colours and the "sprite" animation
    // (unusable without it). True.
    bool Load() override;
    // The background once, then the animation in its begin colour.
    void LoadResources() override;
    void ReleaseResources() override;
    // Usable and visible: background, animation.
    void Draw() override;
    int Update() override;
    // Armed: focused while the pointer is inside the animation, edges included.
    int MouseMove() override;
    // Armed and focused: Reset, handled. Not armed and inside: the feedback window.
    int ButtonUp(int button) override;
    // "reset_selection::focus::v" and "reset_selection::reset"; the rest as the base.
    void OnCommand(const std::vector<std::string>& words) override;
    // A level (re)started has no selection: an armed or focused button goes back to idle,
    // with no event, so its next release shows the feedback again.
    void OnLevelStarted() override;
    // Does nothing: the button takes commands as words only.
    void ExecuteCommand(const std::string& text) override;

    // Fades to the mid colour and arms.
    void Arm();
    // A change fades to the end (focused) or mid colour.
    void SetFocus(bool value);
    // Event 4 to every delegate, back to the begin colour, idle.
    void Reset();
    // Hides the open feedback window and clears its shown callback; 0 when it is not open.
    int CloseFeedback();
    bool IsCursorInside() const;

    bool usable = true;
    bool armed = false;
    bool focused = false;
    KAV::G_ANIMATION animation;
    float time = 0.0f;
    uint32_t beginColor = 0xFFFFFFFFu;
    uint32_t midColor = 0xFFFFFFFFu;
    uint32_t endColor = 0xFFFFFFFFu;
    KAV::KCBotList bots;
    KAV::KCWindowManager* windows = nullptr;  // not owned

private:
    void Fade(uint32_t color);
    static void HandleFirstCell(void* control, gcElement* cell, GEElement::Type type);
    static void OnFeedbackShown(uintptr_t control);
};
