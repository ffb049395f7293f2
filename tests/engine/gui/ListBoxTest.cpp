// The list box driven by real events: rows picked by presses, Up and Down, lines drawn
// as plain text on their rows, and the highlight read back from the picture.
#include "engine/gui/ListBox.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

#include "engine/gui/GuiFont.h"
#include "engine/gui/GuiReader.h"
#include "engine/gui/Panel.h"
#include "support/Colors.h"
#include "support/GuiFixture.h"
#include "support/RenderFixture.h"
#include "tests/engine/gui/GlyphFont.h"

namespace KAV::test {
namespace {

// Colours are 0xAARRGGBB. The highlight, the rows, the black panel and the red glyphs all differ
// in colour, so a single pixel tells which of them was drawn there.
constexpr uint32_t kSelectionBlue = 0xFF0000FF;
constexpr uint32_t kRowGreen = 0xFF00FF00;

// A 200 x 90 black panel centred on (300, 100): rows of 30 at [55, 85), [85, 115),
// [115, 145). Text starts at x 210; line i's glyphs cover y [64 + 30 i, 74 + 30 i).
class ListBoxTest : public GlyphFontTest {
protected:
    void SetUp() override {
        GlyphFontTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the set-up would run on after a failure.
        if (HasFatalFailure()) return;
        // Only these characters are given glyphs; lines whose text is looked for in the picture
        // have to be made of them.
        WriteBlockFont("font.png", "font.xml", L"abcde10%");
        WriteStrip("panel.png", 200, 90, {kBlack});
        WriteStrip("selection.png", 200, 30, {kSelectionBlue});
        WriteStrip("row.png", 200, 30, {kRowGreen});
        LoadRepository();
    }

    // The list comes back filled but not loaded. The caller loads it, which lets a test change
    // rows, sizes or colours first.
    KC_GUI_LISTBOX* MakeList(const std::vector<std::string>& items, const std::string& fontXml = "font.xml") {
        auto* list = Add(new KC_GUI_LISTBOX(1, "selection.png", "panel.png", "", "font.png", fontXml, 0));
        list->SetPosition(300, 100, 0);
        for (const std::string& item : items) list->AddLine(item);
        list->SetTextColour(kWhite);  // red glyphs stay red
        return list;
    }

