// Widgets read from GUI XML with values far outside what shipped files use: each is
// loaded, drawn and handed real pointer and key input, and nothing may go wrong.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "engine/gui/Button5.h"
#include "engine/gui/CheckBox.h"
#include "engine/gui/GuiReader.h"
#include "engine/gui/LineBox.h"
#include "engine/gui/ListBox.h"
#include "engine/gui/PageNumber.h"
#include "engine/gui/Panel.h"
#include "engine/gui/Panel9.h"
#include "engine/gui/ProgressBar.h"
#include "engine/gui/Slider13.h"
#include "tests/engine/gui/GlyphFont.h"

namespace KAV::test {
namespace {

// Each entry is one whole XML document with a single root element, because the test builds its
// widget from the document's first child. Adjacent literals join, so only a comma ends an entry.
// The numbers sit on both sides of the type limits: 4000000000 is past the largest int,
// 2147483647, yet fits 32 unsigned bits, and 3e38 is still a finite float while 1e39 exceeds the
// largest, about 3.4e38. The same ID can serve every entry, since one widget is in the tree at a
// time.
const char* const kHostile[] = {
    "<WLABEL ID='1' FONT='font.xml' FONT_TEXTURE='glyphs.png' TEXT='ab%n%s' HOT_SPOT='-7' LINE_HEIGHT='4000000000'/>",
    "<WLABEL ID='1' FONT='font.xml' FONT_TEXTURE='glyphs.png' TEXT='ab' HOT_SPOT='2147483647' FONT_COLOR='zz'/>",
    "<BUTTON5 ID='1' TEXTURE='t1.png'><SIZE>-5 -5</SIZE><TRANSFORM>400 300 0 0 0 0 0 0 0 0 0 0</TRANSFORM></BUTTON5>",
    "<PANEL ID='1' TEXTURE='t1.png' MOVABLE='1'><SIZE>-100 2000000000</SIZE><POSITION>400 300</POSITION></PANEL>",
    "<PANEL9 ID='1' TX_1_1='t1.png' MOVABLE='1'><SIZE>-2147483648 2147483647</SIZE><POSITION>400 300</POSITION></PANEL9>",
    "<CHECKBOX ID='1' TEXTURE='t1.png'><SIZE>0 0</SIZE><POSITION>400 300</POSITION></CHECKBOX>",
    "<CHECKBOX_IOS ID='1' TX_PANEL='t1.png' TX_BTN='big.png'><POSITION>400 300</POSITION></CHECKBOX_IOS>",
    "<LINEBOX ID='1' TEXTURE='t1.png' FONT='font.xml' FONT_TEXTURE='glyphs.png' MAXLEN='-1' MAXLENPIX='-5'"
    " CARRY_BLINK_TIME='-1' ALIGNMENT='RIGHT' TEXT='abababababababababab'><POSITION>400 300</POSITION>"
    "<INPUT_AREA>1e30 -1e30 3e38 -3e38</INPUT_AREA></LINEBOX>",
    "<LINEBOX ID='1' TEXTURE='t1.png' FONT='font.xml' FONT_TEXTURE='glyphs.png' MAXLEN='2147483647'"
    " CARRY_BLINK_TIME='1e38'><POSITION>400 300</POSITION><INPUT_AREA>-1e9 -1e9 -1e9 -1e9</INPUT_AREA></LINEBOX>",
    "<IMAGE ID='1' TEXTURE='t1.png' HOT_SPOT='nonsense'><ANIMATION frames='-3' fps='-1e30' grid='0 0'/></IMAGE>",
    "<IMAGE ID='1' TEXTURE='t1.png'><ANIMATION frames='2000000000' fps='1e38' grid='100000 100000'/></IMAGE>",
    "<LISTBOX ID='1' LIST_TEXTURE='t1.png' PANEL_TEXTURE='t2.png' SLIDER12_TEXTURE='t3.png' FONT='font.xml'"
    " FONT_TEXTURE='glyphs.png' ROW_TEXTURE='t4.png' DRAW_COUNT='-2147483648' VISIBLE_COUNT='4000000000'"
    " LEFT_MARGIN='2147483647' UPPER_MARGIN='-2147483648' MAX_ROW='1'><POSITION>400 300</POSITION>"
    "<ITEMS><I>ab</I><I>ba</I></ITEMS></LISTBOX>",
    "<LISTBOX ID='1' LIST_TEXTURE='t1.png' PANEL_TEXTURE='missing.png' SLIDER12_TEXTURE='t3.png' FONT='none.xml'"
    " FONT_TEXTURE='glyphs.png' DRAW_COUNT='3'><SIZE>0 -7</SIZE><POSITION>400 300</POSITION></LISTBOX>",
    "<PROGRESS_BAR ID='1' TEXTURE='t1.png'><SIZE>-1 -1</SIZE></PROGRESS_BAR>",
    "<SLIDER13 ID='1' TEXTURE='t1.png' START='400 300' END='400 300' MIN='1e38' MAX='-1e38' STEP='-1e38'"
    " VALUE='1e38' RADIUS='-5' BTN_DISTANCE='1e30'/>",
    "<SLIDER13 ID='1' TEXTURE='t1.png' START='-1e38 300' END='1e38 300' MIN='0' MAX='3e38' STEP='0.1'/>",
    "<SLIDER13 ID='1' TEXTURE='t1.png' START='200 300' END='600 300' MIN='-2e9' MAX='2e9' STEP='3e9'"
    " VALUE='1e9'/>",
    "<SIMPLESLIDER ID='1' PROGRESS='t1.png' RUNNER='big.png'><POSITION>400 300</POSITION></SIMPLESLIDER>",
    "<SIMPLESLIDER ID='1' PROGRESS='big.png' RUNNER='t1.png'>"
    "<TRANSFORM>3e9 300 0 0 0 0 0 0 0 1 1 1</TRANSFORM></SIMPLESLIDER>",
    "<SIMPLESLIDER ID='1' PROGRESS='big.png' RUNNER='t1.png'>"
    "<TRANSFORM>-1e38 300 0 0 0 0 0 0 0 1 1 1</TRANSFORM></SIMPLESLIDER>",
    "<SLIDER13 ID='1' TEXTURE='t1.png' START='nan 1e39' END='1e39 nan' MIN='nan' MAX='1e39' STEP='nan'"
    " VALUE='-1e39'/>",
    "<SLIDER13 ID='1' TEXTURE='t1.png' START='200 300' END='600 300' MIN='-1e39' MAX='1e39' STEP='1e39'/>",
    "<LINEBOX ID='1' TEXTURE='big.png' FONT='wild.xml' FONT_TEXTURE='glyphs.png' TEXT='ab'>"
    "<POSITION>400 300</POSITION></LINEBOX>",
    "<LISTBOX ID='1' LIST_TEXTURE='t1.png' PANEL_TEXTURE='big.png' SLIDER12_TEXTURE='t3.png' FONT='wild.xml'"
    " FONT_TEXTURE='glyphs.png'><POSITION>400 300</POSITION><ITEMS><I>abab</I><I>ba</I></ITEMS></LISTBOX>",
    "<WLABEL ID='1' FONT='wild.xml' FONT_TEXTURE='glyphs.png' TEXT='abab'/>",
    "<CHECKBOX_IOS ID='1' TX_PANEL='t1.png' TX_BTN='big.png'><POSITION>400 300</POSITION></CHECKBOX_IOS>",
    "<PAGE_NUMBER ID='1' FILE='big.png'/>",
    "<PAGE_NUMBER ID='1' FILE='t1.png' DRAW_PAGINATION='1'><BUTTONS><B ID='x' TEXTURE='t2.png'>"
    "<TRANSFORM>1e38 -1e38 0 0 0 0 0 0 0 1 1 1</TRANSFORM></B></BUTTONS></PAGE_NUMBER>",
};

// Writes the images and fonts that the XML names, and gives both tests the same round of input and
// drawing.
class HostileXmlTest : public GlyphFontTest {
protected:
    void SetUp() override {
        GlyphFontTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the set-up would go on over a half-built fixture.
        if (HasFatalFailure()) return;
        WriteBlockFont("glyphs.png", "font.xml", L"ab");
        for (int i = 1; i <= 4; ++i)
            WriteStrip("t" + std::to_string(i) + ".png", 20, 20, std::vector<uint32_t>(13, 0xFF808080));
        // At 400 x 40 it is larger both ways than the 20 x 20 pieces, so a slider can get a runner
        // bigger than its track and a check box a button bigger than its panel.
        WriteStrip("big.png", 400, 40, {0xFF808080});
        // Glyphs that say what no font means: advances and sizes at the ends of an int.
        WriteFile("wild.xml", FontXml({{'a', -5, -5, -2147483647, 2147483647, 2147483647, -2147483647, 2147483647},
                                       {'b', 2147483647, 0, 2147483647, -2147483647, -2147483647, 2147483647,
                                        -2147483647},
                                       {'|', 0, 0, 2, 10, 0, 0, -2147483647}},
                                      {}, 2147483647));
        // Comes after the last file is written, an order the label tests keep too.
        LoadRepository();
    }
    // Expects nothing of the picture or of the widgets' state: a round passes if it comes to its
    // end. It makes no assumption about loading, so it can run before, between and after loads.
    void Drive() {
        root().SetAlpha(0.5f);
        // Most widgets are placed at (400, 300): 390 and 410 are 10 pixels to either side, half
        // the width of a 20-pixel texture. 200 is where several sliders start, and the last 400
        // comes back after that jump.
        for (int x : {400, 390, 410, 200, 400}) {
            MoveTo(x, 300);
            PressButton();
            // The button is still down here, so a movable panel or a slider sees a drag of 30
            // pixels right and 5 down, and the release comes outside a 20-pixel widget.
            MoveTo(x + 30, 305);
            ReleaseButton();
            PressKey(SDL_SCANCODE_A);
            ReleaseKey(SDL_SCANCODE_A);
            // Delete erases at a line box's caret and does nothing at the end of the text. Coming
            // after Left, it can find a character even if the caret stood at the end.
            for (SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_DELETE, SDL_SCANCODE_BACKSPACE,
                                     SDL_SCANCODE_DOWN, SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT}) {
                PressKey(key);
                ReleaseKey(key);
            }
            // Twenty frames of 1/60 s are about a third of a second, so animations and caret
            // blinking advance at their odd rates before the frame is drawn.
            Step(20);
            DrawFrame();
            EndFrame();
        }
    }
};

// Takes each widget through four states: never loaded, loaded, released and loaded again. Input
// and drawing must work in all of them, as a widget stays in the tree whether or not it holds its
// resources.
TEST_F(HostileXmlTest, OutlandishValuesLoadDrawAndTakeInputHarmlessly) {
    for (const char* xml : kHostile) {
        SCOPED_TRACE(xml);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(xml));
        KC_GUI_OBJECT* widget = CreateGuiObject(document.first_child());
        // Creation must succeed even where a texture or font cannot be read, because files are
        // only fetched later by LoadResources.
        ASSERT_NE(widget, nullptr);
        Add(widget);
        Drive();  // before loading
        layers().LoadResources();
        Drive();
        layers().ReleaseResources();
        // A released widget is still visible and still receives input, so it must manage without
        // the textures it has just given back.
        Drive();
        layers().LoadResources();
        Drive();
        layers().ReleaseResources();
        // The order matters: resources are given back while the widget is still in the tree, then
        // the root forgets its pointer, and only then is the widget deleted. Deleting first would
        // leave a dangling child for the next pass.
        root().children.clear();
        delete widget;
    }
}

