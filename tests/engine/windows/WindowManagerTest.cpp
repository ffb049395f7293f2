// The manager's stack: layers and opening order for input and drawing, a modal window
// mid-stack, opens during a walk, the frame a hide ends, the queue, the named events,
// and windows created from files.
#include "tests/engine/windows/WindowFixture.h"

#include <pugixml.hpp>

#include <stdexcept>

#include "engine/gui/Button5.h"
#include "engine/gui/CheckBoxIos.h"
#include "engine/gui/GuiLayers.h"
#include "engine/render/Render.h"
#include "engine/runtime/FatalLoadError.h"
#include "engine/windows/WindowConfirm.h"
#include "engine/windows/WindowSimple.h"

namespace KAV::test {
namespace {

// One distinct green per button frame, so a pixel read back from the screen names the frame that
// was drawn: 0xFF008000 gives index 2. The order here is the order of the frames in the strip.
const std::vector<uint32_t> kFrames = {0xFF00FF00, 0xFF00C000, 0xFF008000, 0xFF004000, 0xFF002000};

// A momentary window at the screen's origin with one 40 x 20 button centred on (x, y).
std::string ButtonWindow(const std::string& name, int layer, int x, int y, const char* extra = "") {
    // With the window at 0 0 the button's coordinates are screen coordinates, so a button at (100,
    // 100) covers about 80..120 x 90..110. The extra text lands inside the opening tag and has to
    // be whole attributes, such as _modal='yes'.
    return "<w _type='PROBE' _name='" + name + "' _layer='" + std::to_string(layer) +
           "' _typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL' _typePos='POS_IN_PIX' _position='0 0' " + extra +
           "><GUI><BUTTON5 ID='3' TEXTURE='button.png'><POSITION>" + std::to_string(x) + " " +
           std::to_string(y) + "</POSITION></BUTTON5></GUI></w>";
}

// Adds the shared button texture and click helpers to the window fixture. Tests tell windows apart
// by the x of their buttons, or stack buttons on one point to see which window wins.
class WindowManagerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so without this check the
        // strip would be written into a half-built fixture.
        if (HasFatalFailure()) return;
        WriteStrip("button.png", 40, 20, kFrames);
    }
    void Click(int x, int y) {
        // Leaving one button answers the move walk before the next button hears the enter.
        MoveTo(x, y);
        // Qualified because this Click hides the fixture's; an unqualified call would recurse
        // without end.
        GuiFixture::Click(x, y);
    }
    // Takes the whole log and keeps the hook's lines. Everything else logged up to now is dropped
    // too, so a test that also needs those lines must read them before this call.
    Log Clicks() {
        Log out;
        for (const std::string& line : TakeLog())
            if (line.find("OnClick") != std::string::npos) out.push_back(line);
        // The match is case sensitive: "A OnClick 3" stays, while the callback's "A click 3" goes.
        return out;
    }
};

TEST_F(WindowManagerTest, EqualLayersLaterOpenedOnTopAndFirst) {
    auto w = Windows({{"a.xml", ButtonWindow("A", 1, 100, 100)},
                      {"b.xml", ButtonWindow("B", 1, 100, 100)},
                      {"c.xml", ButtonWindow("C", 0, 100, 100)}});
    manager_->Open("C");
    manager_->Open("A");
    manager_->Open("B");
    // OpenNames lists the top window first: layer 1 comes before layer 0, and within layer 1 the
    // later opened B precedes A.
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"B", "A", "C"}));
    Frames(1);
    TakeLog();
    Click(100, 100);
    // Both buttons lie under the pointer, so a single line proves that B took the click and that
    // it did not go on to A.
    EXPECT_EQ(Clicks(), (Log{"B OnClick 3"}));
    EXPECT_EQ(events_.back(), "click.B.3");

    // Drawn bottom up: B's pressed frame over A's normal one.
    static_cast<KC_GUI_BUTTON5*>(w[0]->gui->root->FindChildById(3))->SetState(0);
    // The two overlapping buttons get different frames so the pixel can tell them apart: index 2
    // means B was drawn last, index 0 would mean A covered it.
    static_cast<KC_GUI_BUTTON5*>(w[1]->gui->root->FindChildById(3))->SetState(2);
    ASSERT_EQ(gRender->BeginFrame(), 1);
    manager_->Draw();
    EXPECT_EQ(ColorIndexAt(100, 100, kFrames), 2);
    EndFrame();
}