    bool TextAt(int line, int glyph = 0) { return ColorNear(Pixel(214 + glyph * kGlyphAdvance, 69 + 30 * line), kGlyphRed, 8); }
    // Reads the row's centre (70, 100, 130) at x 380, near the panel's right edge at 400 and away
    // from the text, which starts at 210.
    bool HighlightAt(int row) { return ColorNear(Pixel(380, 70 + 30 * row), kSelectionBlue, 8); }
};

TEST_F(ListBoxTest, PressesPickTheRowUnderThePointer) {
    struct Case {
        int y;
        size_t lines;
        int selected;
    };
    // 84 and 86 lie on either side of the row edge at 85: 29 / 30 gives row 0 and 31 / 30 gives
    // row 1. At 140 the division gives row 2, (140 - 55) / 30 = 2.83, which two lines hold down to
    // index 1.
    const Case cases[] = {
        {96, 3, 1},   // (96 - 100 + 45) / 30 = 1.37
        {60, 3, 0},  {84, 3, 0}, {86, 3, 1}, {144, 3, 2},
        {140, 2, 1},  // below the last line: the last line
        {70, 0, -1},  // no lines: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << ", " << c.lines << " lines");
        std::vector<std::string> items = {"a", "b", "c"};
        items.resize(c.lines);
        KC_GUI_LISTBOX* list = MakeList(items);
        layers().LoadResources();
        // The 90 px panel is shared by the three rows a list shows by default: 90 / 3 = 30.
        EXPECT_EQ(list->rowHeight, 30);
        // PressButton takes no coordinates: it acts where the last MoveTo left the pointer.
        MoveTo(300, c.y);
        PressButton();
        // The move onto the list adds no answer of its own, and the press is answered even when
        // there is no line to pick.
        EXPECT_EQ(TakeAnswers(), (std::vector<GuiAnswer>{{GuiAnswer::Down, 1, GE_PRESS}}));
        EXPECT_EQ(list->selected, c.selected);
        EXPECT_EQ(list->GetSelectedText() == nullptr, c.selected < 0);
        ReleaseButton();
        layers().ReleaseResources();
        delete list;
        // The next case adds another list with the same id, so no entry of the deleted one may
        // stay among the children.
        root().children.clear();
    }
    // Off the list and with the right button: nothing.
    KC_GUI_LISTBOX* list = MakeList({"a", "b", "c"});
    layers().LoadResources();
    // The last row ends at 145, so 150 misses the list. The second press, at 130, is inside row 2
    // and is ignored only because of its button.
    MoveTo(300, 150);
    PressButton();
    MoveTo(300, 130);
    PressButton(SDL_BUTTON_RIGHT);
    EXPECT_EQ(TakeAnswers(), std::vector<GuiAnswer>{});
    EXPECT_EQ(list->selected, 0);
}

TEST_F(ListBoxTest, UpAndDownMoveTheSelectionOnlyOverTheList) {
    KC_GUI_LISTBOX* list = MakeList({"a", "b", "c", "d", "e"});
    layers().LoadResources();
    // Keys reach the selection only while the pointer is over the list, so it is parked there
    // first.
    MoveTo(300, 100);
    // Three full strokes move the selection by three, not six: the press adds no step, only the
    // release does.
    for (int i = 0; i < 3; ++i) {
        PressKey(SDL_SCANCODE_DOWN);
        ReleaseKey(SDL_SCANCODE_DOWN);
    }
    EXPECT_EQ(list->selected, 3);
    EXPECT_EQ(*list->GetSelectedText(), L"d");
    DrawFrame(kBlack);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(HighlightAt(row), row == 2) << row << ": the list scrolled to the selection";
        EXPECT_TRUE(TextAt(row)) << row;
    }
    EXPECT_FALSE(TextAt(3)) << "only three rows are drawn";
    EndFrame();
    // From 3, three more steps would reach 6; the selection is held at index 4. The six steps up
    // are held at 0 in the same way.
    for (int i = 0; i < 3; ++i) ReleaseKey(SDL_SCANCODE_DOWN);
    EXPECT_EQ(list->selected, 4) << "stops at the last line";
    for (int i = 0; i < 6; ++i) ReleaseKey(SDL_SCANCODE_UP);
    EXPECT_EQ(list->selected, 0);
    ReleaseKey(SDL_SCANCODE_DOWN);
    DrawFrame(kBlack);
    EXPECT_FALSE(HighlightAt(0));
    EXPECT_TRUE(HighlightAt(1));
    EndFrame();
    MoveTo(600, 100);
    ReleaseKey(SDL_SCANCODE_DOWN);
    EXPECT_EQ(list->selected, 1) << "the pointer is off the list";

