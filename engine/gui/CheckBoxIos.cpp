/*
 * Flips a two-position switch on a press and lets a move bot carry the knob across. OnMouseDown
 * and SetChecked both go through Change, which refuses while a glide is running. The idle flag is
 * that lock: Change clears it when a glide starts and OnGlideEnd sets it again. Update has to keep
 * running for the glide to finish and the switch to accept another change.
 */
#include "engine/gui/CheckBoxIos.h"

#include "engine/gui/HitZone.h"
#include "engine/gui/WidgetConventions.h"
#include "engine/objects/MoveBot.h"
#include "engine/render/Quad.h"
#include "engine/runtime/Input.h"

namespace KAV {

KC_GUI_CHECKBOX_IOS::KC_GUI_CHECKBOX_IOS(int id, const std::string& trackTextureName,
                                         const std::string& knobTextureName)
    : KC_GUI_CHECKBOX_INTERFACE(id), trackTextureName(trackTextureName), knobTextureName(knobTextureName) {
    kind = GK_CHECKBOX_IOS;
}

KC_GUI_CHECKBOX_IOS::~KC_GUI_CHECKBOX_IOS() {
    // The glide points at the knob's transform: it goes first.
    bots.DeleteAll();
    delete knob;
    delete track;
    delete zone;
}

KSGuiPair* KC_GUI_CHECKBOX_IOS::Update() {
    bots.Update();
    return nullptr;
}

void KC_GUI_CHECKBOX_IOS::Draw() {
    if (!created) return;
    DrawGuiQuad(track);
    DrawGuiQuad(knob);
}

KSGuiPair* KC_GUI_CHECKBOX_IOS::OnMouseDown() {
    if (zone == nullptr || gMousePosition == nullptr) return nullptr;
    pair.event = GE_NONE;
    if (!zone->Contains(float(gMousePosition->x), float(gMousePosition->y))) return nullptr;
    // Only a change is a click: a window acting on it must see the switch moved.
    if (!Change(!checked, false)) return nullptr;
    pair.event = GE_CLICK;
    return &pair;
}

// The result is dropped: a change made by code raises no click, unlike a press.
void KC_GUI_CHECKBOX_IOS::SetChecked(bool value, bool instant) { Change(value, instant); }

bool KC_GUI_CHECKBOX_IOS::Change(bool value, bool instant) {
    // A second press 0.1 s into the 0.3 s glide ends here with false, so the knob never has two
    // glides pulling at it.
    if (knob == nullptr || value == checked || !idle) return false;
    // The value changes before the knob arrives, so IsChecked gives the new answer during the
    // glide.
    checked = value;
    const KS_VECTOR3 target = checked ? KS_VECTOR3{checkedX, checkedY, checkedZ}
                                      : KS_VECTOR3{uncheckedX, uncheckedY, uncheckedZ};
    KS_TRANSFORM3* knobPlace = knob->transform;
    if (instant) {
        idle = true;
        knobPlace->posX = target.x;
        knobPlace->posY = target.y;
        knobPlace->posZ = target.z;
        return true;
    }
    idle = false;
    const KS_VECTOR3 from{knobPlace->posX, knobPlace->posY, knobPlace->posZ};
    auto* glide = new KCBot_Move(knobPlace, from, target, kGlideTime, 0.0f);
    // The end callback carries this object as its argument, which OnGlideEnd casts back; the bot
    // must therefore not outlive the switch.
    glide->finishCallback = KSBotCallback{this, &KC_GUI_CHECKBOX_IOS::OnGlideEnd};
    bots.Add(glide);
    return true;
}

void KC_GUI_CHECKBOX_IOS::OnGlideEnd(void* self) { static_cast<KC_GUI_CHECKBOX_IOS*>(self)->idle = true; }

void KC_GUI_CHECKBOX_IOS::LoadResources() {
    if (created) {
        ReacquireQuadTexture(track, trackTextureName);
        ReacquireQuadTexture(knob, knobTextureName);
        return;
    }
    track = new KC_QUAD(AcquireGuiTexture(trackTextureName), transform);
    knob = new KC_QUAD(AcquireGuiTexture(knobTextureName), nullptr);
    // With this parent the knob's positions are relative to the widget, so it travels along when
    // the widget moves.
    knob->transform->parent = transform;
    zone = new KSHitZone{HZ_RECTANGLE, track->QuadWidth(), track->QuadHeight(), transform};
    // The knob stops with its edge on the track's end: a track of 100 and a knob of 40 give 50 -
    // 20 = 30, so checked is -30 and unchecked is 30.
    const float a = track->QuadWidth() / 2.0f - knob->QuadWidth() / 2.0f;
    uncheckedX = a;
    checkedX = -a;
    checked = true;
    // The knob is placed directly, because Change would refuse a value equal to the current one.
    knob->transform->posX = checkedX;
    knob->transform->posY = checkedY;
    knob->transform->posZ = checkedZ;
    track->SetHotSpot(0.0f, 0.0f, HS_MID);
    knob->SetHotSpot(0.0f, 0.0f, HS_MID);
    created = true;
}

void KC_GUI_CHECKBOX_IOS::ReleaseResources() {
    ReleaseQuadTexture(track);
    ReleaseQuadTexture(knob);
}

void KC_GUI_CHECKBOX_IOS::ApplyAlpha(float value) {
    // Both quads are made in the same call, so testing the track covers the knob too.
    if (track == nullptr) return;
    ApplyQuadAlpha(track, value);
    ApplyQuadAlpha(knob, value);
}

}  // namespace KAV