// Layers 5, 3 and 1 put the modal window between the two others, although it is opened last: its
// layer decides its place, not its opening time.
TEST_F(WindowManagerTest, ModalMidStack) {
    Windows({{"top.xml", ButtonWindow("Top", 5, 100, 100)},
             {"modal.xml", ButtonWindow("Modal", 3, 300, 100, "_modal='yes'")},
             {"low.xml", ButtonWindow("Low", 1, 500, 100)}});
    manager_->Open("Low");
    manager_->Open("Top");
    manager_->Open("Modal");
    Log activity;
    // The log still holds all three opens, so the three expected lines also show that opening Low
    // and Top, with no modal window open, made no activity call.
    for (const std::string& line : TakeLog())
        if (line.find("activ") != std::string::npos || line.find("Activ") != std::string::npos) activity.push_back(line);
    EXPECT_EQ(activity, (Log{"Top OnActivate", "Modal OnActivate", "Low OnDeactivate"}));
    Frames(1);
    TakeLog();
    Click(100, 100);
    EXPECT_EQ(Clicks(), (Log{"Top OnClick 3"}));
    Click(500, 100);  // below the modal window: no input
    EXPECT_EQ(Clicks(), Log{});
    // The pointer still rests on Low's button at (500, 100), outside Top's and Modal's. True
    // therefore means the modal window used up the press, not that a button was hit.
    EXPECT_TRUE(manager_->OnMouseDown(1));  // nobody hit, the modal window takes it
    EXPECT_TRUE(manager_->OnMouseUp(1));
}

TEST_F(WindowManagerTest, ModalClosingActivatesTheWindowsBelow) {
    auto w = Windows({{"top.xml", ButtonWindow("Top", 5, 100, 100)},
                      {"modal.xml", ButtonWindow("Modal", 3, 300, 100, "_modal='yes'")},
                      {"low.xml", ButtonWindow("Low", 1, 500, 100)},
                      {"base.xml", ButtonWindow("Base", 0, 700, 100, "_modal='1'")}});
    // Opened from the bottom up, giving the stack Top 5, Modal 3, Low 1, Base 0. While Modal is
    // open, Low and Base are cut off below it.
    for (const char* name : {"Base", "Low", "Top", "Modal"}) manager_->Open(name);
    Frames(1);
    auto activity = [&] {
        Log out;
        for (const std::string& line : TakeLog())
            if (line.find("ctivate") != std::string::npos) out.push_back(line);
        return out;
    };
    // Empties the log of the lines from opening, so the first step sees just what its own hide
    // causes.
    activity();
    const struct {
        ProbeWindow* closing;
        Log activity;  // when it has left the open list
        int x;         // a click that now reaches its button
        Log clicks;
    } steps[] = {
        {w[1], {"Top OnActivate", "Low OnActivate", "Base OnActivate"}, 500, {"Low OnClick 3"}},
        {w[3], {"Top OnActivate", "Low OnActivate"}, 700, {}},  // a plain window gets no activity call
    };
    for (const auto& s : steps) {
        s.closing->Hide(true);
        // An instant hide still needs a frame here before the window is looked up in the open list
        // and the activity lines are compared.
        Frames(1);
        EXPECT_EQ(manager_->FindOpenWindow(s.closing->name), nullptr);
        EXPECT_EQ(activity(), s.activity) << s.closing->name;
        Click(s.x, 100);
        EXPECT_EQ(Clicks(), s.clicks) << s.closing->name;
    }
    EXPECT_FALSE(manager_->OnMouseDown(1));  // no modal window left to take a miss
}

