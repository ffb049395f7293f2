#pragma once
// What the fade bots need of a widget tree. The widget base (KC_GUI_OBJECT) implements
// it with its tree walkers.
namespace KAV {

class KIGuiFadeTarget {
public:
    virtual ~KIGuiFadeTarget() = default;

    // The node's alpha := alpha, SetAlpha on each child, then the node's own ApplyAlpha.
    virtual void SetAlpha(float alpha) = 0;
    // The visible flag of the node and of every descendant.
    virtual void SetVisible(bool visible) = 0;
};

}  // namespace KAV
