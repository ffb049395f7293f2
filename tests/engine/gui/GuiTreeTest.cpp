// The widget tree's walkers: who is asked, who answers, where the focus goes, and what
// drawing, alpha, visibility, search and loading reach.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/render/Render.h"
#include "engine/runtime/Input.h"
#include "tests/engine/gui/ProbeWidget.h"

namespace KAV::test {
namespace {

// root 0: A 1 { A1 11 { A1a 111 }, A2 12 }, B 2 { B1 21 }, C 3, D 4
class FocusTree {
public:
    // The root is a plain member, while the other eight nodes come from new and are handed to
    // AddChild, so destroying root_ destroys them too and nodes_ only borrows their addresses. The
    // log may be null, for tests that look at flags alone.
    explicit FocusTree(CallLog* log = nullptr) : root_(0, log) {
        // The parent is looked up with at(), which throws for an unknown id, so each call must
        // come after the one that made its parent. Calls for the same parent also fix the order of
        // its children, and the expected walks depend on that order.
        auto add = [&](int parent, int id) {
            auto* widget = new ProbeWidget(id, log);
            Node(parent).AddChild(widget);
            nodes_[id] = widget;
        };
        nodes_[0] = &root_;
        add(0, 1);
        add(1, 11);
        add(11, 111);
        add(1, 12);
        add(0, 2);
        add(2, 21);
        add(0, 3);
        add(0, 4);
    }
    ProbeWidget& Node(int id) { return *nodes_.at(id); }
    ProbeWidget& root() { return root_; }
    // Ids of every focused node.
    std::set<int> Focused() const {
        // Reads the flags straight from the widgets. A set compares by content, so the expected
        // ids can be written without regard to the order of the walk.
        std::set<int> out;
        for (const auto& [id, widget] : nodes_)
            if (widget->focused) out.insert(id);
        return out;
    }
    std::set<int> All() const {
        std::set<int> out;
        for (const auto& [id, widget] : nodes_) out.insert(id);
        return out;
    }

private:
    ProbeWidget root_;
    std::map<int, ProbeWidget*> nodes_;
};

enum class Walk { Down, Up, Move, Update };

KSGuiPair* RunWalk(Walk walk, KC_GUI_OBJECT& node) {
    switch (walk) {
        case Walk::Down: return node.DispatchMouseDown();
        case Walk::Up: return node.DispatchMouseUp();
        case Walk::Move: return node.DispatchMouseMove();
        case Walk::Update: return node.DispatchUpdate();
    }
    // No enumerator gets here; it gives the path after the switch a value to return.
    return nullptr;
}

// Sets the answer for one walk only, so a widget armed for Down stays silent in the other three. A
// widget that is not armed gives no answer, and the walk goes on past it.
void Arm(ProbeWidget& widget, Walk walk, int event) {
    switch (walk) {
        case Walk::Down: widget.downEvent = event; break;
        case Walk::Up: widget.upEvent = event; break;
        case Walk::Move: widget.moveEvent = event; break;
        case Walk::Update: widget.updateEvent = event; break;
    }
}

class GuiTreeTest : public ::testing::Test {
protected:
    KCInput input_;  // the move walk reads the mouse position from it
};

// ----------------------------------------------------------------------------
// Focus

TEST_F(GuiTreeTest, AnswersMoveTheFocusUpTheTreeByTheirCode) {
    struct Case {
        const char* name;
        Walk walk;
        int answering;
        int event;
        bool startFocused;
        std::set<int> expected;
    };
    // The temporary tree is gone after this statement, but All() returns ids by value, so nothing
    // points into it.
    const std::set<int> all = FocusTree().All();
    // With nothing focused, a press answered by 111 sets 0, 1 and 11 but leaves 111 unset, because
    // the answer does not touch the answering node's own flag. With everything focused, an update
    // answered by 3 clears 1 and 2 and all below them, while 4 comes later and stays set, which
    // gives 0, 3 and 4.
    const Case cases[] = {
        // A press deep down focuses the path and unfocuses every other subtree on it;
        // the answering widget keeps its own flag.
        {"press deep, all focused", Walk::Down, 111, GE_PRESS, true, {0, 1, 11, 111}},
        {"press deep, none focused", Walk::Down, 111, GE_PRESS, false, {0, 1, 11}},
        {"click on release", Walk::Up, 111, GE_CLICK, true, {0, 1, 11, 111}},
        {"focus code on a move", Walk::Move, 111, GE_FOCUS, true, {0, 1, 11, 111}},
        {"keep focus on a move", Walk::Move, 21, GE_KEEP_FOCUS, false, {0, 2}},
        // Codes outside 2, 7, 8, 11 leave every flag alone.
        {"enter moves no focus", Walk::Move, 111, GE_ENTER, true, all},
        {"leave moves no focus", Walk::Move, 111, GE_LEAVE, false, {}},
        {"drag moves no focus", Walk::Down, 21, GE_DRAG, true, all},
        {"changed moves no focus", Walk::Down, 21, GE_CHANGED, true, all},
        // The press and release walks unfocus the children after the answering one
        // too; the update walk only those before it.
        {"press on the third child", Walk::Down, 3, GE_PRESS, true, {0, 3}},
        {"update from the third child", Walk::Update, 3, GE_PRESS, true, {0, 3, 4}},
        {"update deep in the first child", Walk::Update, 111, GE_CLICK, true, all},
        {"update deep in the second child", Walk::Update, 21, GE_KEEP_FOCUS, true, {0, 2, 21, 3, 4}},
        // The node's own answer changes no focus.
        {"root's own press", Walk::Down, 0, GE_PRESS, false, {}},
        {"root's own update", Walk::Update, 0, GE_CLICK, true, all},
    };
    for (const Case& c : cases) {
        // A new tree for each row keeps the flags and armed events of one row out of the next.
        FocusTree tree;
        tree.root().SetFocused(c.startFocused);
        Arm(tree.Node(c.answering), c.walk, c.event);
        KSGuiPair* answer = RunWalk(c.walk, tree.root());
        ASSERT_NE(answer, nullptr) << c.name;
        // The walk hands back the address of the answering widget's own pair, not a copy, so an
        // answer must not be used after its widget is destroyed.
        EXPECT_EQ(answer, &tree.Node(c.answering).pair) << c.name;
        EXPECT_EQ(answer->id, c.answering) << c.name;
        EXPECT_EQ(answer->event, c.event) << c.name;
        EXPECT_EQ(tree.Focused(), c.expected) << c.name;
    }
}

TEST_F(GuiTreeTest, FirstAnsweringChildWinsAndLaterChildrenAreNotAsked) {
    for (Walk walk : {Walk::Down, Walk::Up, Walk::Move, Walk::Update}) {
        CallLog log;
        FocusTree tree(&log);
        // Both 2 and 3 would answer, so the order of the children alone decides which one does.
        Arm(tree.Node(2), walk, GE_ENTER);
        Arm(tree.Node(3), walk, GE_ENTER);
        KSGuiPair* answer = RunWalk(walk, tree.root());
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->id, 2);
        // A log line is the walk's name, a space and an id. Taking the name from the first line
        // lets one expected list serve all four walks. Within a node the children are asked before
        // its own handler, which is why 111 comes first and 1 only after 11 and 12.
        const std::string what = log.front().substr(0, log.front().find(' '));
        // Pre-order down to the answer; C, D and the root's own handler never asked.
        EXPECT_EQ(log, (CallLog{what + " 111", what + " 11", what + " 12", what + " 1", what + " 21", what + " 2"}));
    }
}

TEST_F(GuiTreeTest, NothingAnsweringGivesNullAfterAskingEveryone) {
    CallLog log;
    FocusTree tree(&log);
    EXPECT_EQ(tree.root().DispatchMouseDown(), nullptr);
    // Nodes 0, 1, 11, 111, 12, 2, 21, 3 and 4 make nine entries, one each. The root's own handler
    // is last because its children are asked before it.
    EXPECT_EQ(log.size(), 9u);
    EXPECT_EQ(log.back(), "down 0");
}

TEST_F(GuiTreeTest, DisabledParentKeepsInputAndUpdatesFromItsChildrenButTheyStillDraw) {
    CallLog log;
    FocusTree tree(&log);
    for (Walk walk : {Walk::Down, Walk::Up, Walk::Move, Walk::Update}) Arm(tree.Node(111), walk, GE_PRESS);
    tree.Node(1).SetEnabled(false);
    EXPECT_FALSE(tree.Node(111).enabled);  // the base passes the flag down
    // The setter switches the whole branch back on, 111 included, so the direct write to 11 on the
    // next line leaves exactly one disabled node.
    tree.Node(1).SetEnabled(true);
    tree.Node(11).enabled = false;  // only the parent of the answering widget
    for (Walk walk : {Walk::Down, Walk::Up, Walk::Move, Walk::Update}) {
        log.clear();
        // The walk starts at 1, which is enabled but not armed. 11 is disabled, and that alone
        // must cut off the armed 111 below it, whose own flag is still set.
        EXPECT_EQ(RunWalk(walk, tree.Node(1)), nullptr);
        // The leading space matters: " 11" is found in the lines of 11 and 111, but not in those
        // of 1 or 12.
        for (const std::string& line : log) EXPECT_EQ(line.find(" 11"), std::string::npos) << line;
    }
    log.clear();
    tree.Node(1).DrawTree();
    EXPECT_EQ(log, (CallLog{"draw 1", "draw 11", "draw 111", "draw 12"}));
}

TEST_F(GuiTreeTest, HiddenNodeTakesNoInputButStillUpdates) {
    CallLog log;
    FocusTree tree(&log);
    for (Walk walk : {Walk::Down, Walk::Up, Walk::Move, Walk::Update}) Arm(tree.Node(11), walk, GE_PRESS);
    tree.Node(1).SetVisible(false);
    EXPECT_FALSE(tree.Node(111).visible);
    for (Walk walk : {Walk::Down, Walk::Up, Walk::Move}) {
        log.clear();
        // The walk starts at the hidden node itself, so not even its own handler may run. The
        // empty log proves that; a null answer alone would not.
        EXPECT_EQ(RunWalk(walk, tree.Node(1)), nullptr);
        EXPECT_TRUE(log.empty());
    }
    // The update walk does not test the visible flag, so 11 answers although both it and its
    // parent are hidden.
    KSGuiPair* answer = tree.Node(1).DispatchUpdate();
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->id, 11);
    log.clear();
    tree.root().DrawTree();  // nothing of A's subtree
    EXPECT_EQ(log, (CallLog{"draw 0", "draw 2", "draw 21", "draw 3", "draw 4"}));
}