    list->Clear();
    EXPECT_EQ(list->selected, -1);
    EXPECT_EQ(list->GetSelectedText(), nullptr);
    // The two getters differ on an empty list: the selected text is a null pointer, the first text
    // an empty string.
    EXPECT_EQ(list->GetFirstText(), L"");
    MoveTo(300, 100);
    ReleaseKey(SDL_SCANCODE_DOWN);
    ReleaseKey(SDL_SCANCODE_UP);
    EXPECT_EQ(list->selected, -1) << "no lines: nothing to select";
    // Adding lines after Clear selects nothing. The selection stays at -1, so the first Down lands
    // on 0 and not on 1. The list is still loaded, and the new lines draw without another load.
    list->AddLine("c");
    list->AddLine("a");
    EXPECT_EQ(list->GetFirstText(), L"c");
    ReleaseKey(SDL_SCANCODE_DOWN);
    EXPECT_EQ(list->selected, 0);
    ReleaseKey(SDL_SCANCODE_DOWN);
    EXPECT_EQ(list->selected, 1);
    DrawFrame(kBlack);
    EXPECT_TRUE(TextAt(0));
    EXPECT_TRUE(TextAt(1));
    EXPECT_TRUE(HighlightAt(1));
    EndFrame();
}

// "SIZE" in GUI XML comes before the panel exists: it is applied at the first load.
TEST_F(ListBoxTest, ASizeReadFromXmlIsAppliedWhenThePanelExists) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        "<LISTBOX ID='1' LIST_TEXTURE='selection.png' PANEL_TEXTURE='panel.png' SLIDER12_TEXTURE='s.png'"
        " FONT='font.xml' FONT_TEXTURE='font.png'><SIZE>200 60</SIZE><POSITION>300 100</POSITION>"
        "<ITEMS><I>a</I><I>b</I><I>c</I></ITEMS></LISTBOX>"));
    // The factory builds the widget from the element's tag. The cast checks that it made a list
    // box, and the assertion below stops the test before a null pointer is used.
    auto* list = dynamic_cast<KC_GUI_LISTBOX*>(Add(CreateGuiObject(document.first_child())));
    ASSERT_NE(list, nullptr);
    layers().LoadResources();
    EXPECT_EQ(list->rowHeight, 20);  // 60 / 3 rows
    // The panel is [200, 400) x [70, 130); the highlight is a line high on the row's centre.
    DrawFrame(kBlack);
    // Rows of 20 have their centres at 80, 100 and 120; the first is highlighted and the second
    // shows the bare panel.
    EXPECT_TRUE(ColorNear(Pixel(380, 80), kSelectionBlue, 8));
    EXPECT_TRUE(ColorNear(Pixel(380, 100), kBlack, 8));
    EndFrame();
    // Rows of 20: y 111 is the third.
    MoveTo(300, 111);
    // The press is 111 - 70 = 41 px down, and 41 / 20 = 2.05 gives index 2, just past the row edge
    // at 110.
    PressButton();
    EXPECT_EQ(list->selected, 2);
    DrawFrame(kBlack);
    EXPECT_TRUE(ColorNear(Pixel(380, 120), kSelectionBlue, 8));
    EXPECT_TRUE(ColorNear(Pixel(380, 80), kBlack, 8));
    EndFrame();
    // 135 would still be inside the panel picture's own 90 px, [55, 145), so this press shows that
    // the zone took the size from the XML.
    MoveTo(300, 135);  // below the 60-pixel list: not over it
    PressButton();
    EXPECT_EQ(list->selected, 2);

    testing::internal::CaptureStderr();
    // A size that is not positive is refused: the report names the kind and id of the widget, and
    // the row height stays as it was.
    list->SetSize(0, -7);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("LISTBOX 1"), std::string::npos) << report;
    EXPECT_EQ(list->rowHeight, 20);
    layers().ReleaseResources();
}