TEST_F(WindowManagerTest, OpenedInOnClickJoinsAfterTheWalk) {
    auto w = Windows({{"a.xml", ButtonWindow("A", 0, 100, 100)}, {"b.xml", ButtonWindow("B", 9, 100, 100)}});
    // The open comes from inside the manager's walk over the open windows, so B must not enter the
    // list yet: inside the hook OpenNames still gives A alone.
    w[0]->onClick = [&](int) {
        manager_->Open("B");
        EXPECT_TRUE(OpenNames() == std::vector<std::string>{"A"});
    };
    manager_->Open("A");
    Frames(1);
    TakeLog();
    Click(100, 100);
    // B's layer 9 and its button on the same point would make it the first to hear a click, had it
    // joined during the walk.
    EXPECT_EQ(Clicks(), (Log{"A OnClick 3"}));  // B cannot take the same release
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(WindowManagerTest, HideEndingFrameSkipsTheWindowsBelow) {
    auto w = Windows({{"a.xml", ButtonWindow("A", 2, 100, 100)}, {"b.xml", ButtonWindow("B", 1, 300, 100)}});
    manager_->Open("A");
    manager_->Open("B");
    Frames(1);
    w[0]->Hide();
    TakeLog();
    log_.clear();
    Frames(1);
    // Reads log_ itself, since per-frame OnUpdate lines do not show in what TakeLog returns. A is
    // on top and updates first; its hide ends there and the walk stops before B.
    EXPECT_EQ(log_, (Log{"A OnHidden"}));  // B got no update in that frame
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"B"}));
    log_.clear();
    Frames(1);
    // The skip lasts one frame: B, now alone in the list, is updated in the next.
    EXPECT_EQ(log_, (Log{"B OnUpdate"}));
}

TEST_F(WindowManagerTest, QueueOpensOneAfterAnother) {
    auto w = Windows({{"a.xml", ButtonWindow("A", 0, 1, 1)},
                      {"b.xml", ButtonWindow("B", 0, 1, 1)},
                      {"c.xml", ButtonWindow("C", 0, 1, 1)}});
    // With nothing queued before it, A opens at once, while B and C wait for the window ahead of
    // them to close. An unknown name gives null and leaves the order as it was.
    EXPECT_EQ(manager_->Queue("A"), w[0]);
    manager_->Queue("B");
    manager_->Queue("C");
    EXPECT_EQ(manager_->Queue("nobody"), nullptr);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"A"}));
    Frames(1);
    w[0]->Hide();
    Frames(1);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"B"}));
    // Queued again while open, B is neither reopened now nor dropped as a duplicate. The queue
    // becomes B, C, B, so closing B brings C, and closing C brings B back.
    manager_->Queue("B");  // the head again: it comes once more after C
    Frames(1);
    w[1]->Hide();
    Frames(1);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"C"}));
    Frames(1);
    w[2]->Hide();
    Frames(1);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"B"}));
    // Each close comes before the next open, so two queued windows are not open together. B's
    // second close is absent because the test ends with it open.
    EXPECT_EQ(events_, (std::vector<std::string>{"open.A", "close.A", "open.B", "close.B", "open.C", "close.C",
                                                 "open.B"}));
}

TEST_F(WindowManagerTest, PressInTransitionSwallowedReleaseAndMoveFallThrough) {
    // The five second show keeps Top in its transition through all the calls below, which run
    // without a further frame.
    auto w = Windows({{"top.xml", "<w _type='PROBE' _name='Top' _layer='2' _timeShow='5'/>"},
                      {"low.xml", ButtonWindow("Low", 1, 100, 100)}});
    manager_->Open("Low");
    Frames(1);
    manager_->Open("Top");
    EXPECT_EQ(w[0]->OnMouseDown(1).kind, KSWindowPress::IN_TRANSITION);
    // The manager reports the press as handled although no button took it. The release and the
    // move get false, so a window in transition blocks presses alone.
    EXPECT_TRUE(manager_->OnMouseDown(1));
    EXPECT_FALSE(manager_->OnMouseUp(1));
    EXPECT_FALSE(manager_->OnMouseMove());
}

