// The window element read into a window, and the three positions worked out from it.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

#include "engine/windows/WindowSimple.h"

namespace KAV::test {
namespace {

// Feeds short XML texts to a window's LoadXml and compares the resulting fields, hook calls and
// positions with expected values. Table rows hold only attribute text, which is pasted into a
// single `<w .../>` element, and each row gets a newly constructed window, so defaults show
// through wherever an attribute is absent. Positions take a second step: SetupPositions turns the
// types and position just read into start, shown and hidden places. Child elements (sounds, bots,
// GUI, settings) have their own tests, and a logging subclass records the order of the hooks.
struct XmlCase {
    const char* attributes;
    // Codes the rows expect for the open and close types: 0 for SH_MOMENTAL, 1 for SH_FADE, 4 for
    // SH_MOVE_LEFT, 5 for SH_MOVE_RIGHT, 3 when the attribute is absent, 6 for an unknown text.
    // For the position type, 0 is absent, 1 is POS_IN_PIX and 2 is any other text.
    int openType, closeType, positionType;
    float showTime, hideTime, showDelay, hideDelay;
    bool modal;
    // Unsigned, since the row with 4000000000 would not fit a signed 32-bit value.
    uint32_t layer;
};

class WindowXmlCases : public ::testing::TestWithParam<XmlCase> {};

TEST_P(WindowXmlCases, AttributesReadInOrder) {
    const XmlCase& c = GetParam();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string((std::string("<w ") + c.attributes + "/>").c_str()));
    KCWindow_Simple window;
    window.LoadXml(document.document_element());
    EXPECT_EQ(window.openType, c.openType);
    EXPECT_EQ(window.closeType, c.closeType);
    EXPECT_EQ(window.positionType, c.positionType);
    EXPECT_FLOAT_EQ(window.showTime, c.showTime);
    EXPECT_FLOAT_EQ(window.hideTime, c.hideTime);
    EXPECT_FLOAT_EQ(window.showDelay, c.showDelay);
    EXPECT_FLOAT_EQ(window.hideDelay, c.hideDelay);
    EXPECT_EQ(window.modal, c.modal);
    EXPECT_EQ(window.layer, c.layer);
}

// A hide time not given follows the show time, so `_timeShow='2'` alone gives 2 and 2, and
// `_timeShow='-1'` gives 0 and 0. Negative, infinite, NaN or non-numeric times and delays become
// 0, not the 0.5 default. A layer must be a whole unsigned number: '-3' and '3x' both give 0. An
// unreadable "_layer" still hides a good "layer", so layer='5' with _layer='top' gives 0 and not
// 5.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowXmlCases,
    ::testing::Values(
        XmlCase{"", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        // the show time is the hide time too
        XmlCase{"_typeOpen='SH_FADE' _timeShow='2'", 1, 3, 0, 2, 2, 0, 0, false, 0},
        XmlCase{"_timeShow='2' _timeHide='0.25'", 3, 3, 0, 2, 0.25f, 0, 0, false, 0},
        // momentary types ignore the times given for them
        XmlCase{"_typeOpen='SH_MOMENTAL' _timeShow='2'", 0, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        XmlCase{"_typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL' _timeShow='2' _timeHide='3'", 0, 0, 0, 0.5f,
                0.5f, 0, 0, false, 0},
        XmlCase{"_typeClose='SH_MOMENTAL' _timeShow='2' _timeHide='3'", 3, 0, 0, 2, 2, 0, 0, false, 0},
        XmlCase{"_typeOpen='SH_MOVE_LEFT' _typeClose='SH_MOVE_RIGHT' _typePos='POS_IN_PIX'", 4, 5, 1, 0.5f, 0.5f,
                0, 0, false, 0},
        // unknown texts, case included
        XmlCase{"_typeOpen='sh_fade' _typeClose='' _typePos='pos_in_pix'", 6, 6, 2, 0.5f, 0.5f, 0, 0, false, 0},
        XmlCase{"_delayShow='1.5' _delayHide='0.75'", 3, 3, 0, 0.5f, 0.5f, 1.5f, 0.75f, false, 0},
        XmlCase{"_timeShow='-1' _delayShow='-2' _delayHide='nan'", 3, 3, 0, 0, 0, 0, 0, false, 0},
        XmlCase{"_timeShow='inf' _timeHide='x'", 3, 3, 0, 0, 0, 0, 0, false, 0},
        XmlCase{"_modal='yes'", 3, 3, 0, 0.5f, 0.5f, 0, 0, true, 0},
        XmlCase{"_modal='T'", 3, 3, 0, 0.5f, 0.5f, 0, 0, true, 0},
        XmlCase{"_modal='1'", 3, 3, 0, 0.5f, 0.5f, 0, 0, true, 0},
        XmlCase{"_modal='no'", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        XmlCase{"_modal='false'", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        XmlCase{"_modal='0'", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        // "_layer" wins over "layer" whatever the order in the element
        XmlCase{"_layer='7' layer='3'", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 7},
        XmlCase{"layer='3'", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 3},
        XmlCase{"layer='4000000000'", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 4000000000u},
        XmlCase{"layer='-3'", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        XmlCase{"layer='3x'", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 0},
        XmlCase{"layer='5' _layer='top'", 3, 3, 0, 0.5f, 0.5f, 0, 0, false, 0}));

// The root is called "any" on purpose: LoadXml reads the window whatever its element's name.
TEST(WindowXml, NameSoundsAndDefaults) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<any _name='Shop'>
        <sounds><item id='3' sound='a'/><item id='4' sound='b'/><item id='3' sound='c'/><item sound='d'/>
                <other id='9' sound='x'/></sounds></any>)"));
    KCWindow_Simple window;
    // The default name has to be checked before LoadXml replaces it, and it is spelled exactly
    // like this.
    EXPECT_EQ(window.name, "gWidnow");
    window.LoadXml(document.document_element());
    EXPECT_EQ(window.name, "Shop");
    EXPECT_EQ(window.GetSoundName(3), "c");  // a repeated id replaces the earlier sound
    EXPECT_EQ(window.GetSoundName(4), "b");
    // An item without an id is kept under 0.
    EXPECT_EQ(window.GetSoundName(0), "d");
    // Only "item" children count, so the id 9 on "other" registers nothing, and looking up an id
    // without a sound gives an empty string.
    EXPECT_EQ(window.GetSoundName(9), "");
}

// Bots keep document order, and a value such as '1|2' stays one unsplit text at this stage.
TEST(WindowXml, BotDescriptionsInOrder) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<w><bots>
        <bot><param key='type' value='move'/><param key='gui' value='4'/></bot>
        <bot><param key='type' value='show'/><param key='gui' value='1|2'/></bot></bots></w>)"));
    KCWindow_Simple window;
    window.LoadXml(document.document_element());
    // An assertion rather than an expectation, because the lines below index the vector.
    ASSERT_EQ(window.botDescriptions.size(), 2u);
    EXPECT_EQ(window.botDescriptions[0].GetString("type"), "move");
    EXPECT_EQ(window.botDescriptions[1].GetString("gui"), "1|2");
}

// Hooks called while reading, in the order they come.
class ReadingWindow : public KCWindow {
public:
    // Logs the layer to prove that the attributes are already in the window when this hook runs:
    // "custom(2)" would read "custom(0)" if it came earlier.
    void LoadCustom(const pugi::xml_node&) override { log += "custom(" + std::to_string(layer) + ") "; }
    void OnGuiLoaded(const pugi::xml_node& gui) override { log += std::string("gui(") + gui.name() + ") "; }
    void LoadSettings(const pugi::xml_node& settings) override {
        log += std::string("settings(") + settings.name() + ") ";
    }
    void OnClick(int) override {}
    std::string log;
};

// The custom hook comes first, even for an element without children, then the GUI, then the
// settings. With both <SETTINGS/> and <settings/> present only the lowercase one is passed on,
// though it comes second.
TEST(WindowXml, HooksAfterTheAttributes) {
    const struct {
        const char* xml;
        const char* log;
    } cases[] = {
        {"<w _layer='2'/>", "custom(2) "},
        {"<w _layer='2'><GUI/><SETTINGS/></w>", "custom(2) gui(GUI) settings(SETTINGS) "},
        {"<w><SETTINGS/><settings/></w>", "custom(0) settings(settings) "},
        {"<w><gui/></w>", "custom(0) "},  // the child is "GUI" exactly
    };
    for (const auto& c : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.xml));
        ReadingWindow window;
        window.LoadXml(document.document_element());
        EXPECT_EQ(window.log, c.log) << c.xml;
    }
}

