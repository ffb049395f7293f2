// Every widget kind read from GUI XML keeps the repository's reference counts balanced
// over releases before loading, repeated loads, repeated releases and reloads.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

#include "engine/gui/GuiReader.h"
#include "tests/engine/gui/GlyphFont.h"

namespace KAV::test {
namespace {

struct Case {
    // One GUI element as XML text; its root element is what CreateGuiObject receives.
    const char* xml;
    std::vector<std::pair<const char*, int>> held;  // texture, references while loaded
};

const std::vector<Case>& Cases() {
    // Built on the first call and kept until the program ends. The texture names are string
    // literals, so the pointers in the pairs stay valid as long.
    static const std::vector<Case> cases = {
        {"<WLABEL ID='1' FONT='font.xml' FONT_TEXTURE='glyphs.png' TEXT='ab'/>", {{"glyphs.png", 1}}},
        {"<BUTTON5 ID='1' TEXTURE='t1.png'/>", {{"t1.png", 1}}},
        {"<PANEL ID='1' TEXTURE='t1.png'/>", {{"t1.png", 1}}},
        {"<PANEL9 ID='1' TX_1_1='t1.png' TX_1_2='t2.png' TX_1_3='t3.png' TX_2_1='t4.png' TX_2_2='t5.png'"
         " TX_2_3='t6.png' TX_3_1='t7.png' TX_3_2='t8.png' TX_3_3='t9.png'/>",
         {{"t1.png", 1}, {"t2.png", 1}, {"t3.png", 1}, {"t4.png", 1}, {"t5.png", 1}, {"t6.png", 1},
          {"t7.png", 1}, {"t8.png", 1}, {"t9.png", 1}}},
        {"<CHECKBOX ID='1' TEXTURE='t1.png'/>", {{"t1.png", 1}}},
        {"<CHECKBOX_IOS ID='1' TX_PANEL='t1.png' TX_BTN='t2.png'/>", {{"t1.png", 1}, {"t2.png", 1}}},
        {"<LINEBOX ID='1' TEXTURE='t1.png' FONT='font.xml' FONT_TEXTURE='glyphs.png' TEXT='ab'/>",
         {{"t1.png", 1}, {"glyphs.png", 1}}},
        {"<IMAGE ID='1' TEXTURE='t1.png'/>", {{"t1.png", 1}}},
        {"<LISTBOX ID='1' LIST_TEXTURE='t1.png' PANEL_TEXTURE='t2.png' SLIDER12_TEXTURE='t3.png' FONT='font.xml'"
         " FONT_TEXTURE='glyphs.png' ROW_TEXTURE='t4.png' DRAW_COUNT='2'><ITEMS><I>ab</I></ITEMS></LISTBOX>",
         {{"t1.png", 1}, {"t2.png", 1}, {"t3.png", 0}, {"t4.png", 1}, {"glyphs.png", 1}}},
        {"<PROGRESS_BAR ID='1' TEXTURE='t1.png'/>", {{"t1.png", 2}}},  // background and fill
        {"<SLIDER13 ID='1' TEXTURE='t1.png' START='100 300' END='300 300'/>", {{"t1.png", 1}}},
        {"<SIMPLESLIDER ID='1' PROGRESS='t1.png' RUNNER='t2.png'/>", {{"t1.png", 1}, {"t2.png", 1}}},
        {"<PAGE_NUMBER ID='1' FILE='t1.png'><BUTTONS><B ID='2' TEXTURE='t2.png'/><B ID='3' TEXTURE='t3.png'/>"
         "</BUTTONS></PAGE_NUMBER>",
         {{"t1.png", 1}, {"t2.png", 1}, {"t3.png", 1}}},
    };
    return cases;
}

class ReferenceBalanceTest : public GlyphFontTest {
protected:
    void SetUp() override {
        GlyphFontTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here before going on.
        if (HasFatalFailure()) return;
        WriteBlockFont("glyphs.png", "font.xml", L"ab");
        for (int i = 1; i <= 9; ++i)
            WriteStrip("t" + std::to_string(i) + ".png", 20, 20, std::vector<uint32_t>(13, 0xFF808080));
        LoadRepository();
    }
};

// Runs the same seven steps on each widget kind and compares the counts after every step, so a
// failure names the step that upset the balance.
TEST_F(ReferenceBalanceTest, EveryWidgetGivesBackWhatItTookAndTakesItOnceAgain) {
    enum Op { Load, Release };
    // The bool tells whether the widget counts as loaded after the step. For the progress bar's
    // t1.png the expected counts are 0, 2, 2, 0, 0, 2, 0: a second load adds nothing and a second
    // release takes nothing away.
    const std::pair<Op, bool> steps[] = {{Release, false}, {Load, true},     {Load, true},  {Release, false},
                                         {Release, false}, {Load, true},     {Release, false}};
    for (const Case& c : Cases()) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.xml)) << c.xml;
        KC_GUI_OBJECT* widget = CreateGuiObject(document.first_child());
        ASSERT_NE(widget, nullptr) << c.xml;
        // The walks of layers() start from the tree, so the widget has to be in it before the
        // first step.
        Add(widget);
        int step = 0;
        for (const auto& [op, loaded] : steps) {
            if (op == Load) layers().LoadResources();
            else layers().ReleaseResources();
            // An entry of 0, such as t3.png of the LISTBOX, has to stay at 0 even while the widget
            // is loaded.
            for (const auto& [name, refs] : c.held)
                EXPECT_EQ(Refs(name), loaded ? refs : 0) << c.xml << " " << name << " after step " << step;
            // The font description may not stay referenced in any state, loaded or not, unlike the
            // glyph picture.
            EXPECT_EQ(Refs("font.xml"), 0) << c.xml << " after step " << step;
            ++step;
        }
        // Emptied before the delete, so the next case's walk can't meet a pointer to the deleted
        // widget.
        root().children.clear();
        delete widget;
    }
}

}  // namespace
}  // namespace KAV::test
