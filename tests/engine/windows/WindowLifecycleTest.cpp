// A window's show and hide through the manager at a fixed frame delta: hook and
// callback order, flags per step, the momentary jump, the second tick, deferred unloads
// and the mended faults of overlapping transitions.
#include "tests/engine/windows/WindowFixture.h"

#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"

namespace KAV::test {
namespace {

const char* const kSlide = "<w _type='PROBE' _name='A' _timeShow='0.5'/>";

struct Flags {
    bool opened, closed, inTransition;
    bool operator==(const Flags&) const = default;
};
Flags FlagsOf(const KCWindow& w) { return {w.opened, w.closed, w.inTransition}; }

TEST_F(WindowTest, ShowAndHideInOrderWithFlags) {
    ProbeWindow* a = Windows({{"a.xml", kSlide}})[0];
    ASSERT_NE(a, nullptr);
    a->HookAll();
    EXPECT_EQ(FlagsOf(*a), (Flags{false, false, false}));
    ASSERT_EQ(manager_->Open("A"), a);
    EXPECT_TRUE(a->loaded);
    EXPECT_EQ(TakeLog(), (Log{"A OnShowBegin", "A showBegin", "A OnShowStarted", "A showStarted"}));
    EXPECT_EQ(FlagsOf(*a), (Flags{true, false, true}));
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"A"}));
    Frames(3);
    EXPECT_EQ(TakeLog(), Log{});
    EXPECT_GT(a->transform->posY, -384.0f);  // on its way down from -sy to sy
    EXPECT_LT(a->transform->posY, 384.0f);
    Frames(1);
    EXPECT_EQ(TakeLog(), (Log{"A OnShown", "A shown"}));
    EXPECT_EQ(FlagsOf(*a), (Flags{true, false, false}));
    Frames(1);
    EXPECT_FLOAT_EQ(a->transform->posY, 384.0f);

    EXPECT_EQ(a->Hide(), 5);  // OnHideStarted's answer without a callback
    EXPECT_EQ(TakeLog(), (Log{"A OnHideBegin", "A hideBegin", "A OnHideStarted"}));
    EXPECT_EQ(FlagsOf(*a), (Flags{true, false, true}));
    a->hideStarted = {0, [](uintptr_t) { return 9; }};
    Frames(3);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"A"}));
    Frames(1);
    EXPECT_EQ(TakeLog(), (Log{"A OnHidden", "A hidden"}));
    EXPECT_EQ(FlagsOf(*a), (Flags{false, true, false}));
    EXPECT_TRUE(OpenNames().empty());
    EXPECT_FLOAT_EQ(a->transform->posY, -384.0f);  // back at the start
    EXPECT_EQ(events_, (std::vector<std::string>{"open.A", "close.A"}));

    EXPECT_EQ(a->Hide(), 0);  // not opened: nothing
    EXPECT_EQ(TakeLog(), Log{});
    manager_->Open("A");
    EXPECT_EQ(a->Hide(), 9);  // the callback's answer wins
}