TEST_F(GuiTreeTest, MoveWalkCopiesThePointerOnlyIntoNodesItVisits) {
    FocusTree tree;
    // 2 answers only after its child 21 has been asked, so 21 gets the pointer as well, and the
    // walk ends before it reaches 3.
    tree.Node(2).moveEvent = GE_ENTER;
    tree.Node(4).enabled = false;
    input_.mouse = KS_POINT{321, 123};
    tree.root().DispatchMouseMove();
    for (int id : {0, 1, 11, 111, 12, 2, 21}) {
        // 321 and 123 convert to float exactly, so plain equality is enough.
        EXPECT_EQ(tree.Node(id).mouseX, 321.0f) << id;
        EXPECT_EQ(tree.Node(id).mouseY, 123.0f) << id;
    }
    for (int id : {3, 4}) EXPECT_EQ(tree.Node(id).mouseX, 0.0f) << id;  // after the answer; disabled
}

// ----------------------------------------------------------------------------
// Visibility, alpha, search, loading

TEST_F(GuiTreeTest, SetAlphaAppliesChildrenBeforeTheirParent) {
    CallLog log;
    FocusTree tree(&log);
    tree.Node(1).SetAlpha(0.5f);
    EXPECT_EQ(log, (CallLog{"alpha 111", "alpha 11", "alpha 12", "alpha 1"}));
    for (int id : {1, 11, 111, 12}) EXPECT_EQ(tree.Node(id).alpha, 0.5f);
    EXPECT_EQ(tree.Node(2).alpha, 1.0f);
}

