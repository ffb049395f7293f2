/*
 * Shows progress by drawing a background and, over it, a fill cut to a fraction of the width. Both
 * sprites read the same XML element and share the widget's transform, so they move together.
 * Refresh must run after a change of progress or full, since the setters only store values.
 */
#include "engine/gui/ProgressBar.h"

#include <pugixml.hpp>

#include "engine/gui/WidgetConventions.h"
#include "engine/runtime/TextConvert.h"

namespace KAV {

KC_GUI_PROGRESS_BAR::KC_GUI_PROGRESS_BAR() : KC_BASEPROGRESS(-1) {
    kind = GK_PROGRESS_BAR;
    background.SetTransform(transform);
    fill.SetTransform(transform);
}

KC_GUI_PROGRESS_BAR::~KC_GUI_PROGRESS_BAR() = default;

bool KC_GUI_PROGRESS_BAR::ReadXml(const pugi::xml_node& element) {
    const pugi::xml_attribute id = element.attribute("ID");
    if (!id) return false;
    pair.id = ReadInt(id.value());
    background.LoadXml(element);
    fill.LoadXml(element);
    return true;
}

void KC_GUI_PROGRESS_BAR::Draw() {
    background.Draw();
    fill.Draw();
}

void KC_GUI_PROGRESS_BAR::LoadResources() {
    background.AcquireTexture();
    fill.AcquireTexture();
    // -1 marks a bar never loaded, so later loads keep the first size.
    if (width == -1.0f) {
        width = background.width / 2.0f;
        height = background.height;
    }
    background.SetSize(width, height);
    background.SetQuadUV(0.0f, 0.0f, 0.5f, 1.0f);
    Refresh();
}

void KC_GUI_PROGRESS_BAR::Refresh() {
    fill.SetSize(progress * width, height);
    // Shows the same fraction of the fill picture as of the width: progress 0.25 on a 100 wide bar
    // gives 25 wide and 0.5 to 0.625 across the texture.
    fill.SetQuadUV(0.5f, 0.0f, 0.5f + progress * 0.5f, 1.0f);
    // From the background's left edge (the background is centred on the position).
    fill.hotSpot = HS_ML;
    fill.SetHotSpot(width / 2.0f, 0.0f, HS_ML);
    // The full flag decides, not progress. A bar already full at its first refresh does not call
    // back, as nothing has armed it.
    if (!full) {
        armed = true;
    } else if (armed) {
        armed = false;
        CallWidgetCallback(fullCallback, this);
    }
}

void KC_GUI_PROGRESS_BAR::ReleaseResources() {
    background.ReleaseTexture();
    fill.ReleaseTexture();
}

void KC_GUI_PROGRESS_BAR::ApplyAlpha(float value) {
    ApplyQuadAlpha(&background, value);
    ApplyQuadAlpha(&fill, value);
}

}  // namespace KAV