TEST_F(WindowTest, MomentaryWaitsOffScreenForItsDelay) {
    ProbeWindow* a = Windows({{"a.xml", "<w _type='PROBE' _name='A' _typeOpen='SH_MOMENTAL' _delayShow='0.25' "
                                        "_typePos='POS_IN_PIX' _position='100 50'/>"}})[0];
    manager_->Open("A");
    EXPECT_FLOAT_EQ(a->transform->posX, -1000.0f);
    EXPECT_FLOAT_EQ(a->transform->posY, -1000.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(a->transform->posX, -1000.0f);
    EXPECT_TRUE(a->inTransition);
    Frames(1);
    EXPECT_FLOAT_EQ(a->transform->posX, 100.0f);
    EXPECT_FLOAT_EQ(a->transform->posY, 50.0f);
    EXPECT_FALSE(a->inTransition);
}

TEST_F(WindowTest, SlideOfNoTimeJumpsAtOnce) {
    ProbeWindow* a = Windows({{"a.xml", "<w _type='PROBE' _name='A' _timeShow='0'/>"}})[0];
    manager_->Open("A");
    Frames(1);
    EXPECT_FALSE(a->inTransition);
    EXPECT_FLOAT_EQ(a->transform->posY, 384.0f);
}

TEST_F(WindowTest, SecondTickDropsTheRemainder) {
    Windows({{"a.xml", "<w _type='PROBE' _name='A' _typeOpen='SH_MOMENTAL'/>"}});
    manager_->Open("A");
    TakeLog();
    std::vector<int> ticks;
    for (int frame = 1; frame <= 5; ++frame) {
        Frames(1, 0.75f);
        for (const std::string& line : log_)
            if (line == "A OnSecond") ticks.push_back(frame);
        log_.clear();
    }
    EXPECT_EQ(ticks, (std::vector<int>{2, 4}));
}

TEST_F(WindowTest, HideDuringShowDropsTheShow) {
    ProbeWindow* a = Windows({{"a.xml", kSlide}})[0];
    manager_->Open("A");
    Frames(2);
    a->Hide();
    TakeLog();
    Frames(8);
    EXPECT_EQ(TakeLog(), (Log{"A OnHidden"}));  // no OnShown mid-hide
    EXPECT_TRUE(a->closed);
    EXPECT_FLOAT_EQ(a->transform->posY, -384.0f);
}

TEST_F(WindowTest, FadeClosedWindowShowsAgainVisible) {
    ProbeWindow* a = Windows({{"a.xml", "<w _type='PROBE' _name='A' _typeOpen='SH_MOMENTAL' _typeClose='SH_FADE' "
                                        "_timeHide='0.25'/>"}})[0];
    manager_->Open("A");
    Frames(1);
    a->Hide();
    Frames(4);
    ASSERT_TRUE(a->closed);
    EXPECT_LT(a->gui->root->alpha, 1.0f);
    manager_->Open("A");
    EXPECT_FLOAT_EQ(a->gui->root->alpha, 1.0f);
}

TEST_F(WindowTest, FadeAtHalfTime) {
    ProbeWindow* a = Windows({{"a.xml", "<w _type='PROBE' _name='A' _typeOpen='SH_FADE' _timeShow='1'/>"}})[0];
    KC_GUI_OBJECT* child = new KC_GUI_OBJECT(7);
    a->gui->root->AddChild(child);
    manager_->Open("A");
    EXPECT_FLOAT_EQ(child->alpha, 0.0f);
    Frames(5);  // the lerp starts on the first frame and runs from the second
    EXPECT_FLOAT_EQ(child->alpha, 0.5f);
    EXPECT_FLOAT_EQ(a->transform->posY, 384.0f);  // a fade starts where it is shown
}

TEST_F(WindowTest, OpenWhileHidingShowsAgainAfterTheHide) {
    ProbeWindow* a = Windows({{"a.xml", kSlide}})[0];
    manager_->Open("A");
    Frames(4);
    a->Hide();
    Frames(1);
    TakeLog();
    EXPECT_EQ(manager_->Open("A"), a);
    EXPECT_EQ(TakeLog(), Log{});  // nothing shown yet
    Frames(3);
    EXPECT_EQ(TakeLog(), (Log{"A OnHidden", "A OnShowBegin", "A OnShowStarted"}));
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(a->opened);
    Frames(4);
    EXPECT_EQ(TakeLog(), (Log{"A OnShown"}));
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"A"}));
}

TEST_F(WindowTest, UnloadDuringHideWaitsForItsEnd) {
    ProbeWindow* a = Windows({{"a.xml", kSlide}})[0];
    manager_->Open("A");
    Frames(4);
    a->Hide();
    EXPECT_EQ(manager_->Unload("A"), a);
    EXPECT_TRUE(a->loaded);
    EXPECT_TRUE(a->unloadPending);
    TakeLog();
    Frames(4);
    EXPECT_EQ(TakeLog(), (Log{"A OnHidden", "A OnUnload"}));
    EXPECT_FALSE(a->loaded);
    EXPECT_FALSE(a->unloadPending);
    EXPECT_EQ(manager_->Unload("A"), nullptr);  // not loaded
    EXPECT_EQ(manager_->Unload("nobody"), nullptr);
}