// Five lines on three rows, line i being i + 1 letters long so that the frame tells
// which line a row shows: the selection moved by keys, by a call or directly is always
// on a row, highlighted, and a press picks the line the row shows.
TEST_F(ListBoxTest, TheSelectionStaysInSightAndItsRowIsClickable) {
    KC_GUI_LISTBOX* list = MakeList({"a", "aa", "aaa", "aaaa", "aaaaa"});
    layers().LoadResources();
    // The lines the three rows show, and the row highlighted (-1 none).
    auto shown = [&] {
        std::vector<int> rows;
        DrawFrame(kBlack);
        for (int row = 0; row < 3; ++row) {
            int letters = 0;
            while (letters < 6 && TextAt(row, letters)) ++letters;
            rows.push_back(letters - 1);
        }
        int highlight = -1;
        for (int row = 0; row < 3; ++row)
            if (HighlightAt(row)) highlight = row;
        rows.push_back(highlight);
        EndFrame();
        return rows;
    };
    auto down = [&](int times, SDL_Scancode key = SDL_SCANCODE_DOWN) {
        for (int i = 0; i < times; ++i) ReleaseKey(key);
    };
    // The pointer stays on the list after the press, so the key steps that follow still reach it.
    auto press = [&](int row) {
        MoveTo(300, 70 + 30 * row);
        PressButton();
        ReleaseButton();
    };
    MoveTo(300, 100);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 0}));
    down(2);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 2})) << "on the last row: no scrolling yet";
    down(1);
    EXPECT_EQ(list->selected, 3);
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 2}));
    // The selection stops at 4, and the top line at 5 lines - 3 rows = 2, so no empty row appears
    // at the end.
    down(5);
    EXPECT_EQ(list->selected, 4);
    EXPECT_EQ(shown(), (std::vector<int>{2, 3, 4, 2}));
    // The row under the pointer is added to the top line: 2 + 0 = 2. The selected line is already
    // in sight, so the view does not move.
    press(0);
    EXPECT_EQ(list->selected, 2) << "the top row shows line 2";
    EXPECT_EQ(shown(), (std::vector<int>{2, 3, 4, 0}));
    down(1, SDL_SCANCODE_UP);
    EXPECT_EQ(list->selected, 1);
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 0})) << "scrolled up by one";
    down(3, SDL_SCANCODE_UP);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 0}));

    list->SelectByText(L"aaaa");
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 2}));
    press(1);
    EXPECT_EQ(list->selected, 2);
    EXPECT_EQ(*list->GetSelectedText(), L"aaa");
    // A plain write to the field runs no method of the list, so the scroll position has to catch
    // up with it by the time the frame is drawn.
    list->selected = 4;  // written by the owner
    EXPECT_EQ(shown(), (std::vector<int>{2, 3, 4, 2}));
    press(2);
    EXPECT_EQ(*list->GetSelectedText(), L"aaaaa");
    list->selected = 0;
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(ListBoxTest, LinesAreSelectedByTextAndLimitedByTheMaximum) {
    KC_GUI_LISTBOX* list = MakeList({"a", "b", "a", "c"});
    list->SelectByText(L"a");
    EXPECT_EQ(list->selected, 2);
    list->SelectByText(L"zz");
    EXPECT_EQ(list->selected, 2);
    // There are four lines already, so "d" fills the fifth place and "e" is dropped without
    // changing the list.
    list->maximumRows = 5;
    list->AddLine("d");
    list->AddLine("e");
    EXPECT_EQ(list->lines.size(), 5u);
    list->AddLine("\xC3\xA9");  // beyond the maximum
    EXPECT_EQ(list->lines.size(), 5u);
    list->maximumRows = 6;
    // The two bytes C3 A9 are UTF-8 for one character, and the line is stored as that single wide
    // character.
    list->AddLine("\xC3\xA9");
    EXPECT_EQ(list->lines.back(), L"\u00e9");
}

TEST_F(ListBoxTest, AllRowsWithARowTextureAndTheTextDrawnLiterally) {
    KC_GUI_LISTBOX* list = MakeList({"100%", "b", "c", "d", "e"});
    // With a row count of 0 the list draws a row for each line and no longer cuts them off at the
    // panel.
    list->SetRows("row.png", 0);
    EXPECT_EQ(list->visibleRows, KC_GUI_LISTBOX::kAllRows);
    layers().LoadResources();
    EXPECT_EQ(list->rowHeight, 30);  // the row picture's height
    DrawFrame(kBlack);
    for (int line = 0; line < 5; ++line) EXPECT_TRUE(TextAt(line)) << line;
    EXPECT_TRUE(TextAt(0, 3)) << "the per-cent sign is printed";
    EXPECT_TRUE(HighlightAt(0));
    EXPECT_TRUE(ColorNear(Pixel(380, 100), kRowGreen, 8));
    EXPECT_TRUE(ColorNear(Pixel(380, 190), kRowGreen, 8)) << "the fifth row, below the panel";
    EndFrame();
    layers().ReleaseResources();
    EXPECT_EQ(Refs("row.png"), 0);
    EXPECT_EQ(Refs("selection.png"), 0);
    EXPECT_EQ(Refs("font.png"), 0);
    EXPECT_EQ(Refs("panel.png"), 0);
    // A second load without a release between takes no further reference, so each count is 1 and
    // one release is enough.
    layers().LoadResources();
    layers().LoadResources();
    EXPECT_EQ(Refs("row.png"), 1);
    EXPECT_EQ(Refs("font.png"), 1);
}

