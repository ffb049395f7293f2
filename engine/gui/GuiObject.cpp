/*
 * Gives every widget its default behaviour and carries events, updates and state changes through a
 * subtree. Input and update walks go down through Dispatch, which asks the children before the
 * node itself, and the first raised pair travels back up unchanged to the caller. On that way up
 * each ancestor adjusts the focus among its children. Flag setters, drawing and resource loading
 * visit the whole subtree instead and give no answer. Ownership follows the children lists, so
 * deleting a node deletes all below it.
 */
#include "engine/gui/GuiObject.h"

#include "engine/runtime/Input.h"

namespace KAV {

bool MovesFocus(int event) {
    return event == GE_FOCUS || event == GE_PRESS || event == GE_CLICK || event == GE_KEEP_FOCUS;
}

KC_GUI_OBJECT::KC_GUI_OBJECT(int id) : transform(new KS_TRANSFORM3()) { pair.id = id; }

KC_GUI_OBJECT::~KC_GUI_OBJECT() {
    // Children first: their transforms point at ours.
    for (KC_GUI_OBJECT* child : children) delete child;
    children.clear();
    delete transform;
    delete enterCallback;
    delete leaveCallback;
    delete pressCallback;
    delete clickCallback;
}

// ----------------------------------------------------------------------------
// Base operations

KSGuiPair* KC_GUI_OBJECT::Update() { return nullptr; }
void KC_GUI_OBJECT::Draw() {}
KSGuiPair* KC_GUI_OBJECT::OnMouseUp() { return nullptr; }
KSGuiPair* KC_GUI_OBJECT::OnMouseDown() { return nullptr; }
KSGuiPair* KC_GUI_OBJECT::OnMouseMove() { return nullptr; }
float KC_GUI_OBJECT::GetWidth() { return 0.0f; }
float KC_GUI_OBJECT::GetHeight() { return 0.0f; }
KSTextureRecord* KC_GUI_OBJECT::GetTexture() { return nullptr; }

void KC_GUI_OBJECT::SetPosition(float x, float y, float z) {
    transform->posX = x;
    transform->posY = y;
    transform->posZ = z;
}

void KC_GUI_OBJECT::SetSize(int, int) {}

void KC_GUI_OBJECT::SetEnabled(bool value) {
    enabled = value;
    for (KC_GUI_OBJECT* child : children) child->SetEnabled(value);
}

void KC_GUI_OBJECT::LoadResources() {}
void KC_GUI_OBJECT::ReleaseResources() {}
void KC_GUI_OBJECT::ApplyAlpha(float) {}

// ----------------------------------------------------------------------------
// Walkers

KSGuiPair* KC_GUI_OBJECT::Dispatch(Walk childWalk, Walk ownHandler, bool unfocusLaterChildren) {
    // Children are asked in order of attachment, and an answer ends the walk: in an update step
    // the siblings behind it and this node's own Update are then skipped. Only the ancestors of
    // the answering widget become focused here; that widget's own flag is left to its handler.
    for (std::size_t i = 0; i < children.size(); ++i) {
        KSGuiPair* answer = (children[i]->*childWalk)();
        if (answer == nullptr) continue;
        if (MovesFocus(answer->event)) {
            focused = true;
            // With four children and a click from child 1, an input walk unfocuses children 0, 2
            // and 3, while the update walk unfocuses only child 0.
            const std::size_t end = unfocusLaterChildren ? children.size() : i;
            for (std::size_t j = 0; j < end; ++j) {
                if (j != i) children[j]->SetFocused(false);
            }
        }
        return answer;
    }
    return (this->*ownHandler)();
}

KSGuiPair* KC_GUI_OBJECT::DispatchMouseUp() {
    if (!enabled || !visible) return nullptr;
    return Dispatch(&KC_GUI_OBJECT::DispatchMouseUp, &KC_GUI_OBJECT::OnMouseUp, true);
}

KSGuiPair* KC_GUI_OBJECT::DispatchMouseDown() {
    if (!enabled || !visible) return nullptr;
    return Dispatch(&KC_GUI_OBJECT::DispatchMouseDown, &KC_GUI_OBJECT::OnMouseDown, true);
}

KSGuiPair* KC_GUI_OBJECT::DispatchMouseMove() {
    if (!enabled || !visible) return nullptr;
    // Copied before the children are asked, so this node's handler sees the current position;
    // without a mouse position the last values stay.
    if (gMousePosition != nullptr) {
        mouseX = float(gMousePosition->x);
        mouseY = float(gMousePosition->y);
    }
    return Dispatch(&KC_GUI_OBJECT::DispatchMouseMove, &KC_GUI_OBJECT::OnMouseMove, true);
}

KSGuiPair* KC_GUI_OBJECT::DispatchUpdate() {
    // Hidden widgets still update: their animations and timers run on.
    if (!enabled) return nullptr;
    return Dispatch(&KC_GUI_OBJECT::DispatchUpdate, &KC_GUI_OBJECT::Update, false);
}

void KC_GUI_OBJECT::DrawTree() {
    if (!visible) return;
    Draw();
    for (KC_GUI_OBJECT* child : children) child->DrawTree();
}

bool KC_GUI_OBJECT::IsShown() const {
    for (const KC_GUI_OBJECT* node = this; node != nullptr; node = node->parent)
        if (!node->visible) return false;
    return true;
}

void KC_GUI_OBJECT::SetVisible(bool value) {
    visible = value;
    for (KC_GUI_OBJECT* child : children) child->SetVisible(value);
}

void KC_GUI_OBJECT::SetAlpha(float value) {
    alpha = value;
    for (KC_GUI_OBJECT* child : children) child->SetAlpha(value);
    // Runs after the children have their new alpha, so an override may rely on the subtree being
    // up to date.
    ApplyAlpha(value);
}

void KC_GUI_OBJECT::SetFocused(bool value) {
    focused = value;
    for (KC_GUI_OBJECT* child : children) child->SetFocused(value);
}

KC_GUI_OBJECT* KC_GUI_OBJECT::FindChildById(int id) const {
    for (KC_GUI_OBJECT* child : children) {
        if (child->pair.id == id) return child;
        if (KC_GUI_OBJECT* found = child->FindChildById(id)) return found;
    }
    return nullptr;
}

void KC_GUI_OBJECT::LoadTree() {
    LoadResources();
    for (KC_GUI_OBJECT* child : children) child->LoadTree();
}

void KC_GUI_OBJECT::ReleaseTree() {
    ReleaseResources();
    for (KC_GUI_OBJECT* child : children) child->ReleaseTree();
}

void KC_GUI_OBJECT::AddChild(KC_GUI_OBJECT* child) {
    // The child is not taken out of a former parent's list. It must have no other owner, or it
    // would be deleted twice.
    if (child == nullptr) return;
    child->parent = this;
    child->transform->parent = transform;
    children.push_back(child);
}

void KC_GUI_OBJECT::ReplaceCallback(KSCallback*& slot, KSCallback* record) {
    // Installing the record already in the slot must not delete it. A null record simply empties
    // the slot.
    if (slot == record) return;
    delete slot;
    slot = record;
}

}  // namespace KAV
