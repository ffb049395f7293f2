// The stock edit box driven by real SDL key and button events through the manager: the
// validation of every release (OK state, error label, text colour read back from the
// frame), cancel and OK with the text, typing after a press elsewhere in the window;
// and the simple window whose buttons do nothing of their own.
#include <SDL.h>


#include "engine/gui/Button5.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/Label.h"
#include "engine/gui/LineBox.h"
#include "engine/render/Render.h"
#include "engine/windows/WindowEditbox.h"
#include "engine/windows/WindowSimple.h"
#include "support/RenderFixture.h"
#include "tests/engine/windows/WindowFixture.h"

namespace KAV::test {
namespace {

constexpr uint32_t kTextGreen = 0xFF00FF00;
constexpr uint32_t kErrorMagenta = 0xFFFF00FF;
constexpr uint32_t kBoxGrey = 0xFF404040;
// One colour per button state, in the order of the state values, so the index of a colour read
// from the screen can be compared directly with the button's state.
const std::vector<uint32_t> kButtonFrames = {0xFF00FF00, 0xFF00C000, 0xFF008000, 0xFF004000, 0xFF002000};

KCWindow* CreateEditbox() { return new KCWindow_Editbox(); }
KCWindow* CreateSimple() { return new KCWindow_Simple(); }

// Line box 200 x 30 at (400, 300), OK at (300, 400), cancel at (500, 400), the error
// label at (400, 200), a panel at (150, 150); momentary, at the screen's origin.
const char* const kEditboxXml =
    "<w _type='EDITBOX' _name='Edit' _typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL' _typePos='POS_IN_PIX' "
    "_position='0 0'><GUI>"
    "<PANEL ID='9' TEXTURE='panel.png'><POSITION>150 150</POSITION></PANEL>"
    "<LINEBOX ID='2' TEXTURE='box.png' FONT='font.xml' FONT_TEXTURE='glyphs.png'><POSITION>400 300</POSITION>"
    "</LINEBOX>"
    "<BUTTON5 ID='3' TEXTURE='button.png'><POSITION>300 400</POSITION></BUTTON5>"
    "<BUTTON5 ID='4' TEXTURE='button.png'><POSITION>500 400</POSITION></BUTTON5>"
    "<WLABEL ID='5' FONT='font.xml' FONT_TEXTURE='glyphs.png' TEXT='bad'><POSITION>400 200</POSITION></WLABEL>"
    "</GUI><settings text_color='FF00FF00' text_color_error='FFFF00FF'/></w>";

// A key press and the text it produces. Backspace has an empty text because it types no character.
struct Key {
    SDL_Scancode code;
    const char* typed;
};

// What the validator should reply and which texts it was asked about. None means that no validator
// is installed at all, which differs from one that accepts.
struct Verdict {
    enum Mode { None, Reject, Accept };
    Mode mode = None;
    std::vector<std::wstring> asked;
};

struct Results {
    std::vector<std::pair<int, std::wstring>> got;
};

class StockWindowTest : public WindowTest {
protected:
    // A failed ASSERT in the base SetUp leaves just that function, hence the check before going
    // on. The window types must be registered before a file naming them in _type is turned into a
    // window.
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        KCWindowRegistry::Register("EDITBOX", &CreateEditbox);
        KCWindowRegistry::Register("SIMPLE", &CreateSimple);
        // White glyphs, so the drawn text shows the line box's colour itself.
        WriteStrip("glyphs.png", 10, 10, {0xFFFFFFFF, 0xFF0000FF, 0xFFFFFFFF});
        WriteFile("font.xml", FontXml(BlockGlyphs(L"abcdxyz"), {}, kLineHeight));
        WriteStrip("box.png", 200, 30, {kBoxGrey});
        WriteStrip("panel.png", 100, 100, {0xFF202020});
        WriteStrip("button.png", 40, 20, kButtonFrames);
    }
    KCWindow_Editbox* MakeEditbox() {
        WriteFile("edit.xml", kEditboxXml);
        LoadRepository();
        return dynamic_cast<KCWindow_Editbox*>(manager_->CreateWindowFromFile("edit.xml"));
    }
    // A failed ASSERT returns from this helper alone; the calling test carries on after it.
    void Open(const std::string& name) {
        ASSERT_NE(manager_->Open(name), nullptr);
        Frames(1);  // the momentary show ends: OnShown gives the line box the focus
    }
    // The pointer is moved before the press because the button delegates hand the manager a code
    // without a position.
    void Click(int x, int y) {
        MoveTo(x, y);
        GuiFixture::Click(x, y);
    }
    void Type(const Key& key) { GuiFixture::Type(key.code, key.typed); }
    // Pixels of the line box's area showing the colour.
    int CountInBox(uint32_t color) {
        // The box covers x 300 to 500 and y 285 to 315; the scan stays a few pixels inside its
        // edges and takes every second column. That gives 24 rows of 98 samples, 2352 in total,
        // against which the thresholds in the tests are to be read.
        int count = 0;
        for (int y = 288; y < 312; ++y)
            for (int x = 302; x < 498; x += 2)
                if (ColorNear(Pixel(x, y), color, 8)) ++count;
        return count;
    }
    // Compares exactly with the clear colour and stops at the first difference. The right and
    // bottom limits are exclusive.
    bool AnyLit(int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (Pixel(x, y) != kBlack) return true;
        return false;
    }
    // Leaves the frame open so that pixels can be read back afterwards; the caller has to finish
    // with EndFrame.
    void DrawWindows() {
        gRender->clearColor = kBlack;
        ASSERT_EQ(gRender->BeginFrame(), 1);
        manager_->Draw();
    }
};

TEST_F(StockWindowTest, EditboxValidatesEveryRelease) {
    KCWindow_Editbox* edit = MakeEditbox();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->lineBox, nullptr);
    ASSERT_NE(edit->okButton, nullptr);
    ASSERT_NE(edit->errorLabel, nullptr);
    EXPECT_EQ(edit->textColor, kTextGreen);
    EXPECT_EQ(edit->errorTextColor, kErrorMagenta);
    EXPECT_TRUE(edit->lineBox->noClickFocus);
    EXPECT_EQ(edit->lineBox->forbidden, std::wstring(L" \\*/.-+=_?&^!@#$%(){}[]|><,`~;:"));