TEST_F(GuiTreeTest, SetFocusedAndSetVisibleReachTheWholeSubtreeOnly) {
    FocusTree tree;
    tree.Node(1).SetFocused(true);
    EXPECT_EQ(tree.Focused(), (std::set<int>{1, 11, 111, 12}));
    // The flag goes down from 11 to 111 but not up to 1 or across to 12.
    tree.Node(11).SetVisible(false);
    for (int id : {11, 111}) EXPECT_FALSE(tree.Node(id).visible);
    for (int id : {0, 1, 12, 2}) EXPECT_TRUE(tree.Node(id).visible);
}

TEST_F(GuiTreeTest, FindChildByIdTakesTheFirstPreOrderMatchBelowTheNode) {
    // Two widgets share id 5: one lies under 1 and 7, the other is a direct child of the root.
    // Pre-order visits 1, 7 and then the deep 5, while a search level by level would return the
    // shallow one.
    ProbeWidget root(0);
    auto* first = new ProbeWidget(1);
    auto* deep = new ProbeWidget(5);
    auto* second = new ProbeWidget(5);
    root.AddChild(first);
    first->AddChild(new ProbeWidget(7));
    first->children[0]->AddChild(deep);
    root.AddChild(second);
    EXPECT_EQ(root.FindChildById(5), deep);
    EXPECT_EQ(root.FindChildById(1), first);
    EXPECT_EQ(root.FindChildById(9), nullptr);
    EXPECT_EQ(root.FindChildById(0), nullptr);  // the node itself is not tested
    EXPECT_EQ(first->FindChildById(1), nullptr);
}

