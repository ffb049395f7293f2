#pragma once
// The fill/cross tool switch: a small widget tree whose widget of id 0 is the check box
// (checked is the fill tool). It changes on the press and starts every level on fill.
#include <memory>

#include "game/gameplay/Control.h"

namespace KAV {
class KCGuiLayers;
class KCStringTable;
class KC_GUI_CHECKBOX_INTERFACE;
}

class gcControl_CheckMode : public gcControl_Base {
public:
    // Labels are localised from the table when one is given.
    explicit gcControl_CheckMode(const KAV::KCStringTable* strings = nullptr);
    ~gcControl_CheckMode() override;

    // Once: every element child of the root becomes a widget of the tree, labels are
    // localised, the widget of id 0 is taken as the check box when it is one. A second
    // call answers false and changes nothing.
    bool Load() override;
    // The tree by depth.
    void Draw() override;
    // The tree's update walk; 0.
    int Update() override;
    // The press down the tree; on the widget of id 0 every delegate hears 0 and the
    // answer is handled. Nothing while blocked.
    int MouseDown(int button) override;
    void LoadResources() override;
    void ReleaseResources() override;
    // "check_mode::tool::v" sets the tool; the rest as the base.
    void OnCommand(const std::vector<std::string>& words) override;
    // Does nothing: the switch takes commands as words only.
    void ExecuteCommand(const std::string& text) override;
    // Checked at once (fill), then event 0.
    void OnLevelStarted() override;

    // The check box set, animated, then event 0; nothing without a check box.
    void SetTool(bool fill);
    // The check box's state; true (fill) without one.
    bool IsFillMode() const;

    std::unique_ptr<KAV::KCGuiLayers> layers;
    KAV::KC_GUI_CHECKBOX_INTERFACE* checkBox = nullptr;  // in the tree
    bool built = false;
    bool treeLoaded = false;
    const KAV::KCStringTable* strings = nullptr;
};