    // Declared outside the loop because the validator keeps its address while the same window is
    // reused for all the cases.
    Verdict verdict;
    // Full stop, minus and space are in the forbidden list, so typing them leaves the text empty
    // and gives the same outcome as typing nothing. In "rejected, then erased" the "a" is refused
    // and turns the text magenta; Backspace then empties the box, which hides the label and keeps
    // OK disabled but does not bring the normal colour back. The next show does that.
    const struct {
        const char* what;
        Verdict::Mode mode;
        std::vector<Key> keys;
        std::wstring text;
        int okState;
        bool errorShown;
        uint32_t color;
    } cases[] = {
        {"empty", Verdict::Reject, {}, L"", BS_DISABLED, false, kTextGreen},
        {"forbidden only", Verdict::Reject,
         {{SDL_SCANCODE_PERIOD, "."}, {SDL_SCANCODE_MINUS, "-"}, {SDL_SCANCODE_SPACE, " "}}, L"", BS_DISABLED, false,
         kTextGreen},
        {"rejected", Verdict::Reject, {{SDL_SCANCODE_A, "a"}, {SDL_SCANCODE_B, "b"}}, L"ab", BS_DISABLED, true,
         kErrorMagenta},
        {"rejected, then erased", Verdict::Reject, {{SDL_SCANCODE_A, "a"}, {SDL_SCANCODE_BACKSPACE, ""}}, L"",
         BS_DISABLED, false, kErrorMagenta},
        {"accepted", Verdict::Accept, {{SDL_SCANCODE_A, "a"}, {SDL_SCANCODE_B, "b"}}, L"ab", BS_NORMAL, false,
         kTextGreen},
        {"no validator", Verdict::None, {{SDL_SCANCODE_X, "x"}}, L"x", BS_NORMAL, false, kTextGreen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        verdict = {c.mode, {}};
        // The window survives from case to case, so the previous validator has to be removed or
        // the "no validator" case would still be asked.
        edit->validator = {};
        if (c.mode != Verdict::None)
            edit->validator = {reinterpret_cast<uintptr_t>(&verdict), [](uintptr_t u, const std::wstring& text) {
                                   auto* v = reinterpret_cast<Verdict*>(u);
                                   v->asked.push_back(text);
                                   return v->mode == Verdict::Accept;
                               }};
        Open("Edit");
        // Every show starts empty and invalid, in the normal colour.
        EXPECT_EQ(edit->lineBox->GetText(), L"");
        EXPECT_EQ(edit->okButton->state, BS_DISABLED);
        EXPECT_FALSE(edit->errorLabel->visible);
        for (const Key& key : c.keys) Type(key);
        Click(700, 100);  // a release on nothing validates as well
        EXPECT_EQ(edit->lineBox->GetText(), c.text);
        EXPECT_EQ(edit->okButton->state, c.okState);
        EXPECT_EQ(edit->errorLabel->visible, c.errorShown);
        EXPECT_EQ(edit->lineBox->textColor, c.color);
        // back() on an empty vector is undefined, and with an empty final text the validator may
        // not have been asked at all. The last question must be about the final text, not an
        // earlier state such as "a" on the way to "ab".
        if (c.mode != Verdict::None && !c.text.empty()) {
            EXPECT_EQ(verdict.asked.back(), c.text);
        }
        for (const std::wstring& asked : verdict.asked) EXPECT_FALSE(asked.empty());  // empty is never asked

        DrawWindows();
        // Reads the centre of the OK button, so the drawn frame is checked as well as the state
        // field.
        EXPECT_EQ(ColorIndexAt(300, 400, kButtonFrames), c.okState);
        if (!c.text.empty()) {
            // The line box reads its colour at every draw.
            const uint32_t other = c.color == kTextGreen ? kErrorMagenta : kTextGreen;
            // The glyphs are white and take on the text colour, so a modest number of matching
            // samples proves the text is drawn in it. Zero samples of the other colour rule out a
            // mix of the two.
            EXPECT_GT(CountInBox(c.color), 20);
            EXPECT_EQ(CountInBox(other), 0);
        }
        // The area is 80 by 30 pixels around the label's position. The panel ends at x 200 and the
        // line box begins at y 285, so a lit pixel here can come from the label alone.
        EXPECT_EQ(AnyLit(360, 185, 440, 215), c.errorShown);  // the label's text
        EndFrame();
        // The window must have left the open list before the next case opens it again, since the
        // checks after Open expect a fresh show.
        edit->Hide(true);
        Frames(2);
        ASSERT_EQ(manager_->FindOpenWindow("Edit"), nullptr);
    }
}

TEST_F(StockWindowTest, EditboxOkAndCancelReportTheText) {
    KCWindow_Editbox* edit = MakeEditbox();
    ASSERT_NE(edit, nullptr);
    Results results;
    edit->result = {reinterpret_cast<uintptr_t>(&results), [](uintptr_t u, int ok, const std::wstring& text) {
                        reinterpret_cast<Results*>(u)->got.emplace_back(ok, text);
                    }};
    // The x coordinate picks the button: 500 is cancel and reports 0, 300 is OK and reports 1.
    // Cancel passes the typed text along too. No validator is set, so "ab" is enough to enable OK.
    const struct {
        int x;
        std::pair<int, std::wstring> expected;
    } cases[] = {{500, {0, L"ab"}}, {300, {1, L"ab"}}};
    for (const auto& c : cases) {
        results = {};
        Open("Edit");
        Type({SDL_SCANCODE_A, "a"});
        Type({SDL_SCANCODE_B, "b"});
        Click(c.x, 400);
        // Comparing with a one-element list also proves that a click reports just once. The outer
        // parentheses keep the commas in the template arguments from splitting the macro's
        // arguments.
        EXPECT_EQ(results.got, (std::vector<std::pair<int, std::wstring>>{c.expected})) << c.x;
        Frames(2);
        EXPECT_EQ(manager_->FindOpenWindow("Edit"), nullptr) << c.x;
    }
    // OK stays disabled on an empty text: no answer, the window stays.
    results = {};
    Open("Edit");
    // Nothing was typed after this show, so the click lands on a disabled button.
    Click(300, 400);
    EXPECT_TRUE(results.got.empty());
    Frames(2);
    EXPECT_NE(manager_->FindOpenWindow("Edit"), nullptr);
}

// One letter is typed after each kind of press: on the panel, on the line box, on empty space. A
// lost focus would drop its letter, so "abcd" shows that all three presses left typing intact.
TEST_F(StockWindowTest, EditboxTypingSurvivesPressesElsewhere) {
    KCWindow_Editbox* edit = MakeEditbox();
    ASSERT_NE(edit, nullptr);
    Open("Edit");
    Type({SDL_SCANCODE_A, "a"});
    Click(150, 150);  // the panel takes the focus from the line box
    Type({SDL_SCANCODE_B, "b"});
    Click(400, 300);  // a click on the line box itself does not move the focus either
    Type({SDL_SCANCODE_C, "c"});
    Click(700, 100);
    Type({SDL_SCANCODE_D, "d"});
    EXPECT_EQ(edit->lineBox->GetText(), L"abcd");
    EXPECT_TRUE(edit->lineBox->focused);
    EXPECT_EQ(edit->okButton->state, BS_NORMAL);
}

// Ids 2 and 3 exist but with the wrong types, a button where the line box belongs and a label
// where OK belongs, while id 5 is absent. Binding therefore has to check the type as well as the
// id.
TEST_F(StockWindowTest, EditboxLackingControlsSkipsThem) {
    WriteFile("bare.xml", "<w _type='EDITBOX' _name='Bare' _typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL'>"
                          "<GUI><BUTTON5 ID='2' TEXTURE='button.png'/><WLABEL ID='3' FONT='font.xml' "
                          "FONT_TEXTURE='glyphs.png' TEXT='x'/></GUI></w>");
    LoadRepository();
    auto* edit = dynamic_cast<KCWindow_Editbox*>(manager_->CreateWindowFromFile("bare.xml"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->lineBox, nullptr);  // ids of another kind bind nothing
    EXPECT_EQ(edit->okButton, nullptr);
    EXPECT_EQ(edit->errorLabel, nullptr);
    Results results;
    edit->result = {reinterpret_cast<uintptr_t>(&results), [](uintptr_t u, int ok, const std::wstring& text) {
                        reinterpret_cast<Results*>(u)->got.emplace_back(ok, text);
                    }};
    Open("Bare");
    // With all three pointers null, a key press, a validity change and a cancel must still pass
    // without touching a control.
    Type({SDL_SCANCODE_A, "a"});
    edit->SetValid(true);
    // The window has no button 4 to press, so the click is delivered directly. Cancel still
    // reports 0, with an empty text for want of a line box.
    edit->OnClick(4);
    EXPECT_EQ(results.got, (std::vector<std::pair<int, std::wstring>>{{0, L""}}));
    Frames(2);
    EXPECT_EQ(manager_->FindOpenWindow("Bare"), nullptr);
}

TEST_F(StockWindowTest, SimpleWindowButtonsDoNothingOfTheirOwn) {
    WriteFile("simple.xml", "<w _type='SIMPLE' _name='Info' _typeOpen='SH_MOMENTAL' _typePos='POS_IN_PIX' "
                            "_position='0 0'><GUI><BUTTON5 ID='3' TEXTURE='button.png'><POSITION>300 400</POSITION>"
                            "</BUTTON5></GUI><sounds><item id='3' sound='tick'/></sounds></w>");
    LoadRepository();
    KCWindow* simple = manager_->CreateWindowFromFile("simple.xml");
    ASSERT_NE(dynamic_cast<KCWindow_Simple*>(simple), nullptr);
    // Both callbacks write into one log, which makes their relative order visible: the sound comes
    // before the click.
    Log heard;
    simple->click = {reinterpret_cast<uintptr_t>(&heard),
                     [](uintptr_t u, int id) { reinterpret_cast<Log*>(u)->push_back("click " + std::to_string(id)); }};
    simple->sound = {reinterpret_cast<uintptr_t>(&heard), [](uintptr_t u, const std::string& s) {
                         reinterpret_cast<Log*>(u)->push_back("sound " + s);
                     }};
    Open("Info");
    Click(300, 400);
    EXPECT_EQ(heard, (Log{"sound tick", "click 3"}));
    // The manager's own event names the window and the button id, and it is the last one recorded.
    EXPECT_EQ(events_.back(), "click.Info.3");
    Frames(3);
    EXPECT_NE(manager_->FindOpenWindow("Info"), nullptr);  // no button closes it
    DrawWindows();
    // An index of -1 would mean that none of the button's colours was found. Which state is drawn
    // is left open; the point is that the button is still on screen.
    EXPECT_NE(ColorIndexAt(300, 400, kButtonFrames), -1);
    EndFrame();
}

}  // namespace
}  // namespace KAV::test