TEST_F(GuiTreeTest, AttachingSetsParentAndTransformParent) {
    ProbeWidget root(0);
    auto* child = new ProbeWidget(1);
    root.AddChild(child);
    // A null child is ignored; had it been stored, the size checked next would be 2.
    root.AddChild(nullptr);
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(child->parent, &root);
    EXPECT_EQ(child->transform->parent, root.transform);
    // The position is written to the widget's transform, and the scale keeps its value of 1.
    child->SetPosition(3.0f, 4.0f, 5.0f);
    EXPECT_EQ(child->transform->posX, 3.0f);
    EXPECT_EQ(child->transform->posY, 4.0f);
    EXPECT_EQ(child->transform->posZ, 5.0f);
    EXPECT_EQ(child->transform->scaleX, 1.0f);
}

TEST_F(GuiTreeTest, LoadAndReleaseRunNodeFirstInPreOrder) {
    CallLog log;
    FocusTree tree(&log);
    tree.Node(1).SetEnabled(false);  // loading ignores the flag
    tree.Node(1).LoadTree();
    EXPECT_EQ(log, (CallLog{"load 1", "load 11", "load 111", "load 12"}));
    log.clear();
    tree.Node(2).ReleaseTree();
    EXPECT_EQ(log, (CallLog{"release 2", "release 21"}));
}

TEST_F(GuiTreeTest, DestroyingANodeDestroysItsSubtreeAndCallbacks) {
    // The flags live outside the widgets, so they can still be read once the widgets are gone.
    bool destroyed[3] = {};
    auto* top = new ProbeWidget(1, nullptr, &destroyed[0]);
    auto* middle = new ProbeWidget(2, nullptr, &destroyed[1]);
    top->AddChild(middle);
    middle->AddChild(new ProbeWidget(3, nullptr, &destroyed[2]));
    // Records installed by the owner belong to the widget (the leak check sees them).
    KC_GUI_OBJECT::ReplaceCallback(middle->clickCallback, KSCallback::Create(nullptr));
    // After this swap the widget no longer points to the first record, so ReplaceCallback has to
    // dispose of it or it would leak.
    KC_GUI_OBJECT::ReplaceCallback(middle->clickCallback, KSCallback::Create(nullptr));
    KC_GUI_OBJECT::ReplaceCallback(middle->enterCallback, KSCallback::Create(nullptr));
    // Only the top node is deleted by hand. The others belong to their parents, and deleting one
    // here as well would free it twice.
    delete top;
    EXPECT_TRUE(destroyed[0] && destroyed[1] && destroyed[2]);
}

// ----------------------------------------------------------------------------
// Layers

TEST_F(GuiTreeTest, DepthListsHoldEachDepthInPreOrder) {
    KCGuiLayers* layers = new KCGuiLayers();
    EXPECT_EQ(layers->root->Id(), 0);
    EXPECT_EQ(layers->lastHit, nullptr);
    auto* a = new ProbeWidget(1);
    auto* b = new ProbeWidget(2);
    auto* a1 = new ProbeWidget(11);
    layers->root->AddChild(a);
    a->AddChild(a1);
    layers->root->AddChild(b);
    layers->RebuildDepthLists();
    // The root is in no list: its children are depth 0, so two levels below it make two lists.
    ASSERT_EQ(layers->depthLists.size(), 2u);
    EXPECT_EQ(layers->depthLists[0], (std::vector<KC_GUI_OBJECT*>{a, b}));
    EXPECT_EQ(layers->depthLists[1], (std::vector<KC_GUI_OBJECT*>{a1}));

    FocusTree shape;  // three levels below the root
    KCGuiLayers deeper;
    // The start node is given depth -1, which keeps it out of the lists and puts its children in
    // list 0; 111, three levels down, lands in list 2.
    deeper.BuildDepthLists(-1, &shape.root());
    ASSERT_EQ(deeper.depthLists.size(), 3u);
    EXPECT_EQ(deeper.depthLists[1], (std::vector<KC_GUI_OBJECT*>{&shape.Node(11), &shape.Node(12), &shape.Node(21)}));
    EXPECT_EQ(deeper.depthLists[2], (std::vector<KC_GUI_OBJECT*>{&shape.Node(111)}));
    // These lists borrow widgets that belong to shape, so they are emptied before deeper is
    // destroyed.
    deeper.depthLists.clear();
    layers->Delete();
}

