#pragma once
// A track with a runner the player drags; the value is the runner's fraction of the
// distance its centre can travel. The track texture holds the empty track in its left
// half and the filled one in its right half.
#include <string>

#include "engine/gui/GuiObject.h"

namespace KAV {

class KC_QUAD;
struct KSHitZone;

class KC_GUI_SIMPLE_SLIDER : public KC_GUI_OBJECT {
public:
    KC_GUI_SIMPLE_SLIDER(int id, const std::string& trackTextureName, const std::string& runnerTextureName);
    ~KC_GUI_SIMPLE_SLIDER() override;

    // The runner's centre to screen x, clamped to the track; the value follows,
    // rounded to the pixel. A runner as wide as its track has value 0, centred.
    void SetRunnerX(int x);
    void SetValue(float v);
    float GetValue() const { return value; }

    // Empty track, filled part up to the runner's centre, runner.
    void Draw() override;
    // Any release ends a drag: click (8).
    KSGuiPair* OnMouseUp() override;
    // A press on the runner starts a drag: press (7).
    KSGuiPair* OnMouseDown() override;
    // While dragging the runner follows the pointer: drag (9).
    KSGuiPair* OnMouseMove() override;
    void LoadResources() override;
    void ReleaseResources() override;
    void ApplyAlpha(float value) override;

    std::string trackTextureName;
    std::string runnerTextureName;
    float runnerWidth = 0.0f;
    float runnerHeight = 0.0f;
    float trackWidth = 0.0f;  // half the track texture
    float trackHeight = 0.0f;
    KC_QUAD* track = nullptr;   // owned, its own transform under the widget's
    KC_QUAD* runner = nullptr;  // owned, its own transform under the track's
    KSHitZone* zone = nullptr;  // owned, the runner's rectangle
    float length = 0.0f;        // track width - runner width
    float value = 0.0f;
    bool dragging = false;

private:
    void Destroy();
    void SetTrackPart(float from, float to);
};

}  // namespace KAV