TEST_F(WindowManagerTest, ClickOrderSoundHookCallback) {
    auto w = Windows({{"a.xml", "<w _type='PROBE' _name='A' _typeOpen='SH_MOMENTAL' _typePos='POS_IN_PIX' "
                                "_position='0 0'><GUI><BUTTON5 ID='3' TEXTURE='button.png'><POSITION>100 100"
                                "</POSITION></BUTTON5><BUTTON5 ID='4' TEXTURE='button.png'><POSITION>300 100"
                                "</POSITION></BUTTON5></GUI><sounds><item id='3' sound='ding'/></sounds></w>"}});
    // Installs the logging callbacks; without them the lowercase "A click 3" lines would be
    // missing.
    w[0]->HookAll();
    manager_->Open("A");
    Frames(1);
    TakeLog();
    Click(100, 100);
    Click(300, 100);
    Log clicks;
    // "lick" matches both the hook's OnClick and the callback's click, which lets the order of the
    // two be compared.
    for (const std::string& line : TakeLog())
        if (line.find("lick") != std::string::npos || line.find("sound") != std::string::npos) clicks.push_back(line);
    // Button 4 has no item in the sounds list, yet the sound callback is still called, with an
    // empty name, ahead of the hook.
    EXPECT_EQ(clicks, (Log{"A sound ding", "A OnClick 3", "A click 3", "A sound ", "A OnClick 4", "A click 4"}));
}

TEST_F(WindowManagerTest, ASwitchClicksOnItsPressOnceWithSoundHookAndCallback) {
    WriteStrip("track.png", 100, 40, {0xFF0000FF});
    WriteStrip("knob.png", 40, 40, {0xFFFFFFFF});
    auto w = Windows({{"s.xml", "<w _type='PROBE' _name='S' _typeOpen='SH_MOMENTAL' _typePos='POS_IN_PIX' "
                                "_position='0 0'><GUI><CHECKBOX_IOS ID='7' TX_PANEL='track.png' TX_BTN='knob.png'>"
                                "<POSITION>400 300</POSITION></CHECKBOX_IOS></GUI>"
                                "<sounds><item id='7' sound='toggle'/></sounds></w>"}});
    w[0]->HookAll();
    manager_->Open("S");
    Frames(1);
    auto* toggle = dynamic_cast<KC_GUI_CHECKBOX_IOS*>(w[0]->gui->root->FindChildById(7));
    ASSERT_NE(toggle, nullptr);
    // The track spans about 350..450, so 420 lies on the switch and right of its centre. The move
    // comes before TakeLog to keep its lines out of the comparison.
    MoveTo(420, 300);
    TakeLog();
    const Log clicked = {"S sound toggle", "S OnClick 7", "S click 7"};
    PressButton();
    EXPECT_EQ(TakeLog(), clicked) << "on the press";
    // The switch starts checked, and its state flips on the press itself, before the knob has
    // finished gliding.
    EXPECT_FALSE(toggle->IsChecked());
    ReleaseButton();
    EXPECT_EQ(TakeLog(), Log{}) << "the release raises nothing";
    PressButton();  // the knob is still gliding: no change, so no click
    ReleaseButton();
    EXPECT_EQ(TakeLog(), Log{});
    EXPECT_FALSE(toggle->IsChecked());
    // Five frames of 1/8 s make 0.625 s, well past the glide, so the next press counts and turns
    // the switch back on.
    Frames(5);  // the 0.3 s glide ends
    PressButton();
    EXPECT_EQ(TakeLog(), clicked);
    EXPECT_TRUE(toggle->IsChecked());
}

TEST_F(WindowManagerTest, APointerOverAModalWindowNeitherReachesNorHoversTheWindowsBelow) {
    auto w = Windows({{"modal.xml", ButtonWindow("Modal", 3, 300, 100, "_modal='yes'")},
                      {"low.xml", ButtonWindow("Low", 1, 500, 100)}});
    manager_->Open("Low");
    manager_->Open("Modal");
    Frames(1);
    auto* low = static_cast<KC_GUI_BUTTON5*>(w[1]->gui->root->FindChildById(3));
    MoveTo(500, 100);
    EXPECT_EQ(low->state, BS_NORMAL) << "the move stops at the modal window";
    EXPECT_TRUE(manager_->OnMouseMove());
    // Three frames make 0.375 s, enough for several re-tests. Checking the move alone would miss a
    // button that finds the pointer by itself later.
    Frames(3);  // the button's own hover re-test, every 0.1 s under a still pointer
    EXPECT_EQ(low->state, BS_NORMAL) << "no hover under the modal window";
    // With the modal window gone the pointer reaches the window below again.
    w[0]->Hide(true);
    // The pointer has not moved since (500, 100), so the hover seen below comes from the button's
    // re-test and not from a mouse move.
    Frames(3);
    EXPECT_EQ(manager_->FindOpenWindow("Modal"), nullptr);
    EXPECT_EQ(low->state, BS_HOVER);
    MoveTo(600, 100);
    EXPECT_EQ(low->state, BS_NORMAL);
}

