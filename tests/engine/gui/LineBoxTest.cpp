// The line box over the running engine: real SDL key and text events through the pump,
// the limits on typed text, the caret read back from the frame, focus and blinking.
#include "engine/gui/LineBox.h"

#include <gtest/gtest.h>


#include "engine/gui/GuiFont.h"
#include "engine/gui/HitZone.h"
#include "engine/gui/WidgetConventions.h"
#include "support/RenderFixture.h"
#include "tests/engine/gui/GlyphFont.h"
#include "tests/engine/gui/ProbeWidget.h"

namespace KAV::test {
namespace {

constexpr uint32_t kBoxGrey = 0xFF404040;
constexpr int kId = 12;
// The edit-box dialog's forbidden characters.
const wchar_t* const kDialogForbidden = L" \\*/.-+=_?&^!@#$%(){}[]|><,`~;:";

// The box is 200 x 30 centred at (400, 300); its input area 192 wide, so the text
// starts 10 pixels inside it at x 314, its glyphs' tops at y 296.
constexpr int kTextLeft = 314;
constexpr int kTextTop = 296;

class LineBoxTest : public GlyphFontTest {
protected:
    KC_GUI_LINEBOX* MakeBox(bool focus = true) {
        WriteBlockFont("glyphs.png", "font.xml", L"abcdxyz@й");
        WriteStrip("box.png", 200, 30, {kBoxGrey});
        LoadRepository();
        box_ = Add(new KC_GUI_LINEBOX(kId, "box.png", "glyphs.png", "font.xml"));
        box_->transform->posX = 400;
        box_->transform->posY = 300;
        box_->LoadTree();
        if (focus) {
            Click(400, 300);
            TakeAnswers();
        }
        return box_;
    }
    void TearDown() override {
        if (box_ != nullptr) box_->ReleaseTree();
        GlyphFontTest::TearDown();
    }
    // The caret's left column on screen for caret index i, left aligned. Its right
    // column is read: the left one samples a little of the texel before it.
    static int CaretX(int i) { return kTextLeft + kGlyphAdvance * i - 2; }
    // The caret indices whose blue "|" is in the frame.
    std::vector<int> CaretsDrawn(int maxIndex) {
        std::vector<int> found;
        DrawFrame(kBlack);
        for (int i = 0; i <= maxIndex; ++i)
            if (ColorNear(Pixel(CaretX(i) + 1, kTextTop + 5), kCaretBlue)) found.push_back(i);
        EndFrame();
        return found;
    }

