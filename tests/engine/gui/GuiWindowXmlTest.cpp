// A whole window-like GUI file read from a resources folder: labels localised from a
// strings spreadsheet, everything loaded and drawn where the file puts it, then a real
// click on a button and text typed into the line box.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/StringTable.h"
#include "engine/gui/GuiReader.h"
#include "engine/gui/Label.h"
#include "engine/gui/LineBox.h"
#include "engine/gui/ListBox.h"
#include "engine/resources/Repository.h"
#include "support/RenderFixture.h"
#include "tests/engine/gui/GlyphFont.h"

namespace KAV::test {
namespace {

constexpr uint32_t kPanelGrey = 0xFF404040;
constexpr uint32_t kBoxBlue = 0xFF000080;
// Each frame has its own colour, so ColorIndexAt can turn a pixel back into the index of the frame
// being shown.
const std::vector<uint32_t> kButtonFrames = {0xFF00FF00, 0xFF00C000, 0xFF008000, 0xFF004000, 0xFF002000};
const std::vector<uint32_t> kCheckFrames = {0xFFFFFF00, 0xFFC0C000, 0xFF808000, 0xFF00FFFF, 0xFF404000};

// The panel covers [200, 600) x [150, 450); its children sit relative to its centre.
const char* const kWindowXml = R"(<GUI>
  <PANEL ID='1' TEXTURE='panel.png' MOVABLE='0'>
    <POSITION>400 300</POSITION>
    <CONTEXT>
      <WLABEL ID='2' FONT='font.xml' FONT_TEXTURE='glyphs.png' TEXT='TITLE' HOT_SPOT='0'>
        <POSITION>-180 -140</POSITION>
      </WLABEL>
      <wlabel ID='3' FONT='font.xml' FONT_TEXTURE='glyphs.png' TEXT='KEY' HOT_SPOT='0'>
        <POSITION>-180 -120</POSITION>
      </wlabel>
      <BUTTON5 ID='10' TEXTURE='button.png'><POSITION>-100 100</POSITION></BUTTON5>
      <BUTTON5 ID='11' TEXTURE='button.png' ENABLE='no'><POSITION>0 100</POSITION></BUTTON5>
      <CHECKBOX ID='12' TEXTURE='check.png'><POSITION>100 100</POSITION></CHECKBOX>
      <LINEBOX ID='13' TEXTURE='box.png' FONT='font.xml' FONT_TEXTURE='glyphs.png' MAXLEN='4'>
        <POSITION>0 -40</POSITION>
      </LINEBOX>
      <LISTBOX ID='14' LIST_TEXTURE='list.png' PANEL_TEXTURE='lpanel.png' SLIDER12_TEXTURE='slider.png'
               FONT='font.xml' FONT_TEXTURE='glyphs.png' VISIBLE_COUNT='2'>
        <POSITION>100 30</POSITION>
        <ITEMS><I>ab</I><I>ba</I></ITEMS>
      </LISTBOX>
      <SLIDER13 ID='15' TEXTURE='slider.png' START='-150 40' END='-50 40'/>
    </CONTEXT>
  </PANEL>
</GUI>)";

// The first cell of a row is the key and the second its text, so TITLE becomes "ab". The two rows
// are the 2 that LoadWorkbook must return, and KEY has no row.
const char* const kStrings = R"(<?xml version="1.0"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet">
 <Worksheet><Table>
  <Row><Cell><Data>TITLE</Data></Cell><Cell><Data>ab</Data></Cell></Row>
  <Row><Cell><Data>OTHER</Data></Cell><Cell><Data>ba</Data></Cell></Row>
 </Table></Worksheet>
</Workbook>)";

class GuiWindowXmlTest : public GlyphFontTest {
protected:
    void SetUp() override {
        GlyphFontTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        // The font needs every letter that is shown or typed: a and b for the translated title,
        // the list and the keyboard, and K, E and Y for the label that stays untranslated.
        WriteBlockFont("glyphs.png", "font.xml", L"abKEY");
        WriteStrip("panel.png", 400, 300, {kPanelGrey});
        WriteStrip("button.png", 40, 20, kButtonFrames);
        WriteStrip("check.png", 20, 20, kCheckFrames);
        WriteStrip("box.png", 200, 30, {kBoxBlue});
        WriteStrip("list.png", 100, 20, {0xFF808080});
        WriteStrip("lpanel.png", 100, 60, {0xFF602060});
        WriteStrip("slider.png", 20, 20, std::vector<uint32_t>(13, 0xFFC0C0C0));
        WriteFile("window.xml", kWindowXml);
        WriteFile("strings.xml", kStrings);
        LoadRepository();
    }
    void TearDown() override {
        // The layers may not exist if SetUp stopped early. Their resources are released before the
        // base fixture is taken down.
        if (layers_ != nullptr) layers().ReleaseResources();
        GlyphFontTest::TearDown();
    }
    bool Has(const std::vector<GuiAnswer>& answers, const GuiAnswer& answer) {
        // One click can leave several answers, so callers ask whether the wanted one is among
        // them, not whether it is the only one.
        return std::find(answers.begin(), answers.end(), answer) != answers.end();
    }
};