// Start is where opening begins, shown is where the window rests, and hidden is where closing
// ends.
struct PositionCase {
    const char* attributes;
    float startX, startY, shownX, shownY, hiddenX, hiddenY;
};

class WindowPositionCases : public ::testing::TestWithParam<PositionCase> {};

// The logical screen is 1024 x 768 in these tests.
TEST_P(WindowPositionCases, StartShownHidden) {
    const PositionCase& c = GetParam();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string((std::string("<w ") + c.attributes + "/>").c_str()));
    KCWindow_Simple window;
    window.LoadXml(document.document_element());
    // Must follow LoadXml, as the places depend on the types and position read there.
    window.SetupPositions();
    EXPECT_FLOAT_EQ(window.startTransform.posX, c.startX);
    EXPECT_FLOAT_EQ(window.startTransform.posY, c.startY);
    EXPECT_FLOAT_EQ(window.shownTransform.posX, c.shownX);
    EXPECT_FLOAT_EQ(window.shownTransform.posY, c.shownY);
    EXPECT_FLOAT_EQ(window.hiddenTransform.posX, c.hiddenX);
    EXPECT_FLOAT_EQ(window.hiddenTransform.posY, c.hiddenY);
    // The live transform is left at the start place, ready for opening.
    EXPECT_FLOAT_EQ(window.transform->posX, c.startX);
    EXPECT_FLOAT_EQ(window.transform->posY, c.startY);
    EXPECT_FLOAT_EQ(window.transform->posZ, 0.0f);
}

