#pragma once
// The sliding on/off switch: a track and a knob that glides from one end to the other
// in 0.3 s. A new switch is checked, with the knob at the track's left end.
#include <string>

#include "engine/gui/CheckBox.h"
#include "engine/objects/BotList.h"

namespace KAV {

class KC_QUAD;
struct KSHitZone;

class KC_GUI_CHECKBOX_IOS : public KC_GUI_CHECKBOX_INTERFACE {
public:
    static constexpr float kGlideTime = 0.3f;

    // Kind 16, checked; nothing to draw or hit until the first LoadResources.
    KC_GUI_CHECKBOX_IOS(int id, const std::string& trackTextureName, const std::string& knobTextureName);
    ~KC_GUI_CHECKBOX_IOS() override;

    // Runs the knob's glide; null.
    KSGuiPair* Update() override;
    // Track, then knob; nothing before the first load.
    void Draw() override;
    // Any press or key with the pointer over the track toggles the switch at once and
    // raises a click (8); a press refused (the knob still moving) raises nothing.
    KSGuiPair* OnMouseDown() override;
    // First call: both quads (centred), the zone over the track and the two knob
    // positions +-a, a = half the track width less half the knob width. Later calls
    // take the textures again only after a release.
    void LoadResources() override;
    void ReleaseResources() override;
    void ApplyAlpha(float value) override;

    bool IsChecked() override { return checked; }
    // Ignored before the first load, when nothing changes, or while the knob moves.
    // Otherwise the knob goes to -a (checked) or +a, at once or gliding.
    void SetChecked(bool checked, bool instant) override;

    KSHitZone* zone = nullptr;  // owned
    bool idle = true;
    bool checked = true;
    float checkedX = 0.0f, checkedY = 0.0f, checkedZ = 0.0f;  // knob, relative to the track
    float uncheckedX = 0.0f, uncheckedY = 0.0f, uncheckedZ = 0.0f;
    KC_QUAD* track = nullptr;  // owned; on the widget's transform
    KC_QUAD* knob = nullptr;   // owned, with its own transform under the widget's
    std::string trackTextureName;
    std::string knobTextureName;
    KCBotList bots;  // the knob's glide
    bool created = false;

private:
    // True when the switch changed.
    bool Change(bool value, bool instant);
    static void OnGlideEnd(void* self);
};

}  // namespace KAV
