#pragma once
// The widget base and node of every widget tree: owns its children and its transform,
// carries the visible, enabled and focused flags, an alpha, four callbacks, and the
// id/event pair that input handling answers with. The walkers deliver input, updates,
// drawing, visibility, alpha, focus and resource loading through a subtree.
#include <vector>

#include "engine/objects/GuiFadeTarget.h"
#include "engine/runtime/Callback.h"
#include "engine/runtime/Transform.h"

namespace KAV {

struct KSTextureRecord;

// Widget kinds (the kind field). Only labels are told apart by it (localisation).
enum GuiKind : int {
    GK_PLAIN = 0,  // a container's root, page numbers, simple sliders
    GK_BUTTON5 = 1,
    GK_CHECKBOX5 = 2,
    GK_LINEBOX = 4,
    GK_PROGRESS_BAR = 5,
    GK_PANEL = 7,
    GK_IMAGE = 9,
    GK_SLIDER13 = 11,
    GK_WLABEL = 13,
    GK_LISTBOX = 14,
    GK_PANEL9 = 15,
    GK_CHECKBOX_IOS = 16,
};

// What an input handler or update raised (the event field). Windows act on GE_CLICK.
enum GuiEvent : int {
    GE_NONE = 0,
    GE_FOCUS = 2,  // raised by nothing; it only moves the focus like 7, 8 and 11
    GE_ENTER = 3,
    GE_LEAVE = 4,
    GE_PRESS = 7,
    GE_CLICK = 8,
    GE_DRAG = 9,
    GE_CHANGED = 10,
    GE_KEEP_FOCUS = 11,
};

// True for the codes that move the focus inside a tree: 2, 7, 8 and 11.
bool MovesFocus(int event);

// The answer of a handler: the widget's id and the event it raised. Handlers return
// the address of their widget's own pair, or null when nothing was raised.
struct KSGuiPair {
    int id = 0;
    int event = GE_NONE;
};

class KC_GUI_OBJECT : public KIGuiFadeTarget {
public:
    explicit KC_GUI_OBJECT(int id);
    // Deletes the children (front to back), the transform and the four callback records.
    ~KC_GUI_OBJECT() override;
    KC_GUI_OBJECT(const KC_GUI_OBJECT&) = delete;
    KC_GUI_OBJECT& operator=(const KC_GUI_OBJECT&) = delete;

    // ---- Operations each widget class may replace (base behaviour in the comments) ----

    // One update step; null.
    virtual KSGuiPair* Update();
    // Nothing.
    virtual void Draw();
    // A button or key was released / pressed, the pointer moved: null. Handlers read
    // the input themselves.
    virtual KSGuiPair* OnMouseUp();
    virtual KSGuiPair* OnMouseDown();
    virtual KSGuiPair* OnMouseMove();
    // 0, 0, null (the texture only groups draws).
    virtual float GetWidth();
    virtual float GetHeight();
    virtual KSTextureRecord* GetTexture();
    // The transform's position.
    virtual void SetPosition(float x, float y, float z);
    // Nothing.
    virtual void SetSize(int width, int height);
    // enabled := value, then SetEnabled on every child (each applies its own rule).
    virtual void SetEnabled(bool value);
    // Nothing.
    virtual void LoadResources();
    virtual void ReleaseResources();
    // Nothing: widgets write the alpha byte into the vertices they draw.
    virtual void ApplyAlpha(float value);

    // ---- Tree walkers ----

    // Deliver one release, press, move or update step to the subtree: a disabled node
    // answers null, and so does a hidden one to the three input walks. The first
    // child answer wins; codes 2, 7, 8 and 11 focus this node and unfocus the other
    // children's subtrees (the update walk only those before the answering child).
    // Without a child answer, the node's own handler answers.
    KSGuiPair* DispatchMouseUp();
    KSGuiPair* DispatchMouseDown();
    // Also copies the input's mouse position into mouseX and mouseY first.
    KSGuiPair* DispatchMouseMove();
    KSGuiPair* DispatchUpdate();

    // A visible node's Draw, then DrawTree of each child; nothing below a hidden node.
    void DrawTree();
    // Visible, and so is every ancestor: what is drawn and what the hover re-test sees.
    bool IsShown() const;
    // The flag on the node and every descendant.
    void SetVisible(bool value) override;
    // alpha on the node, SetAlpha on each child, then the node's own ApplyAlpha.
    void SetAlpha(float value) override;
    // The flag on the node and every descendant.
    void SetFocused(bool value);
    // The first descendant in pre-order with that id (the node itself is not tested).
    KC_GUI_OBJECT* FindChildById(int id) const;
    // LoadResources (ReleaseResources) of the node, then of each child's subtree.
    void LoadTree();
    void ReleaseTree();

    // Appends the child (now owned): its parent becomes this node and its transform's
    // parent this node's transform. A null child is ignored.
    void AddChild(KC_GUI_OBJECT* child);
    // Installs a callback record (now owned) in one of the four slots; the record it
    // replaces is deleted.
    static void ReplaceCallback(KSCallback*& slot, KSCallback* record);

    // The pair with an event raised, or null for GE_NONE.
    KSGuiPair* Raised() { return pair.event != GE_NONE ? &pair : nullptr; }
    int Id() const { return pair.id; }

    KSGuiPair pair;                          // id and the last event raised
    KC_GUI_OBJECT* parent = nullptr;         // not owned
    std::vector<KC_GUI_OBJECT*> children;    // owned, order of attachment
    KSCallback* enterCallback = nullptr;     // owned
    KSCallback* leaveCallback = nullptr;     // owned
    KSCallback* pressCallback = nullptr;     // owned
    KSCallback* clickCallback = nullptr;     // owned
    int kind = GK_PLAIN;
    bool visible = true;
    bool enabled = true;
    bool focused = false;
    KS_TRANSFORM3* transform = nullptr;      // owned; scale 1, the rest zero
    float mouseX = 0.0f;                     // copied by the last move walk that got here
    float mouseY = 0.0f;
    float alpha = 1.0f;

private:
    using Walk = KSGuiPair* (KC_GUI_OBJECT::*)();
    KSGuiPair* Dispatch(Walk childWalk, Walk ownHandler, bool unfocusLaterChildren);
};

}  // namespace KAV