// Makes the one type the manager does not build itself and returns null for any other, which the
// manager then reports. A missing _type reads as an empty string in pugixml, not null, so the
// std::string is valid.
KCWindow* Factory(const pugi::xml_document& document) {
    const pugi::xml_node element = document.document_element();
    if (std::string(element.attribute("_type").value()) != "MINE") return nullptr;
    auto* window = new KCWindow_Simple();
    window->LoadXml(element);
    // Positions are set up after LoadXml, once the window's attributes have been read.
    window->SetupPositions();
    return window;
}

TEST_F(WindowManagerTest, CreatedFromFiles) {
    // Four entries give two windows: the one without a file is passed over, and odd.xml has a type
    // nobody makes. Neither stops the list, and LoadList still returns true.
    WriteFile("list.xml", "<windows><w file='confirm.xml'/><w file='mine.xml'/><w/><w file='odd.xml'/></windows>");
    WriteFile("confirm.xml", "<dialog _type='G_WINDOW_CONFIRM'/>");
    WriteFile("mine.xml", "<w _type='MINE' _name='Mine'/>");
    WriteFile("odd.xml", "<w _type='ODD' _name='Odd'/>");
    WriteFile("twice.xml", "<w _type='MINE' _name='Mine' _layer='4'/>");
    WriteFile("broken.xml", "<w _type='MINE'");
    LoadRepository();
    // Set before the list is loaded, because each window receives it on creation; the 77 is looked
    // for in the first window below.
    manager_->sound = {77, nullptr};
    manager_->SetFallbackFactory(&Factory);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(manager_->LoadList("list.xml"));
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(manager_->windows.size(), 2u);
    // The file gives no name, so the window is found under its default, spelled exactly like this.
    EXPECT_NE(dynamic_cast<KCWindow_Confirm*>(manager_->FindWindow("gWidnow")), nullptr);  // no "_name"
    EXPECT_EQ(manager_->windows[0]->manager, manager_.get());
    EXPECT_EQ(manager_->windows[0]->sound.user, 77u);
    EXPECT_NE(manager_->FindWindow("Mine"), nullptr);
    EXPECT_EQ(manager_->FindWindow("Odd"), nullptr);
    EXPECT_NE(errors.find("odd.xml"), std::string::npos) << errors;
    EXPECT_NE(errors.find("ODD"), std::string::npos) << errors;
    EXPECT_EQ(manager_->FindOpenWindow("Mine"), nullptr);
    EXPECT_EQ(manager_->Open("Odd"), nullptr);

    testing::internal::CaptureStderr();
    // A second window named Mine is reported on stderr, but lookups go on finding the first: layer
    // 0, not the 4 of twice.xml.
    manager_->CreateWindowFromFile("twice.xml");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Mine"), std::string::npos);
    EXPECT_EQ(manager_->FindWindow("Mine")->layer, 0u);  // the first stays the one found

    // The handler throws so that the test can catch a fatal load and read the file name passed to
    // it.
    SetFatalLoadErrorHandler([](const std::string& file) { throw std::runtime_error(file); });
    for (const char* file : {"missing.xml", "broken.xml"}) {
        try {
            manager_->CreateWindowFromFile(file);
            // Reached when no exception came, which means the missing or malformed file was
            // accepted.
            ADD_FAILURE() << file;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), file);
        }
    }
    try {
        manager_->LoadList("nolist.xml");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "nolist.xml");
    }
    // The handler is global, so leaving it set would make later tests in this process throw too.
    SetFatalLoadErrorHandler(nullptr);
}

}  // namespace
}  // namespace KAV::test