    KC_GUI_LINEBOX* box_ = nullptr;
};

struct Press {
    SDL_Scancode key;
    const char* typed;
    const wchar_t* text;  // afterwards
    int caret;
    bool changed;
};

void PrintTo(const Press& p, std::ostream* out) { *out << "key " << int(p.key) << " typed '" << p.typed << "'"; }

TEST_F(LineBoxTest, TypingEditingAndTheCaretUnderTheLimits) {
    KC_GUI_LINEBOX* box = MakeBox();
    box->maxLength = 3;
    box->forbidden = kDialogForbidden;
    const Press presses[] = {
        {SDL_SCANCODE_A, "a", L"a", 1, true},
        {SDL_SCANCODE_PERIOD, ".", L"a", 1, false},  // forbidden; 190 is no special key
        {SDL_SCANCODE_UP, "", L"a", 1, false},        // special keys insert nothing
        {SDL_SCANCODE_DOWN, "", L"a", 1, false},
        {SDL_SCANCODE_TAB, "\t", L"a", 1, false},
        {SDL_SCANCODE_B, "b", L"ab", 2, true},
        {SDL_SCANCODE_LEFT, "", L"ab", 1, false},
        {SDL_SCANCODE_C, "c", L"acb", 2, true},
        {SDL_SCANCODE_D, "d", L"acb", 2, false},  // full at 3
        {SDL_SCANCODE_RIGHT, "", L"acb", 3, false},
        {SDL_SCANCODE_RIGHT, "", L"acb", 3, false},  // at the end it stays
        {SDL_SCANCODE_BACKSPACE, "", L"ac", 2, false},
        {SDL_SCANCODE_LEFT, "", L"ac", 1, false},
        {SDL_SCANCODE_LEFT, "", L"ac", 0, false},
        {SDL_SCANCODE_LEFT, "", L"ac", 0, false},  // at 0 it stays
        {SDL_SCANCODE_BACKSPACE, "", L"ac", 0, false},
        {SDL_SCANCODE_DELETE, "", L"c", 0, false},  // erases at the caret
        {SDL_SCANCODE_RIGHT, "", L"c", 1, false},
        {SDL_SCANCODE_DELETE, "", L"c", 1, false},  // nothing at the end
        {SDL_SCANCODE_X, "\xD0\xB9x", L"cйx", 3, true},  // one press typing two characters
        {SDL_SCANCODE_Y, "y", L"cйx", 3, false},
    };
    for (const Press& p : presses) {
        Type(p.key, p.typed);
        EXPECT_EQ(box->GetText(), p.text) << testing::PrintToString(p);
        EXPECT_EQ(box->caret, p.caret) << testing::PrintToString(p);
        const std::vector<GuiAnswer> expected =
            p.changed ? std::vector<GuiAnswer>{{GuiAnswer::Down, kId, GE_CHANGED}} : std::vector<GuiAnswer>{};
        EXPECT_EQ(TakeAnswers(), expected) << testing::PrintToString(p);
        EXPECT_EQ(CaretsDrawn(4), std::vector<int>{p.caret}) << testing::PrintToString(p);
    }
    // The characters themselves, the one the font lacks included ("?", white).
    box->caretVisible = false;
    DrawFrame(kBlack);
    EXPECT_TRUE(ColorNear(Pixel(kTextLeft + 4, kTextTop + 5), kGlyphRed));
    EXPECT_TRUE(ColorNear(Pixel(kTextLeft + 14, kTextTop + 5), kGlyphRed));
    EXPECT_TRUE(ColorNear(Pixel(kTextLeft + 24, kTextTop + 5), kGlyphRed));
    EXPECT_TRUE(ColorNear(Pixel(kTextLeft + 34, kTextTop + 5), kBoxGrey));
    EndFrame();
}

TEST_F(LineBoxTest, TheLimitsInPixels) {
    struct Case {
        const char* name;
        int maxPixelWidth;
        int startLength;  // letters set first
        int typed;        // presses of "a"
        int expectedLength;
    } cases[] = {
        {"pixel limit 25", 25, 0, 5, 3},
        {"pixel limit 30", 30, 0, 5, 3},
        {"pixel limit 31", 31, 0, 5, 4},
        // Area 192 wide: a letter goes in while 192 > width + 2 advances, so up to 18.
        {"two-advances margin", 2147483647, 16, 4, 18},
    };
    KC_GUI_LINEBOX* box = MakeBox();
    for (const Case& c : cases) {
        box->maxPixelWidth = c.maxPixelWidth;
        box->SetText(std::wstring(size_t(c.startLength), L'b'));
        box->caret = c.startLength;
        for (int i = 0; i < c.typed; ++i) Type(SDL_SCANCODE_A, "a");
        EXPECT_EQ(box->GetText().size(), size_t(c.expectedLength)) << c.name;
        EXPECT_EQ(box->caret, c.expectedLength) << c.name;
        EXPECT_EQ(TakeAnswers().size(), size_t(c.expectedLength - c.startLength)) << c.name;
    }
}

TEST_F(LineBoxTest, SetTextAndAlignmentBeforeLoadingAreAppliedWhenTheFontArrives) {
    WriteBlockFont("glyphs.png", "font.xml", L"ab");
    WriteStrip("box.png", 200, 30, {kBoxGrey});
    LoadRepository();
    box_ = Add(new KC_GUI_LINEBOX(kId, "box.png", "glyphs.png", "font.xml"));
    box_->transform->posX = 400;
    box_->transform->posY = 300;
    box_->SetAlignment(5);
    box_->SetText(L"ab");
    EXPECT_EQ(box_->GetText(), L"");
    box_->LoadTree();
    EXPECT_EQ(box_->GetText(), L"ab");
    EXPECT_EQ(box_->alignment, 5);
    // Right aligned: the text ends 10 pixels inside the area's right edge (496).
    box_->caretVisible = false;
    DrawFrame(kBlack);
    EXPECT_TRUE(ColorNear(Pixel(476 + 4, kTextTop + 5), kGlyphRed));
    EXPECT_TRUE(ColorNear(Pixel(466 + 4, kTextTop + 5), kGlyphRed));
    EXPECT_TRUE(ColorNear(Pixel(488, kTextTop + 5), kBoxGrey));
    EndFrame();
    // Over a limit once loaded: ignored, the text and caret stay.
    box_->maxLength = 2;
    box_->caret = 1;
    box_->SetText(L"abb");
    EXPECT_EQ(box_->GetText(), L"ab");
    EXPECT_EQ(box_->caret, 1);
    box_->SetText(std::wstring(20, L'a'));  // 200 pixels, wider than the area
    box_->maxLength = 100;
    box_->SetText(std::wstring(20, L'a'));
    EXPECT_EQ(box_->GetText(), L"ab");
    box_->SetText(L"b");
    EXPECT_EQ(box_->caret, 0);
}

TEST_F(LineBoxTest, ATextColourSetAfterLoadingIsDrawn) {
    KC_GUI_LINEBOX* box = MakeBox();
    box->SetText(L"a");
    box->caretVisible = false;
    box->textColor = 0xFF00FF00;  // red glyph times green: black
    DrawFrame(kBlack);
    EXPECT_TRUE(ColorNear(Pixel(kTextLeft + 4, kTextTop + 5), kBlack));
    EndFrame();
    box->textColor = 0xFFFF8080;
    DrawFrame(kBlack);
    EXPECT_TRUE(ColorNear(Pixel(kTextLeft + 4, kTextTop + 5), 0xFFFF0000));
    EndFrame();
    box->SetAlpha(0.0f);
    DrawFrame(kBlack);
    EXPECT_TRUE(ColorNear(Pixel(kTextLeft + 4, kTextTop + 5), kBlack));
    EXPECT_TRUE(ColorNear(Pixel(310, 290), kBlack));
    EndFrame();
}

TEST_F(LineBoxTest, WithoutAFontXmlOnlyTheBoxIsDrawnAndTypingStillEdits) {
    WriteStrip("box.png", 200, 30, {kBoxGrey});
    WriteStrip("glyphs.png", 10, 10, {kGlyphRed});
    LoadRepository();
    box_ = Add(new KC_GUI_LINEBOX(kId, "box.png", "glyphs.png", "missing.xml"));
    box_->transform->posX = 400;
    box_->transform->posY = 300;
    box_->LoadTree();
    ASSERT_NE(box_->font, nullptr);
    EXPECT_EQ(box_->font->glyphCount, 0);
    Click(400, 300);
    Type(SDL_SCANCODE_A, "a");
    Type(SDL_SCANCODE_B, "b");
    EXPECT_EQ(box_->GetText(), L"ab");
    EXPECT_EQ(box_->font->LineWidth(box_->GetText()), 0);
    DrawFrame(kBlack);
    EXPECT_TRUE(ColorNear(Pixel(kTextLeft + 4, kTextTop + 5), kBoxGrey));
    EXPECT_TRUE(ColorNear(Pixel(CaretX(2), kTextTop + 5), kBoxGrey));
    EndFrame();
    box_->ReleaseTree();
    EXPECT_EQ(Refs("box.png"), 0);
    EXPECT_EQ(Refs("glyphs.png"), 0);
    box_->LoadTree();
    EXPECT_EQ(Refs("box.png"), 1);
    EXPECT_EQ(Refs("glyphs.png"), 1);
    box_->LoadTree();
    EXPECT_EQ(Refs("box.png"), 1);
}

TEST_F(LineBoxTest, ClicksFocusByTheInputArea) {
    KC_GUI_LINEBOX* box = MakeBox(false);
    struct Case {
        int x, y;
        bool noClickFocus;
        bool before, after;
        bool answered;
        // Margins "6 5 8 7" instead of 4 each: the area is [306, 492) x [290, 308).
        bool shifted = false;
    } cases[] = {
        {400, 300, false, false, true, true},         {600, 300, false, true, false, false},
        {303, 300, false, true, false, false},        {306, 300, false, false, true, true},
        {400, 287, false, true, false, false},        {400, 300, true, false, false, false},
        {600, 300, true, true, true, false},          {307, 300, false, false, true, true, true},
        {305, 300, false, true, false, false, true},  {491, 300, false, false, true, true, true},
        {493, 300, false, true, false, false, true},  {400, 291, false, false, true, true, true},
        {400, 289, false, true, false, false, true},  {400, 307, false, false, true, true, true},
        {400, 309, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        if (c.shifted) box->SetInputArea(6, 5, 8, 7);
        else box->SetInputArea(4, 4, 4, 4);
        box->noClickFocus = c.noClickFocus;
        box->focused = c.before;
        Click(c.x, c.y);
        EXPECT_EQ(box->focused, c.after) << c.x << "," << c.y << " no click focus " << c.noClickFocus
                                         << (c.shifted ? " shifted" : "");
        const std::vector<GuiAnswer> expected =
            c.answered ? std::vector<GuiAnswer>{{GuiAnswer::Down, kId, GE_PRESS}} : std::vector<GuiAnswer>{};
        EXPECT_EQ(TakeAnswers(), expected) << c.x << "," << c.y;
    }
    // Unfocused, typing does nothing.
    box->noClickFocus = false;
    Click(600, 300);
    Type(SDL_SCANCODE_A, "a");
    EXPECT_EQ(box->GetText(), L"");
}

TEST_F(LineBoxTest, TheCaretBlinksOnlyWhileFocused) {
    MakeBox(false);
    Step();
    EXPECT_EQ(CaretsDrawn(2), std::vector<int>{});  // hidden while unfocused
    Click(400, 300);
    EXPECT_EQ(CaretsDrawn(2), std::vector<int>{0});  // shown at once on focusing
    // Frames of 1/60 s, half period 0.5 s: it flips after 30 or 31 of them.
    Step(27);
    EXPECT_EQ(CaretsDrawn(2), std::vector<int>{0});
    Step(5);
    EXPECT_EQ(CaretsDrawn(2), std::vector<int>{});
    Type(SDL_SCANCODE_A, "a");  // a key press shows it and restarts the period
    EXPECT_EQ(CaretsDrawn(2), std::vector<int>{1});
    Step(26);
    EXPECT_EQ(CaretsDrawn(2), std::vector<int>{1});
    Step(6);
    EXPECT_EQ(CaretsDrawn(2), std::vector<int>{});
    Step(30);
    EXPECT_EQ(CaretsDrawn(2), std::vector<int>{1});
    Click(600, 300);
    EXPECT_EQ(CaretsDrawn(2), std::vector<int>{});
    Type(SDL_SCANCODE_LEFT, "");
    Step();
    EXPECT_EQ(CaretsDrawn(2), std::vector<int>{});
}

TEST_F(LineBoxTest, KeepsFocusRaisesElevenOnEveryMoveAndUnfocusesSiblings) {
    auto* sibling = Add(new ProbeWidget(3));
    KC_GUI_LINEBOX* box = MakeBox(false);
    sibling->focused = true;
    box->keepsFocus = true;
    MoveTo(10, 10);
    MoveTo(20, 10);
    EXPECT_TRUE(box->focused);
    EXPECT_FALSE(sibling->focused);
    EXPECT_EQ(TakeAnswers(), (std::vector<GuiAnswer>{{GuiAnswer::Move, kId, GE_KEEP_FOCUS},
                                                     {GuiAnswer::Move, kId, GE_KEEP_FOCUS}}));
    box->keepsFocus = false;
    MoveTo(30, 10);
    EXPECT_EQ(TakeAnswers(), std::vector<GuiAnswer>{});
}

}  // namespace
}  // namespace KAV::test