TEST_F(WindowTest, UnloadStaysPendingWhenTheHiddenCallbackReopens) {
    ProbeWindow* a = Windows({{"a.xml", kSlide}})[0];
    a->hidden = {reinterpret_cast<uintptr_t>(manager_.get()),
                 [](uintptr_t m) { reinterpret_cast<KCWindowManager*>(m)->Open("A"); }};
    manager_->Open("A");
    Frames(4);
    a->Hide();
    manager_->Unload("A");
    Frames(4);
    EXPECT_TRUE(a->loaded);
    EXPECT_TRUE(a->unloadPending);
    EXPECT_TRUE(a->opened);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"A"}));
}

}  // namespace

// A second hide while hiding: the animated one leaves the running hide alone (no second
// OnHideBegin, the same end); the instant one finishes it at once.
TEST_F(WindowTest, SecondHideWhileHiding) {
    for (const bool instant : {false, true}) {
        SCOPED_TRACE(instant ? "instant" : "animated");
        ProbeWindow* a = Windows({{"a.xml", kSlide}})[0];
        manager_->Open("A");
        Frames(8);
        a->Hide();
        Frames(1);
        TakeLog();
        EXPECT_EQ(a->Hide(instant), 0);
        if (instant) {
            EXPECT_EQ(TakeLog(), (Log{"A OnHidden"}));
            EXPECT_TRUE(a->closed);
            EXPECT_FALSE(a->inTransition);
        } else {
            EXPECT_EQ(TakeLog(), Log{});
            EXPECT_TRUE(a->inTransition);
            Frames(8);
            EXPECT_EQ(TakeLog(), (Log{"A OnHidden"}));
        }
        EXPECT_FALSE(a->opened);
        manager_->DeleteAll();
    }
}

// Every loaded window goes at once, open or not; one in a transition waits for its end.
TEST_F(WindowTest, UnloadAllReleasesNowOrAtTheEndOfATransition) {
    std::vector<ProbeWindow*> w = Windows({{"a.xml", kSlide},
                                           {"b.xml", "<w _type='PROBE' _name='B' _timeShow='0.5'/>"},
                                           {"c.xml", "<w _type='PROBE' _name='C' _timeShow='0.5'/>"}});
    manager_->Open("A");
    manager_->Open("B");
    Frames(8);
    w[1]->Hide();
    Frames(8);  // B closed but still loaded
    manager_->Open("C");  // C in its show
    ASSERT_TRUE(w[1]->loaded);
    TakeLog();
    manager_->UnloadAll();
    EXPECT_EQ(TakeLog(), (Log{"A OnUnload", "B OnUnload"}));
    EXPECT_FALSE(w[0]->loaded);
    EXPECT_FALSE(w[1]->loaded);
    EXPECT_TRUE(w[2]->loaded);
    EXPECT_TRUE(w[2]->unloadPending);
    w[2]->Hide(true);
    Frames(2);
    EXPECT_FALSE(w[2]->loaded);
}


// What the window's event bots (the game's paged grids) hear of a press and a release: the
// button itself as the data word, as a grid reads it, for both halves and both buttons.
TEST_F(WindowTest, EventBotsHearTheButtonAsTheDataWord) {
    struct Listener : KC_BASE {
        int OnMessage(int msg, float, float, float, void* data) override {
            if (msg == BM_MOUSE_DOWN || msg == BM_MOUSE_UP) heard.push_back({msg, intptr_t(data)});
            return 0;
        }
        std::vector<std::pair<int, intptr_t>> heard;
    };
    ProbeWindow* a = Windows({{"a.xml", "<w _type='PROBE' _name='A' _typeOpen='SH_MOMENTAL'/>"}})[0];
    manager_->Open("A");
    Frames(2);
    auto* listener = new Listener();  // the bot list owns it
    a->eventBots.Add(listener);
    for (const int button : {1, 2}) {
        a->OnMouseDown(button);
        a->OnMouseUp(button);
    }
    EXPECT_EQ(listener->heard, (std::vector<std::pair<int, intptr_t>>{
                                   {BM_MOUSE_DOWN, 1}, {BM_MOUSE_UP, 1}, {BM_MOUSE_DOWN, 2}, {BM_MOUSE_UP, 2}}));
}

}  // namespace KAV::test