TEST_F(GuiWindowXmlTest, ReadLocalisedDrawnClickedAndTypedInto) {
    pugi::xml_document* strings = GetXmlResource("strings.xml");
    ASSERT_NE(strings, nullptr);
    KCStringTable table;
    ASSERT_EQ(table.LoadWorkbook(strings), 2);
    // The table is still used after its document is released, just as the widgets outlive the GUI
    // document released below.
    ReleaseXml(strings);

    pugi::xml_document* gui = AcquireGuiDocument("window.xml");
    FillGuiLayers(&layers(), gui->first_child());
    ReleaseXml(gui);
    // Labels are translated before anything is loaded or drawn, so the first frame already shows
    // the final text.
    LocalizeGuiLabels(layers().root, table);
    KC_GUI_OBJECT& panel = *root().children.at(0);
    // Ids 2, 3 and 10 to 15 make eight. A missing widget stops the test here, before the unchecked
    // casts below use what FindChildById returns.
    ASSERT_EQ(panel.children.size(), 8u);
    EXPECT_EQ(static_cast<KC_GUI_WLABEL*>(panel.FindChildById(2))->text, L"ab");
    EXPECT_EQ(static_cast<KC_GUI_WLABEL*>(panel.FindChildById(3))->text, L"KEY");  // no such key: itself
    EXPECT_EQ(static_cast<KC_GUI_LISTBOX*>(panel.FindChildById(14))->lines, (std::vector<std::wstring>{L"ab", L"ba"}));
    layers().LoadResources();

    DrawFrame(kBlack);
    // The first two points lie 5 pixels inside opposite corners of the panel; the third, at x 195,
    // is 5 pixels left of its edge at 200.
    EXPECT_TRUE(ColorNear(Pixel(205, 155), kPanelGrey));
    EXPECT_TRUE(ColorNear(Pixel(595, 445), kPanelGrey));
    EXPECT_TRUE(ColorNear(Pixel(195, 300), kBlack));
    // Labels from their top-left corners: "ab" at (220, 160), "KEY" at (220, 180).
    EXPECT_TRUE(ColorNear(Pixel(224, 165), kGlyphRed));
    // The samples step by 10 pixels: 224 and 234 hit "a" and "b", and 244 is past the end of that
    // text. In the longer "KEY", 244 still hits the third letter and 254 is past it.
    EXPECT_TRUE(ColorNear(Pixel(234, 165), kGlyphRed));
    EXPECT_TRUE(ColorNear(Pixel(244, 165), kPanelGrey));
    EXPECT_TRUE(ColorNear(Pixel(244, 185), kGlyphRed));
    EXPECT_TRUE(ColorNear(Pixel(254, 185), kPanelGrey));
    // The buttons: normal and disabled; the check box unchecked; the line box.
    EXPECT_EQ(ColorIndexAt(300, 400, kButtonFrames), 0);
    EXPECT_EQ(ColorIndexAt(400, 400, kButtonFrames), 4);
    EXPECT_EQ(ColorIndexAt(500, 400, kCheckFrames), 0);
    // The box is 200 by 30 around (400, 260), so it covers x 300 to 500 and y 245 to 275, and both
    // points are near its ends.
    EXPECT_TRUE(ColorNear(Pixel(310, 260), kBoxBlue));
    EXPECT_TRUE(ColorNear(Pixel(490, 270), kBoxBlue));
    EndFrame();

    // Discards what was raised so far, so that the next list holds only the answers to the click.
    TakeAnswers();
    // The centre of button 10: 400 - 100 across and 300 + 100 down.
    Click(300, 400);
    const std::vector<GuiAnswer> clicked = TakeAnswers();
    EXPECT_TRUE(Has(clicked, {GuiAnswer::Up, 10, GE_CLICK})) << testing::PrintToString(clicked);
    Click(400, 400);  // the disabled one raises nothing
    for (const GuiAnswer& answer : TakeAnswers()) EXPECT_NE(answer.id, 11);

    // The centre of the line box is clicked first, so that the typed letters have a box to go to.
    // Two letters stay within its MAXLEN of 4.
    Click(400, 260);
    Type(SDL_SCANCODE_A, "a");
    Type(SDL_SCANCODE_B, "b");
    auto* box = static_cast<KC_GUI_LINEBOX*>(panel.FindChildById(13));
    EXPECT_EQ(box->GetText(), L"ab");
    // The change is reported by the mouse-down or key side as a Down answer carrying the id of the
    // box.
    EXPECT_TRUE(Has(TakeAnswers(), {GuiAnswer::Down, 13, GE_CHANGED}));
}

}  // namespace
}  // namespace KAV::test
