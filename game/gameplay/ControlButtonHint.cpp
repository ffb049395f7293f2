/*
 * Runs the hint button: a counter that shows the number of hints left, an animation that fades
 * with it, and a click that spends a hint through the scene's action. Slides and fades are bots
 * advanced by Update, so the action is called from the end of the slide and not from the click.
 * Load has to come before LoadResources, which works out the hidden position from the shown one
 * and the counter's height.
 */
#include "game/gameplay/ControlButtonHint.h"

#include <pugixml.hpp>

#include <algorithm>

#include "engine/objects/TweenColor.h"
#include "engine/objects/TweenMove.h"
#include "engine/render/Render.h"
#include "engine/sound/SoundLibrary.h"
#include "game/gameplay/WholeNumbers.h"

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kClearWhite = 0x00FFFFFFu;
constexpr float kFrameShare = 1.0f / float(gcControl_ButtonHint::kCounterColumns);

}  // namespace

gcControl_ButtonHint::gcControl_ButtonHint(void* scene, gcHintAction action, KAV::KCSoundLibrary* sounds)
    : gcControl_Base("hint"), scene(scene), action(action), sounds(sounds) {
    // The callback carries a plain integer, so the control's address travels in it and
    // OnSlideOutDone casts it back.
    slideOutDone.user = reinterpret_cast<uintptr_t>(this);
    slideOutDone.function = &gcControl_ButtonHint::OnSlideOutDone;
    counter.transform->parent = &transform;
    animation.transform->parent = &transform;
}

gcControl_ButtonHint::~gcControl_ButtonHint() {
    // The slides point at the counter and the animation.
    bots.DeleteAll();
}

bool gcControl_ButtonHint::Load() {
    pugi::xml_document* document = AcquireControlXml("hint_button");
    const pugi::xml_node root = document->document_element();
    LoadBackground(root);
    speed = gcControlXml::ReadSeconds(root, "speed", 1.0f);
    animation.LoadXml(root.child("hint"));
    animation.transform->parent = &transform;
    if (const pugi::xml_node node = root.child("button_sprite")) {
        counter.LoadXml(node);
        counter.transform->parent = &transform;
        int readRows = 1;
        // Kept at 1 or more because the texture height is divided by it.
        rows = gcWholeNumbers::ReadInt(node.attribute("rows").value(), readRows) && readRows >= 1 ? readRows : 1;
        hasCounter = true;
    }
    // Both places start out equal; LoadResources moves hiddenY once the height is known. hiddenX
    // stays, so the slide is vertical.
    shownX = hiddenX = counter.transform->posX;
    shownY = hiddenY = counter.transform->posY;
    ReleaseControlXml(document);
    return true;
}

void gcControl_ButtonHint::LoadResources() {
    // Repeated from the base, whose early return would not stop the two acquires below.
    if (resourcesLoaded) return;
    gcControl_Base::LoadResources();
    animation.AcquireTexture();
    counter.AcquireTexture();
    if (counter.HasRealTexture()) {
        const KAV::KSTextureRecord* picture = counter.texture;
        // Too narrow for five frames: read as one row rather than smearing rows into it.
        if (picture->width < kCounterColumns) rows = 1;
        // One frame's size: a 500 x 200 picture with 2 rows gives 100 x 100.
        counter.SetSize(float(picture->width) * kFrameShare, float(picture->height) / float(rows));
    }
    counter.SetHotSpotCode(KAV::HS_MID);
    // Has to follow SetSize, since it uses the new height.
    hiddenY = shownY + counter.height;
    ShowFrame();
    if (count == 0)
        SlideOut(false);
    else
        SlideIn();
}

void gcControl_ButtonHint::ReleaseResources() {
    gcControl_Base::ReleaseResources();
    animation.ReleaseTexture();
    counter.ReleaseTexture();
}

void gcControl_ButtonHint::Draw() {
    if (!visible || count <= 0) return;
    gcControl_Base::Draw();
    animation.Draw();
    counter.Draw();
}

int gcControl_ButtonHint::Update() {
    bots.Update();
    return 0;
}

int gcControl_ButtonHint::MouseDown(int button) {
    // Blocked is set as the slide out begins, so a second click during it is not taken.
    if (blocked || count <= 0 || button != 1 || !counter.IsCursorInside()) return 0;
    if (sounds != nullptr) sounds->PlaySound("hint");
    SlideOut(true);
    return kHandled;
}

void gcControl_ButtonHint::SetCount(int n) {
    // The frame changes before the slide, so the counter comes in with the new number.
    count = n;
    ShowFrame();
    if (n > 0)
        SlideIn();
    else
        SlideOut(false);
}

int gcControl_ButtonHint::FrameFor(int n) const {
    // Counts past the sheet show its last frame: with 2 rows of 5, a count of 12 shows frame 9.
    const int last = kCounterColumns * std::max(rows, 1) - 1;
    return std::clamp(n, 0, last);
}

void gcControl_ButtonHint::ShowFrame() {
    // With 2 rows of 5, frame 7 is column 2 of row 1: left 0.4, top 0.5, right 0.6, bottom 1.
    const int frame = FrameFor(count);
    const float left = float(frame % kCounterColumns) * kFrameShare;
    const float rowShare = 1.0f / float(std::max(rows, 1));
    const float top = float(frame / kCounterColumns) * rowShare;
    counter.SetQuadUV(left, top, left + kFrameShare, top + rowShare);
}

void gcControl_ButtonHint::SlideIn() {
    bots.Add(KAV::NewBotColor(&animation, speed, kOpaqueWhite, 0.0f));
    bots.Add(new KAV::KC_BOT_MOVE(speed, 0.0f, counter.transform, shownX, shownY, counter.transform->posZ, 0.0f));
}

void gcControl_ButtonHint::SlideOut(bool withAction) {
    // With the action, OnSlideOutDone lifts this block. Without it the block stays until another
    // SetBlocked(false), such as the one at level start.
    SetBlocked(true);
    bots.Add(KAV::NewBotColor(&animation, speed, kClearWhite, 0.0f));
    auto* move = new KAV::KC_BOT_MOVE(speed, 0.0f, counter.transform, hiddenX, hiddenY, counter.transform->posZ, 0.0f);
    if (withAction) move->finish.callback = slideOutDone;
    bots.Add(move);
}

int gcControl_ButtonHint::OnSlideOutDone(intptr_t control) {
    auto* self = reinterpret_cast<gcControl_ButtonHint*>(control);
    // The action runs before the block is lifted, so a block set during it does not last. If it
    // brings the count to 0, MouseDown still refuses clicks by the count.
    if (self->action != nullptr) self->action(self->scene);
    self->SetBlocked(false);
    return 0;
}
