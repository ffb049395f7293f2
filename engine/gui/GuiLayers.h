#pragma once
// The container of one widget tree (one per window or grid cell): the root (id 0) and
// the widgets listed by depth, which is the order they are drawn in.
#include <vector>

namespace KAV {

class KC_GUI_OBJECT;
struct KSGuiPair;

class KCGuiLayers {
public:
    // A new root with id 0, no depth lists, no last hit.
    KCGuiLayers();
    // Deletes the root and with it the whole tree.
    ~KCGuiLayers();
    KCGuiLayers(const KCGuiLayers&) = delete;
    KCGuiLayers& operator=(const KCGuiLayers&) = delete;

    // Depth 0, then 1, ...: each widget's own Draw in list order, over a copy of the
    // list; a widget that is hidden, or has a hidden ancestor, is skipped.
    void Draw();
    // The root's LoadResources, then LoadTree of each of its children (likewise release).
    void LoadResources();
    void ReleaseResources();
    // Appends every descendant of the node to the list of its depth, in pre-order
    // (the root's children are depth 0); called as (-1, root) on emptied lists.
    void BuildDepthLists(int depth, KC_GUI_OBJECT* node);
    // Empties the lists and builds them again from the root.
    void RebuildDepthLists();
    // Reorders each depth list so that widgets with the same texture (null counts as
    // one) stand together; the order between depths stays.
    void GroupByTexture();
    // Destroys the container and its tree (it must have been made with new).
    void Delete();

    KSGuiPair* lastHit = nullptr;  // the owner's last dispatch result; not owned
    KC_GUI_OBJECT* root = nullptr;  // owned
    std::vector<std::vector<KC_GUI_OBJECT*>> depthLists;  // not owning
};

}  // namespace KAV
