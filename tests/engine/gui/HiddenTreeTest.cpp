// A hidden container hides everything it holds: one widget of every kind read from GUI
// XML inside a panel, drawn while the panel is hidden (by its VISIBLE attribute or by a
// hide bot) and after it is shown again, read back from the frame.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "engine/gui/Button5.h"
#include "engine/gui/GuiReader.h"
#include "engine/gui/PageNumber.h"
#include "engine/objects/BotList.h"
#include "engine/objects/GuiFadeBots.h"
#include "support/RenderFixture.h"
#include "tests/engine/gui/GlyphFont.h"

namespace KAV::test {
namespace {

// No sample colour comes near this black, so a widget that fails to draw cannot pass for one that
// does, nor the other way round.
constexpr uint32_t kClear = 0xFF000000;

// Where each widget shows one of its own colours, and which.
struct Sample {
    // Used only to name the widget when its sample is wrong.
    const char* widget;
    int x, y;
    uint32_t color;
};

// The holder panel sits at (0, 0), so its children's positions are screen positions.
const char* const kGui = R"(<GUI>
  <PANEL ID='1' TEXTURE='holder.png' VISIBLE='0'>
    <CONTEXT>
      <WLABEL ID='2' FONT='font.xml' FONT_TEXTURE='glyphs.png' TEXT='ab' HOT_SPOT='0'><POSITION>100 100</POSITION></WLABEL>
      <IMAGE ID='3' TEXTURE='image.png'><POSITION>200 100</POSITION></IMAGE>
      <BUTTON5 ID='4' TEXTURE='button.png'><POSITION>300 100</POSITION></BUTTON5>
      <PANEL ID='5' TEXTURE='inner.png'><POSITION>400 100</POSITION></PANEL>
      <PANEL9 ID='6' TX_1_1='corner.png' TX_1_2='corner.png' TX_1_3='corner.png' TX_2_1='corner.png'
              TX_2_2='corner.png' TX_2_3='corner.png' TX_3_1='corner.png' TX_3_2='corner.png' TX_3_3='corner.png'>
        <POSITION>500 100</POSITION>
      </PANEL9>
      <CHECKBOX ID='7' TEXTURE='check.png'><POSITION>600 100</POSITION></CHECKBOX>
      <CHECKBOX_IOS ID='8' TX_PANEL='track.png' TX_BTN='knob.png'><POSITION>700 100</POSITION></CHECKBOX_IOS>
      <LINEBOX ID='9' TEXTURE='box.png' FONT='font.xml' FONT_TEXTURE='glyphs.png'><POSITION>100 200</POSITION></LINEBOX>
      <LISTBOX ID='10' LIST_TEXTURE='selection.png' PANEL_TEXTURE='list.png' SLIDER12_TEXTURE='slider.png'
               FONT='font.xml' FONT_TEXTURE='glyphs.png'>
        <POSITION>200 200</POSITION><ITEMS><I>a</I></ITEMS>
      </LISTBOX>
      <PROGRESS_BAR ID='11' TEXTURE='bar.png'><POSITION>300 200</POSITION></PROGRESS_BAR>
      <SLIDER13 ID='12' TEXTURE='slider.png' START='360 200' END='460 200'/>
      <SIMPLESLIDER ID='13' PROGRESS='rail.png' RUNNER='runner.png'><POSITION>550 200</POSITION></SIMPLESLIDER>
      <PAGE_NUMBER ID='14' FILE='dot.png'>
        <BUTTONS><B ID='15' TEXTURE='arrow.png'/><B ID='16' TEXTURE='arrow.png'/></BUTTONS>
        <POSITION>680 200</POSITION>
      </PAGE_NUMBER>
    </CONTEXT>
  </PANEL>
</GUI>)";

// Each texture has a colour of its own, so a sample tells which widget painted it. Only white is
// used twice, for the switch knob and the simple slider's runner, and the slider is therefore
// sampled on its rail.
constexpr uint32_t kHolder = 0xFF303030;
constexpr uint32_t kImage = 0xFF00FF00;
constexpr uint32_t kButton = 0xFF0000FF;
constexpr uint32_t kInner = 0xFFFFFF00;
constexpr uint32_t kCorner = 0xFF00FFFF;
constexpr uint32_t kCheck = 0xFFFF00FF;
constexpr uint32_t kTrack = 0xFF808000;
constexpr uint32_t kKnob = 0xFFFFFFFF;
constexpr uint32_t kBox = 0xFF008080;
constexpr uint32_t kList = 0xFF800080;
constexpr uint32_t kSelection = 0xFF0080FF;
constexpr uint32_t kBar = 0xFFFF8000;
constexpr uint32_t kMinus = 0xFF80FF80;
constexpr uint32_t kRail = 0xFF8080FF;
constexpr uint32_t kDotOn = 0xFFFF8080;
constexpr uint32_t kDotOff = 0xFF804040;
constexpr uint32_t kArrow = 0xFF408040;

// The points avoid parts that cover each other. The switch track is 40 wide around x 700, from 680
// to 720, so 715 is bare track while 690 is under the knob. The list box panel covers y 180 to
// 220; at 186 the highlight lies over it, and at 215 the panel itself shows.
const Sample kSamples[] = {
    {"holder panel", 5, 5, kHolder},
    {"label", 104, 105, kGlyphRed},
    {"image", 200, 100, kImage},
    {"button", 300, 100, kButton},
    {"panel", 400, 100, kInner},
    {"nine-slice panel", 495, 95, kCorner},
    {"check box", 600, 100, kCheck},
    {"switch track", 715, 100, kTrack},
    {"switch knob", 690, 100, kKnob},
    {"line box", 75, 195, kBox},
    {"list box panel", 225, 215, kList},
    {"list box highlight", 225, 186, kSelection},
    {"progress bar", 295, 200, kBar},
    {"slider arrow", 370, 200, kMinus},
    {"simple slider track", 562, 200, kRail},
    {"page dot, current", 665, 200, kDotOn},
    {"page dot, other", 705, 200, kDotOff},
    {"page arrow", 680, 200, kArrow},
};

class HiddenTreeTest : public GlyphFontTest {
protected:
    void SetUp() override {
        GlyphFontTest::SetUp();
        if (HasFatalFailure()) return;
        WriteBlockFont("glyphs.png", "font.xml", L"ab");
        WriteStrip("holder.png", 20, 20, {kHolder});
        WriteStrip("image.png", 20, 20, {kImage});
        // All five frames have the same colour, so the sample does not depend on the state of the
        // button, only on whether it is drawn.
        WriteStrip("button.png", 20, 20, std::vector<uint32_t>(5, kButton));
        WriteStrip("inner.png", 20, 20, {kInner});
        WriteStrip("corner.png", 10, 10, {kCorner});
        WriteStrip("check.png", 20, 20, std::vector<uint32_t>(5, kCheck));
        WriteStrip("track.png", 40, 20, {kTrack});
        WriteStrip("knob.png", 20, 20, {kKnob});
        WriteStrip("box.png", 60, 20, {kBox});
        WriteStrip("selection.png", 60, 10, {kSelection});
        WriteStrip("list.png", 60, 40, {kList});
        WriteStrip("bar.png", 20, 20, {kBar, kBar});
        WriteStrip("slider.png", 20, 20, std::vector<uint32_t>(13, kMinus));
        WriteStrip("rail.png", 40, 10, {kRail, kRail});
        WriteStrip("runner.png", 10, 10, {kKnob});
        // Unlike the other strips, this one has two colours, because the current page's dot is
        // told from the rest by its frame.
        WriteStrip("dot.png", 10, 10, {kDotOn, kDotOff});
        WriteStrip("arrow.png", 20, 20, std::vector<uint32_t>(5, kArrow));
        LoadRepository();

        pugi::xml_document document;
        // A fatal assertion here ends SetUp, and gtest then skips the test body, so the tests can
        // use holder_ without checking it.
        ASSERT_TRUE(document.load_string(kGui));
        FillGuiLayers(&layers(), document.first_child());
        holder_ = root().FindChildById(1);
        ASSERT_NE(holder_, nullptr);
        // The cast gives null both for a missing widget and for one of another type, so one check
        // covers both.
        auto* pager = dynamic_cast<KCGUI_PageNumber*>(holder_->FindChildById(14));
        ASSERT_NE(pager, nullptr);
        // The sample for a page that is not current needs more than one dot. The count is set
        // before the resources are loaded.
        pager->pager->pageCount = 5;
        // The holder is still hidden at this point; its widgets load all the same, and the tests
        // show it later without loading again.
        layers().LoadResources();
    }
    void TearDown() override {
        if (layers_ != nullptr) layers().ReleaseResources();
        GlyphFontTest::TearDown();
    }