// What game code may hand a loaded widget: sizes, counts, pages and values at the ends
// of their types, each followed by drawing and input.
TEST_F(HostileXmlTest, OutlandishSettingsFromGameCodeAreHarmless) {
    // Ordinary values this time, since the extremes come from the setters. The eight widgets load
    // once and stay loaded, so each pass starts from the state the previous one left.
    const char* const xml =
        "<GUI><LISTBOX ID='1' LIST_TEXTURE='t1.png' PANEL_TEXTURE='t2.png' SLIDER12_TEXTURE='t3.png' FONT='font.xml'"
        " FONT_TEXTURE='glyphs.png' ROW_TEXTURE='t4.png' DRAW_COUNT='2'><POSITION>400 300</POSITION>"
        "<ITEMS><I>ab</I><I>ba</I></ITEMS></LISTBOX>"
        "<LINEBOX ID='2' TEXTURE='big.png' FONT='font.xml' FONT_TEXTURE='glyphs.png'><POSITION>400 300</POSITION>"
        "</LINEBOX><PANEL9 ID='3' TX_1_1='t1.png'><POSITION>400 300</POSITION></PANEL9>"
        "<CHECKBOX ID='4' TEXTURE='t1.png'><POSITION>400 300</POSITION></CHECKBOX>"
        "<PANEL ID='5' TEXTURE='t1.png'><POSITION>400 300</POSITION></PANEL>"
        "<PROGRESS_BAR ID='6' TEXTURE='t1.png'/>"
        "<SLIDER13 ID='7' TEXTURE='t1.png' START='200 300' END='600 300'/>"
        "<PAGE_NUMBER ID='8' FILE='t1.png'/></GUI>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml));
    FillGuiLayers(layers_, document.first_child());
    layers().LoadResources();
    // The casts are unchecked, so each ID must keep matching its element type in the XML above. An
    // ID that is not found stays null through the cast and is caught by the assertion below.
    auto* list = static_cast<KC_GUI_LISTBOX*>(root().FindChildById(1));
    auto* box = static_cast<KC_GUI_LINEBOX*>(root().FindChildById(2));
    auto* frame = static_cast<KC_GUI_PANEL9*>(root().FindChildById(3));
    auto* check = static_cast<KC_GUI_CHECKBOX5*>(root().FindChildById(4));
    auto* panel = static_cast<KC_GUI_PANEL*>(root().FindChildById(5));
    auto* bar = static_cast<KC_GUI_PROGRESS_BAR*>(root().FindChildById(6));
    auto* slider = static_cast<KC_GUI_SLIDER13*>(root().FindChildById(7));
    auto* pager = static_cast<KCGUI_PageNumber*>(root().FindChildById(8));
    ASSERT_TRUE(list && box && frame && check && panel && bar && slider && pager);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The two numbers of a pair also serve as row counts, margins, selection, alignment and page,
    // so {INT_MIN, INT_MAX} gives a left margin of INT_MIN and a selected row of INT_MAX.
    const int sizes[][2] = {{0, 0}, {-1, -1}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {100000, 3}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        for (KC_GUI_OBJECT* widget : root().children) widget->SetSize(size[0], size[1]);
        list->SetVisibleRows(size[0]);
        list->SetRows("t4.png", size[1]);
        list->leftMargin = size[0];
        list->upperMargin = size[1];
        list->selected = size[1];
        // A float keeps 24 significant bits, so INT_MAX becomes 2147483648, one more than an int
        // can hold, while INT_MIN converts exactly. NaN compares false with everything, so it can
        // slip through a limit written as a plain comparison.
        box->SetInputArea(float(size[0]), float(size[1]), nan, float(size[0]));
        box->SetAlignment(size[0]);
        box->SetText(L"abba");
        bar->SetProgress(nan);
        bar->Refresh();
        slider->SetRange(float(size[0]), nan);
        slider->SetValue(float(size[1]));
        // Positive sizes become 7 pages, others go in as they are: {INT_MAX, INT_MIN} means 7
        // pages with page INT_MIN current, {INT_MIN, INT_MAX} a negative count with page INT_MAX.
        // Both fields are written directly, so Refresh has to follow.
        pager->pager->pageCount = size[0] > 0 ? 7 : size[0];
        pager->pager->currentPage = size[1];
        pager->Refresh();
        // On the last page an int holds there is no next one.
        if (size[1] == INT_MAX) {
            // Only the pair {INT_MIN, INT_MAX} gets here. Working out currentPage + 1 would
            // overflow a signed int, which is undefined in C++.
            EXPECT_EQ(pager->pager->next->state, BS_DISABLED);
        }
        Drive();
    }
    layers().ReleaseResources();
}

}  // namespace
}  // namespace KAV::test
