#pragma once
// The slider drawn from one texture of thirteen equal frames: arrows 0-5 (minus and
// plus, idle/hovered/pressed), thumb 6-8, left cap 9, track 10 (tiled along its
// length), right cap 11 and the fill 12 from the start of the range to the thumb.
#include <string>

#include "engine/gui/BaseSlider.h"

namespace KAV {

class KC_QUAD;
struct KSTextureRecord;

class KC_GUI_SLIDER13 : public KC_BASESLIDER {
public:
    static constexpr int kFrames = 13;

    // Kind 11. The provisional layout uses a frame of the default texture; the real
    // one is made at the first LoadResources.
    KC_GUI_SLIDER13(int id, const std::string& textureName, float radius, float buttonDistance, float minimum,
                    float maximum, float step, float value, float startX, float startY, float endX, float endY);
    ~KC_GUI_SLIDER13() override;

    // The base handlers; what raised an event also redraws the fill and the frames.
    KSGuiPair* OnMouseUp() override;
    KSGuiPair* OnMouseDown() override;
    KSGuiPair* OnMouseMove() override;
    // Caps, track, fill, arrows, thumb (created only).
    void Draw() override;
    // First call: the geometry from the real frame size and the seven quads. Later
    // calls take the texture again only after a release.
    void LoadResources() override;
    void ReleaseResources() override;
    void ApplyAlpha(float value) override;
    // The base rule, then the fill follows the thumb.
    void SetValue(float v) override;

    // The fill from the start of the thumb's range to the thumb (created only).
    void UpdateFill();

    std::string textureName;
    KSTextureRecord* texture = nullptr;  // the default texture until loaded
    KC_QUAD* minusQuad = nullptr;        // owned; on the part transforms
    KC_QUAD* plusQuad = nullptr;
    KC_QUAD* thumbQuad = nullptr;
    KC_QUAD* leftCapQuad = nullptr;  // owned; own transforms under the widget's
    KC_QUAD* rightCapQuad = nullptr;
    KC_QUAD* trackQuad = nullptr;
    KC_QUAD* fillQuad = nullptr;
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;
    float arrowOffsetX = 0.0f, arrowOffsetY = 0.0f;
    float leftCapX = 0.0f, leftCapY = 0.0f;
    float rightCapX = 0.0f, rightCapY = 0.0f;
    float trackCentreX = 0.0f, trackCentreY = 0.0f;
    float fillAnchorX = 0.0f, fillAnchorY = 0.0f;
    float fillLength = 0.0f;
    float trackLength = 0.0f;
    float angle = 0.0f;  // rotation of the parts; the track and fill are turned by -pi/2 more
    bool created = false;

private:
    void ShowFrames();
    KSGuiPair* AfterInput(KSGuiPair* answer);
};

}  // namespace KAV
