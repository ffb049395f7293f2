/*
 * Keeps one widget tree and, beside it, flat lists of the same widgets by depth, so that drawing
 * goes level by level instead of branch by branch. RebuildDepthLists fills the lists from the root
 * and GroupByTexture then reorders them, so a rebuild undoes the grouping. The lists hold plain
 * pointers into the tree and must be rebuilt after widgets are added or deleted, before the next
 * Draw.
 */
#include "engine/gui/GuiLayers.h"

#include <utility>

#include "engine/gui/GuiObject.h"

namespace KAV {

KCGuiLayers::KCGuiLayers() : root(new KC_GUI_OBJECT(0)) {}

KCGuiLayers::~KCGuiLayers() {
    depthLists.clear();
    lastHit = nullptr;
    delete root;
}

void KCGuiLayers::Draw() {
    for (std::size_t d = 0; d < depthLists.size(); ++d) {
        // A copy: a widget's Draw may rebuild the lists.
        const std::vector<KC_GUI_OBJECT*> snapshot = depthLists[d];
        // A hidden container hides what it holds, whatever the widgets' own flags say
        // (XML hides a container before its children exist).
        for (KC_GUI_OBJECT* widget : snapshot)
            if (widget->IsShown()) widget->Draw();
    }
}

void KCGuiLayers::LoadResources() {
    root->LoadResources();
    for (KC_GUI_OBJECT* child : root->children) child->LoadTree();
}

void KCGuiLayers::ReleaseResources() {
    root->ReleaseResources();
    for (KC_GUI_OBJECT* child : root->children) child->ReleaseTree();
}

void KCGuiLayers::BuildDepthLists(int depth, KC_GUI_OBJECT* node) {
    if (node == nullptr || depth < -1 || node->children.empty()) return;
    // Depth -1 stands for the root itself, so its children land in list 0.
    const std::size_t level = std::size_t(depth + 1);
    if (depthLists.size() <= level) depthLists.resize(level + 1);
    for (KC_GUI_OBJECT* child : node->children) {
        depthLists[level].push_back(child);
        BuildDepthLists(depth + 1, child);
    }
}

void KCGuiLayers::RebuildDepthLists() {
    depthLists.clear();
    BuildDepthLists(-1, root);
}

void KCGuiLayers::GroupByTexture() {
    for (std::vector<KC_GUI_OBJECT*>& list : depthLists) {
        std::size_t i = 0;
        // Entries before i are already grouped; each pass swaps the widgets that share list[j]'s
        // texture up to i. Textures A, B, C, A become A, A, C, B, so the drawing order inside one
        // depth can change.
        for (std::size_t j = 0; j < list.size(); ++j) {
            KSTextureRecord* texture = list[j]->GetTexture();
            for (std::size_t k = i; k < list.size(); ++k) {
                if (list[k]->GetTexture() == texture) {
                    std::swap(list[i], list[k]);
                    ++i;
                }
            }
        }
    }
}

void KCGuiLayers::Delete() { delete this; }

}  // namespace KAV