// A moving window is displaced by twice its shown coordinate along the axis of movement. In the
// middle that is 2 x 384 = 768, so the default type starts at 384 - 768 = -384 and hides at 384 +
// 768 = 1152. At '100 50', SH_MOVE_UP starts at 50 + 100 = 150 and hides at 50 - 100 = -50. Fade,
// momentary and unknown types do not move. An unknown position type takes fractions of the screen:
// 0.25 x 1024 = 256 and 0.5 x 768 = 384; with no position everything is 0, the displacement
// included.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowPositionCases,
    ::testing::Values(
        PositionCase{"", 512, -384, 512, 384, 512, 1152},
        PositionCase{"_position='10 20'", 512, -384, 512, 384, 512, 1152},  // ignored in the middle
        PositionCase{"_typePos='POS_IN_PIX' _position='100 50' _typeClose='SH_MOVE_RIGHT'", 100, -50, 100, 50,
                     300, 50},
        PositionCase{"_typePos='POS_IN_PIX' _position='100 50' _typeOpen='SH_MOVE_UP' _typeClose='SH_MOVE_UP'",
                     100, 150, 100, 50, 100, -50},
        PositionCase{"_typePos='POS_IN_PIX' _position='100 50' _typeOpen='SH_MOVE_LEFT' _typeClose='SH_MOVE_LEFT'",
                     300, 50, 100, 50, -100, 50},
        PositionCase{"_typePos='POS_IN_PIX' _position='100 50' _typeOpen='SH_MOVE_RIGHT' _typeClose='SH_FADE'",
                     -100, 50, 100, 50, 100, 50},
        PositionCase{"_typePos='frac' _position='0.25 0.5' _typeOpen='SH_MOMENTAL' _typeClose='odd'", 256, 384,
                     256, 384, 256, 384},
        PositionCase{"_typePos='frac'", 0, 0, 0, 0, 0, 0}));

}  // namespace
}  // namespace KAV::test