TEST_F(ListBoxTest, EmptyRowNameLoadsReleasesAndLoadsWithoutARowQuad) {
    KC_GUI_LISTBOX* list = MakeList({"a"});
    // The second pass loads again after a full release, so it shows that nothing from the first
    // load is left in the way.
    for (int i = 0; i < 2; ++i) {
        layers().LoadResources();
        EXPECT_EQ(list->rowQuad, nullptr);
        DrawFrame(kBlack);
        EXPECT_TRUE(TextAt(0));
        EXPECT_TRUE(HighlightAt(0));
        EndFrame();
        layers().ReleaseResources();
        EXPECT_EQ(Refs("selection.png"), 0);
    }
}

TEST_F(ListBoxTest, MissingFontXmlStillDrawsRowsAndHighlight) {
    // No file of this name is written. The font picture does exist, so only the glyph descriptions
    // are lacking; the text is left out while the rest draws.
    KC_GUI_LISTBOX* list = MakeList({"a", "b"}, "absent.xml");
    list->SetRows("row.png", 3);
    layers().LoadResources();
    DrawFrame(kBlack);
    EXPECT_FALSE(TextAt(0));
    EXPECT_TRUE(HighlightAt(0));
    EXPECT_TRUE(ColorNear(Pixel(380, 100), kRowGreen, 8));
    EndFrame();
}

TEST_F(ListBoxTest, ZeroVisibleRowsAndAShortPanelDoNotDivideByZero) {
    KC_GUI_LISTBOX* list = MakeList({"a", "b"});
    // A row count of 0 is raised to 1, since the panel's height is divided by it.
    list->SetVisibleRows(0);
    EXPECT_EQ(list->visibleRows, 1);
    layers().LoadResources();
    // 90 / 1000 is 0 in whole numbers; the row height is held at 1 because a press divides by it.
    // The press at y 60 then gives row (60 - 55) / 1 = 5, which is held to the last line, 1.
    list->SetVisibleRows(1000);  // taller than the panel
    EXPECT_EQ(list->rowHeight, 1);
    MoveTo(300, 60);
    PressButton();
    EXPECT_EQ(list->selected, 1);
    list->SetSize(200, 0);
    EXPECT_EQ(list->rowHeight, 1);
}

TEST_F(ListBoxTest, TextFadesWithTheWidget) {
    struct Case {
        uint32_t colour;
        float alpha;
        int red;  // expected red channel of a glyph pixel
    };
    // The alpha of the text colour and that of the widget both fade the glyph over black: 0.5 x
    // 255 is about 0x80, the same as a colour alpha of 0x80 at full widget alpha.
    const Case cases[] = {{kWhite, 1.0f, 0xFF}, {kWhite, 0.5f, 0x80}, {0x80FFFFFF, 1.0f, 0x80}, {kWhite, 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour << " at " << c.alpha);
        KC_GUI_LISTBOX* list = MakeList({"a"});
        list->SetTextColour(c.colour);
        layers().LoadResources();
        list->SetAlpha(c.alpha);
        DrawFrame(kBlack);
        // Red is the third byte from the bottom in 0xAARRGGBB. The tolerance of 6 below leaves
        // room for rounding in the blend.
        const int red = int((Pixel(214, 69) >> 16) & 0xFF);
        EXPECT_NEAR(red, c.red, 6);
        EndFrame();
        layers().ReleaseResources();
        delete list;
        root().children.clear();
    }
}

}  // namespace
}  // namespace KAV::test
