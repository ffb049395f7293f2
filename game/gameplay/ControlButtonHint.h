#pragma once
// The hint button: an animation with a counter of the hints left below it. A press plays
// "hint", slides the button out, and the hint is used when the slide ends; it slides in
// again while hints are left.
#include <memory>

#include "engine/objects/BotList.h"
#include "engine/render/Animation.h"
#include "engine/runtime/Callback.h"
#include "game/gameplay/Control.h"

namespace KAV {
class KCSoundLibrary;
}

class gcControl_ButtonHint : public gcControl_Base {
public:
    // Frames across the counter picture; "rows" rows of them (1 by default).
    static constexpr int kCounterColumns = 5;

    gcControl_ButtonHint(void* scene, gcHintAction action, KAV::KCSoundLibrary* sounds = nullptr);
    ~gcControl_ButtonHint() override;

    // The root's "background", "TRANSFORM", "speed", the "hint" animation and the
    // "button_sprite" counter (with its "rows"); the counter's place is both the shown
    // and the hidden one. True.
    bool Load() override;
    // Once: the pictures; the counter cut to one frame and centred, its hidden place its
    // height lower; then in (hints left) or out (none).
    void LoadResources() override;
    void ReleaseResources() override;
    // While visible and hints are left: background, animation, counter.
    void Draw() override;
    // The slides; 0.
    int Update() override;
    // A left press on the counter with hints left and not blocked: "hint", the slide out
    // with the action; handled.
    int MouseDown(int button) override;

    // The counter shows frame n (clamped to the frames there are), then in or out.
    void SetCount(int n);
    // The frame shown for n hints: column n mod 5, row n div 5; below 0 reads 0, past the
    // last frame the last frame.
    int FrameFor(int n) const;
    // The animation fades in and the counter moves to its shown place over speed seconds.
    void SlideIn();
    // Blocked; the animation fades out and the counter moves to its hidden place; with
    // the action, the move's end uses the hint and unblocks.
    void SlideOut(bool withAction);

    void* scene = nullptr;
    gcHintAction action = nullptr;
    KAV::KSCallback slideOutDone;
    int count = 0;
    float speed = 1.0f;
    float shownX = 0.0f, shownY = 0.0f;
    float hiddenX = 0.0f, hiddenY = 0.0f;
    KAV::G_SPRITE counter;
    KAV::G_ANIMATION animation;
    KAV::KCBotList bots;
    KAV::KCSoundLibrary* sounds = nullptr;  // not owned
    int rows = 1;
    bool hasCounter = false;

private:
    static int OnSlideOutDone(intptr_t control);
    void ShowFrame();
};
