#pragma once
// The nine-slice frame: corners keep their size, edges and middle tile their textures
// to any size at least the corners'. Always nine quads, centred on the position.
#include <string>

#include "engine/gui/Panel.h"

namespace KAV {

class KC_GUI_PANEL9 : public KC_GUI_PANEL_INPUT {
public:
    static constexpr int kPieces = 9;

    // Kind 15, not movable. Names in reading order: top-left, top, top-right, left,
    // middle, right, bottom-left, bottom, bottom-right.
    KC_GUI_PANEL9(int id, const std::string (&textureNames)[kPieces]);
    ~KC_GUI_PANEL9() override;

    // The nine pieces (nothing before the first load).
    void Draw() override;
    // Raised to the corners' size; before the first load kept for it.
    void SetSize(int w, int h) override;
    // First call: the nine quads, the minimum size from the corners, the zone, Layout.
    // Later calls only swap the textures in.
    void LoadResources() override;
    void ReleaseResources() override;
    void ApplyAlpha(float value) override;
    float GetWidth() override { return width; }
    float GetHeight() override { return height; }

    // Sizes the middle and edges for the current size (their textures cut to the
    // pixel size, so they tile) and places all nine around the position.
    void Layout();

    float width = 0.0f;  // 0: the minimum, taken at the first load
    float height = 0.0f;
    float minWidth = 0.0f;
    float minHeight = 0.0f;
    KC_QUAD* quads[kPieces] = {};  // owned, each on its own transform under the widget's
    std::string textureNames[kPieces];
    bool created = false;

private:
    // The zone's own transform: hot spot at half the size, so the zone covers the
    // frame as drawn, centred on the position.
    KS_TRANSFORM3 zoneTransform_;
    void FitZone();
};

}  // namespace KAV
