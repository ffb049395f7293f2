#pragma once
// Bars whose fill covers a fraction of their width. The bar's one texture holds the
// background in its left half and the fill in its right half.
#include "engine/gui/GuiObject.h"
#include "engine/render/Sprite.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class KC_BASEPROGRESS : public KC_GUI_OBJECT {
public:
    explicit KC_BASEPROGRESS(int id) : KC_GUI_OBJECT(id) {}

    // Re-derives the fill from the progress; calls the full callback once each time
    // the bar becomes full between refreshes.
    virtual void Refresh() = 0;
    // The fraction the fill covers, clamped to 0..1 (NaN reads 0).
    void SetProgress(float value) { progress = value >= 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f); }
    void SetFull(bool value) { full = value; }

    bool full = false;
    float progress = 0.0f;
    KSCallback* fullCallback = nullptr;  // not owned; called with the bar
    bool armed = false;                  // set by a refresh that sees full false
    float width = -1.0f;                 // fixed at the first load
    float height = -1.0f;
};

class KC_GUI_PROGRESS_BAR : public KC_BASEPROGRESS {
public:
    // Id -1, kind 5.
    KC_GUI_PROGRESS_BAR();
    ~KC_GUI_PROGRESS_BAR() override;

    // False without "ID"; otherwise the id, and both sprites read the element.
    bool ReadXml(const pugi::xml_node& element);

    // The background, then the fill.
    void Draw() override;
    // The texture taken; the first time the width becomes half the texture's.
    void LoadResources() override;
    void ReleaseResources() override;
    void ApplyAlpha(float value) override;
    void Refresh() override;

    G_SPRITE background;  // both on the widget's transform
    G_SPRITE fill;
};

}  // namespace KAV