TEST_F(GuiTreeTest, GroupByTextureBringsEqualTexturesTogetherNullIncluded) {
    // Only the addresses of these records matter. Declared outside the loop, they outlive the
    // widgets that point to them.
    KSTextureRecord x, y, z;
    struct Case {
        std::vector<KSTextureRecord*> before;
        std::vector<KSTextureRecord*> after;
    };
    // Equal textures end up side by side, but the groups need not keep the order of first
    // appearance: y, null, x, y, null becomes y, y, x, null, null, as if the second entry had
    // changed places with the later y.
    const Case cases[] = {
        {{&x, &y, &x, &z, &y}, {&x, &x, &y, &y, &z}},
        {{nullptr, &x, nullptr, &x}, {nullptr, nullptr, &x, &x}},
        {{&y, nullptr, &x, &y, nullptr}, {&y, &y, &x, nullptr, nullptr}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        KCGuiLayers layers;
        for (KSTextureRecord* texture : c.before) {
            auto* widget = new ProbeWidget(1);
            widget->texture = texture;
            layers.root->AddChild(widget);
        }
        // Grouping reorders the depth lists, so they have to be built first, after the last child
        // is attached.
        layers.RebuildDepthLists();
        layers.GroupByTexture();
        std::vector<KSTextureRecord*> got;
        // Without widgets there may be no list 0 to index; got then stays empty, which is what the
        // last row expects.
        if (!layers.depthLists.empty())
            for (KC_GUI_OBJECT* widget : layers.depthLists[0]) got.push_back(widget->GetTexture());
        EXPECT_EQ(got, c.after);
    }
}

// Draw of A puts a new widget into depth list 0: the pass goes on over the old list.
class GrowingWidget : public ProbeWidget {
public:
    GrowingWidget(int id, CallLog* log, KCGuiLayers* layers, KC_GUI_OBJECT* extra)
        : ProbeWidget(id, log), layers_(layers), extra_(extra) {}
    void Draw() override {
        // The probe logs its own draw before the list changes, so "draw 1" is in the log first.
        ProbeWidget::Draw();
        for (int i = 0; i < 64; ++i) layers_->depthLists[0].push_back(extra_);  // forces a reallocation
    }

private:
    KCGuiLayers* layers_;
    KC_GUI_OBJECT* extra_;
};

TEST_F(GuiTreeTest, LayersDrawDepthByDepthOverASnapshotSkippingHiddenBranches) {
    CallLog log;
    KCGuiLayers layers;
    // Made before a, whose constructor needs its address, although it is attached to the root only
    // after b.
    auto* extra = new ProbeWidget(99, &log);
    auto* a = new GrowingWidget(1, &log, &layers, extra);
    auto* b = new ProbeWidget(2, &log);
    auto* c = new ProbeWidget(3, &log);
    // The order of these calls is the draw order within depth 0: 1, 2, 99, with the hidden 3 left
    // out. Depth 1 follows with 11 alone, since the parent of 31 is hidden.
    layers.root->AddChild(a);
    a->AddChild(new ProbeWidget(11, &log));
    layers.root->AddChild(b);
    layers.root->AddChild(extra);
    layers.root->AddChild(c);
    c->AddChild(new ProbeWidget(31, &log));
    b->enabled = false;  // disabled widgets still draw
    c->visible = false;  // hidden: neither it nor its child, whose own flag is set
    layers.RebuildDepthLists();
    // If the pass read the live list, the 64 entries added while 1 is drawn would each log another
    // "draw 99". One such line shows that it kept to its snapshot.
    layers.Draw();
    EXPECT_EQ(log, (CallLog{"draw 1", "draw 2", "draw 99", "draw 11"}));

    log.clear();
    // Loading follows the tree and not the depth lists: 11 comes right after 1, and 99 appears
    // once although list 0 now holds it many times.
    layers.LoadResources();  // the root is a plain node; hidden widgets load too
    EXPECT_EQ(log, (CallLog{"load 1", "load 11", "load 2", "load 99", "load 3", "load 31"}));
    log.clear();
    layers.ReleaseResources();
    EXPECT_EQ(log, (CallLog{"release 1", "release 11", "release 2", "release 99", "release 3", "release 31"}));
}

}  // namespace
}  // namespace KAV::test