    // The samples that show their colour (shown = true) or the clear colour (false).
    std::vector<std::string> Wrong(bool shown) {
        // A name goes in when its pixel differs from what is expected, so an empty list means that
        // every sample is right, and the names in a failure say which widgets are not.
        std::vector<std::string> wrong;
        // The pixels have to be read between DrawFrame and EndFrame.
        DrawFrame(kClear);
        for (const Sample& s : kSamples)
            if (!ColorNear(Pixel(s.x, s.y), shown ? s.color : kClear, 8)) wrong.push_back(s.widget);
        EndFrame();
        return wrong;
    }

    // Runs the bot on the holder to its end, one update step at a time.
    void Run(KC_BASE* bot) {
        KCBotList bots;
        bots.Add(bot);
        // The limit of 120 turns keeps a bot that never finishes from hanging the test; the check
        // after the loop then reports it.
        for (int i = 0; i < 120 && !bots.Empty(); ++i) {
            Step();
            bots.Update();
        }
        EXPECT_TRUE(bots.Empty());
        // Clears out a bot that is still in the list when the limit was reached.
        bots.DeleteAll();
    }

    // Borrowed: the panel belongs to the tree under root().
    KC_GUI_OBJECT* holder_ = nullptr;
};

TEST_F(HiddenTreeTest, AHiddenPanelDrawsNothingOfWhatItHolds) {
    EXPECT_FALSE(holder_->visible);
    EXPECT_EQ(Wrong(false), std::vector<std::string>{});
    // The setter goes down the whole subtree, so the panel and all its widgets have their flags
    // set from here on.
    holder_->SetVisible(true);
    EXPECT_EQ(Wrong(true), std::vector<std::string>{});
    // The flag alone, with every child's own flag still set.
    holder_->visible = false;
    // An empty list now shows that drawing stops at the hidden parent and does not depend on the
    // children's flags.
    EXPECT_EQ(Wrong(false), std::vector<std::string>{});
}

TEST_F(HiddenTreeTest, AHideBotHidesEverythingEvenAfterTheWindowFadesBackIn) {
    // The XML leaves the panel hidden, so it has to be shown before there is anything for the bot
    // to hide.
    holder_->SetVisible(true);
    Run(new KCBot_GuiHide(0.1f, 0.0f, holder_));
    EXPECT_FALSE(holder_->visible);
    root().SetAlpha(1.0f);  // a window's fade in reaches the hidden panel's widgets too
    // Every widget is back at full alpha here, so only the visible flag can keep it off the
    // screen.
    EXPECT_EQ(Wrong(false), std::vector<std::string>{});
    Run(new KCBot_GuiShow(0.1f, 0.0f, holder_));
    // The show bot must undo the hide completely: each sample has to be back at its full colour.
    EXPECT_EQ(Wrong(true), std::vector<std::string>{});
}

TEST_F(HiddenTreeTest, AWidgetInAHiddenPanelTakesNoHover) {
    auto* button = dynamic_cast<KC_GUI_BUTTON5*>(holder_->FindChildById(4));
    ASSERT_NE(button, nullptr);
    // The centre of the button. The pointer stays here to the end, so the later state changes come
    // from the update steps and not from a mouse move.
    MoveTo(300, 100);
    Step(10);  // the button's own hover re-test, under a still pointer
    EXPECT_EQ(button->state, BS_NORMAL);
    holder_->SetVisible(true);
    // Nothing but the panel's visibility has changed, and the still pointer now counts as a hover.
    Step(10);
    EXPECT_EQ(button->state, BS_HOVER);
    // Only the holder's flag is cleared and the button's own stays set, so the button has to take
    // its parent into account to leave the hover state.
    holder_->visible = false;
    Step(10);
    EXPECT_EQ(button->state, BS_NORMAL) << "hidden while hovered: it lets go";
    // The only mouse move came while the panel was hidden, so no widget answered it, and the
    // button's later changes of state raise no answer either.
    EXPECT_EQ(TakeAnswers(), std::vector<GuiAnswer>{});
}

}  // namespace
}  // namespace KAV::test
