// Widget trees read from GUI XML: the element table and its required attributes, the
// value forms, the common part's order, filling a container, localising labels and
// the fatal report for a GUI file that does not parse.
#include "engine/gui/GuiReader.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/StringTable.h"
#include "engine/gui/Button5.h"
#include "engine/gui/CheckBox.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/Image.h"
#include "engine/gui/Label.h"
#include "engine/gui/LineBox.h"
#include "engine/gui/ListBox.h"
#include "engine/gui/PageNumber.h"
#include "engine/gui/Panel.h"
#include "engine/gui/Panel9.h"
#include "engine/gui/ProgressBar.h"
#include "engine/gui/SimpleSlider.h"
#include "engine/gui/Slider13.h"
#include "engine/render/Animation.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FatalLoadError.h"
#include "tests/engine/gui/GlyphFont.h"

namespace KAV::test {
namespace {

// Parses the text and reads its first element; the widget is owned by the caller.
class GuiReaderTest : public GlyphFontTest {
protected:
    // Replaces the document held from an earlier call, so a test that keeps several widgets alive
    // relies on them not needing the document they were read from. A parse failure is recorded
    // without stopping the test, and reading goes on with whatever first element there is,
    // possibly none.
    std::unique_ptr<KC_GUI_OBJECT> Read(const std::string& xml) {
        document_ = std::make_unique<pugi::xml_document>();
        EXPECT_TRUE(document_->load_string(xml.c_str())) << xml;
        return std::unique_ptr<KC_GUI_OBJECT>(CreateGuiObject(document_->first_child()));
    }
    // Read, with what it wrote on standard error.
    std::unique_ptr<KC_GUI_OBJECT> ReadReporting(const std::string& xml, std::string& report) {
        // Google Test allows one standard error capture at a time, so a test calling this must not
        // already be capturing. Only the parse and the build fall inside the capture.
        testing::internal::CaptureStderr();
        auto widget = Read(xml);
        report = testing::internal::GetCapturedStderr();
        return widget;
    }
    // Gives null when the widget is of another class, which tells apart classes that share a kind
    // value. The pointer is borrowed: the unique_ptr still owns the widget and must outlive it.
    template <class Widget>
    static Widget* As(const std::unique_ptr<KC_GUI_OBJECT>& widget) {
        return dynamic_cast<Widget*>(widget.get());
    }
    // Looks at direct children only, in the order the parent holds them, so one comparison checks
    // which widgets were built, their order and their number.
    static std::vector<int> ChildIds(const KC_GUI_OBJECT& widget) {
        std::vector<int> ids;
        for (const KC_GUI_OBJECT* child : widget.children) ids.push_back(child->Id());
        return ids;
    }

    // Lives as long as the fixture or until the next Read, so the nodes stay valid while a widget
    // is being built from them.
    std::unique_ptr<pugi::xml_document> document_;
};

//------------------------------------------------------------------------------
// Element table
//------------------------------------------------------------------------------

struct Element {
    // The spelling used in the table; element names are matched without regard to case.
    const char* name;
    // The expected value of the widget's kind. It is not unique: SIMPLESLIDER and PAGE_NUMBER both
    // have GK_PLAIN.
    int kind;
    // The smallest set that builds the widget without a report. Leaving out a single pair must
    // make the build fail, so an optional attribute listed here would break the test that drops
    // them one by one.
    std::vector<std::pair<const char*, const char*>> required;  // attribute, value
};

// Built on the first call and then shared by the tests. WLABEL has to stay first, because the test
// of name spelling takes it by index 0.
const std::vector<Element>& Elements() {
    static const std::vector<Element> elements = {
        {"WLABEL", GK_WLABEL, {{"ID", "7"}, {"FONT_TEXTURE", "f.png"}, {"FONT", "f.xml"}}},
        {"BUTTON5", GK_BUTTON5, {{"ID", "7"}, {"TEXTURE", "b.png"}}},
        {"PANEL", GK_PANEL, {{"ID", "7"}, {"TEXTURE", "p.png"}}},
        {"PANEL9", GK_PANEL9, {{"ID", "7"}}},
        {"CHECKBOX", GK_CHECKBOX5, {{"ID", "7"}, {"TEXTURE", "c.png"}}},
        {"CHECKBOX_IOS", GK_CHECKBOX_IOS, {{"ID", "7"}, {"TX_PANEL", "t.png"}, {"TX_BTN", "k.png"}}},
        {"LINEBOX", GK_LINEBOX, {{"ID", "7"}, {"TEXTURE", "b.png"}, {"FONT", "f.xml"}, {"FONT_TEXTURE", "f.png"}}},
        {"IMAGE", GK_IMAGE, {{"ID", "7"}}},
        {"LISTBOX",
         GK_LISTBOX,
         {{"ID", "7"},
          {"LIST_TEXTURE", "l.png"},
          {"PANEL_TEXTURE", "p.png"},
          {"SLIDER12_TEXTURE", "s.png"},
          {"FONT", "f.xml"},
          {"FONT_TEXTURE", "f.png"}}},
        {"PROGRESS_BAR", GK_PROGRESS_BAR, {{"ID", "7"}}},
        {"SLIDER13", GK_SLIDER13, {{"ID", "7"}, {"TEXTURE", "s.png"}, {"START", "0 0"}, {"END", "100 0"}}},
        {"SIMPLESLIDER", GK_PLAIN, {{"PROGRESS", "t.png"}, {"RUNNER", "r.png"}, {"ID", "7"}}},
        {"PAGE_NUMBER", GK_PLAIN, {{"ID", "7"}}},
    };
    return elements;
}

// Writes an empty element with the table's attributes. The name is passed apart from the entry so
// that a test can try other spellings with the same attributes. With the PANEL entry and "ID" as
// the attribute to leave out, the result is <PANEL TEXTURE='p.png'/>.
std::string ElementXml(const std::string& name, const Element& element, const char* without = nullptr) {
    std::string xml = "<" + name;
    for (const auto& [attribute, value] : element.required) {
        // The conversion to std::string makes this compare the characters; two const char pointers
        // would compare by address.
        if (without != nullptr && std::string(attribute) == without) continue;
        xml += " " + std::string(attribute) + "='" + value + "'";
    }
    return xml + "/>";
}

TEST_F(GuiReaderTest, EachElementWithItsRequiredAttributesBuildsItsWidget) {
    for (const Element& element : Elements()) {
        std::string report;
        auto widget = ReadReporting(ElementXml(element.name, element), report);
        ASSERT_NE(widget, nullptr) << element.name;
        EXPECT_EQ(widget->kind, element.kind) << element.name;
        EXPECT_EQ(widget->Id(), 7) << element.name;
        // GK_PLAIN does not tell these two widgets apart, so for them the class itself is checked
        // as well.
        if (std::string(element.name) == "SIMPLESLIDER") {
            EXPECT_NE(As<KC_GUI_SIMPLE_SLIDER>(widget), nullptr);
        }
        if (std::string(element.name) == "PAGE_NUMBER") {
            EXPECT_NE(As<KCGUI_PageNumber>(widget), nullptr);
        }
        // A successful build must be silent; a warning about an optional attribute would fail here
        // too.
        EXPECT_EQ(report, "") << element.name;
    }
}

// Drops each required attribute in turn from an element placed inside a valid panel. The panel
// must still be built, but empty, which shows that a bad child costs only itself and not its
// parent.
TEST_F(GuiReaderTest, AnElementLackingOneRequiredAttributeBuildsNothingAndSaysWhat) {
    for (const Element& element : Elements()) {
        for (const auto& [attribute, value] : element.required) {
            std::string report;
            const std::string xml = "<GUI><PANEL ID='1' TEXTURE='p.png'><CONTEXT>" +
                                    ElementXml(element.name, element, attribute) + "</CONTEXT></PANEL></GUI>";
            document_ = std::make_unique<pugi::xml_document>();
            ASSERT_TRUE(document_->load_string(xml.c_str()));
            testing::internal::CaptureStderr();
            // Reading starts at the PANEL, below GUI, yet the reported path is expected to begin
            // with GUI. The path therefore has to come from the node's ancestors in the document
            // and not from where the reading began.
            std::unique_ptr<KC_GUI_OBJECT> panel(CreateGuiObject(document_->first_child().first_child()));
            report = testing::internal::GetCapturedStderr();
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(panel->children.empty()) << element.name << " without " << attribute;
            // One line naming the element, the attribute and the way to it.
            EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
            EXPECT_NE(report.find(std::string("\"") + element.name + "\""), std::string::npos) << report;
            EXPECT_NE(report.find(std::string("\"") + attribute + "\""), std::string::npos) << report;
            EXPECT_NE(report.find("GUI/PANEL/CONTEXT/" + std::string(element.name)), std::string::npos) << report;
            // The text before the tested element has a fixed length: 5 characters for <GUI>, 30
            // for the PANEL tag and 9 for <CONTEXT>, 44 in total. Counted from zero, byte 44 is
            // the element's opening bracket, whatever its name. Changing the wrapper text means
            // changing this number.
            EXPECT_NE(report.find("(byte 44)"), std::string::npos) << report;
        }
    }
}

// The match covers the whole name: WLABE is one letter short and WLABEL2 one character too long,
// and neither may pass as WLABEL.
TEST_F(GuiReaderTest, ElementNamesMatchInAnyCaseAndOthersBuildNothing) {
    const Element& label = Elements()[0];
    const struct {
        const char* name;
        bool builds;
    } cases[] = {{"WLABEL", true}, {"wlabel", true}, {"WLabel", true}, {"LABEL", false}, {"WLABEL2", false},
                 {"WLABE", false}};
    for (const auto& c : cases) {
        std::string report;
        auto widget = ReadReporting(ElementXml(c.name, label), report);
        EXPECT_EQ(widget != nullptr, c.builds) << c.name;
        if (widget != nullptr) {
            EXPECT_EQ(widget->kind, GK_WLABEL) << c.name;
        }
        // Ties the two results together: a report appears exactly when nothing is built.
        EXPECT_EQ(report.empty(), c.builds) << c.name << ": " << report;
    }
    // Attribute names match exactly.
    auto lower = Read("<WLABEL id='7' FONT_TEXTURE='f.png' FONT='f.xml'/>");
    EXPECT_EQ(lower, nullptr);
}

// Two of the four elements are bad, and the good ones on either side must still arrive in order.
// The XML comment adds no report line, since pugixml leaves comments out of the tree with its
// default parse options.
TEST_F(GuiReaderTest, TheRestOfTheDocumentIsReadPastABadElement) {
    KCGuiLayers layers;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<GUI><BUTTON5 ID='1' TEXTURE='b.png'/><LABEL ID='2'/><BUTTON5 ID='3'/>"
                                     "<!-- a note --><BUTTON5 ID='4' TEXTURE='b.png'/></GUI>"));
    testing::internal::CaptureStderr();
    FillGuiLayers(&layers, document.first_child());
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ChildIds(*layers.root), (std::vector<int>{1, 4}));
    // One line for the unknown LABEL and one for the BUTTON5 without TEXTURE; a repeated report
    // would raise the count.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2) << report;
    EXPECT_NE(report.find("\"LABEL\" is not a widget at GUI/LABEL"), std::string::npos) << report;
    EXPECT_NE(report.find("\"BUTTON5\" lacks \"TEXTURE\" at GUI/BUTTON5"), std::string::npos) << report;
}

// Guards the limit on nesting from both sides. The image directly below GUI is level 1, so 100
// nested images are built without a report, while with 101 the last one is refused. The case of
// 100000 shows that the depth of the input does not carry over to the depth of the tree.
TEST_F(GuiReaderTest, ContextsNestedBeyondAHundredLevelsAreReportedNotRead) {
    struct Case {
        int depth;     // nested images below the GUI element
        int built;     // levels of the tree built
        // Stays at 1 however much is cut off, because what lies inside the refused image is not
        // visited and so not reported.
        int reported;  // lines on standard error
    } cases[] = {{100, 100, 0}, {101, 100, 1}, {200, 100, 1}, {100000, 100, 1}};
    for (const Case& c : cases) {
        std::string xml = "<GUI>";
        // Each image holds exactly one child context, which makes the tree a single chain. The
        // closing tags are added by a second loop of the same length to keep the document well
        // formed.
        for (int i = 0; i < c.depth; ++i) xml += "<IMAGE ID='" + std::to_string(i) + "'><CONTEXT>";
        for (int i = 0; i < c.depth; ++i) xml += "</CONTEXT></IMAGE>";
        xml += "</GUI>";
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(xml.c_str())) << c.depth;
        KCGuiLayers* layers = new KCGuiLayers();
        testing::internal::CaptureStderr();
        FillGuiLayers(layers, document.first_child());
        const std::string report = testing::internal::GetCapturedStderr();
        int built = 0;
        // Following the first child is enough, as no level has more than one. The root is not
        // counted: the counter rises once for each image below it.
        for (const KC_GUI_OBJECT* node = layers->root; !node->children.empty(); node = node->children.front())
            ++built;
        EXPECT_EQ(built, c.built) << c.depth;
        // A chain puts one widget on each level, so the container must have as many depth lists as
        // levels built.
        EXPECT_EQ(layers->depthLists.size(), size_t(c.built)) << c.depth;
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), c.reported) << c.depth;
        if (c.reported > 0) {
            // The printed report is cut to 200 characters, since a path through a hundred levels
            // would swamp the failure message.
            EXPECT_NE(report.find("\"IMAGE\" lies deeper than 100 \"CONTEXT\" levels"), std::string::npos)
                << report.substr(0, 200);
        }
        // Each case makes its own container with new and ends it here through Delete(), after the
        // last look at its tree and lists.
        layers->Delete();
    }
}

//------------------------------------------------------------------------------
// Value forms
//------------------------------------------------------------------------------

TEST_F(GuiReaderTest, BoolsByTheirFirstLetter) {
    // Only the first character counts: 1, t, T, y and Y are true, so "10" is true by its leading
    // 1. Leading blanks are not skipped, which makes " 1" false, and "on" and "2" are false as
    // well.
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"1", true},  {"10", true}, {"true", true}, {"True", true}, {"t", true},   {"yes", true},
                 {"Y", true},  {"0", false}, {"no", false},  {"false", false}, {"", false}, {" 1", false},
                 {"on", false}, {"2", false}};
    for (const auto& c : cases) EXPECT_EQ(GuiBool(c.text), c.value) << "'" << c.text << "'";
    // Null reads as false, so an attribute whose absence means true, such as ENABLE or VISIBLE,
    // needs its default applied before the text gets here.
    EXPECT_FALSE(GuiBool(nullptr));
}

// The order is alpha, red, green, blue, from the highest byte to the lowest. Each number is
// reduced modulo 256: 511 gives 255, 288 gives 32 and -208 gives 48, so the second case equals the
// first. Fewer than four readable numbers give 0 for the whole word, not a partly filled colour.
TEST_F(GuiReaderTest, FourDecimalsMakeOneArgbWordModulo256) {
    const struct {
        const char* text;
        unsigned argb;
    } cases[] = {{"255 32 48 64", 0xFF203040u}, {"511 288 -208 64", 0xFF203040u}, {"0 0 0 1", 0x00000001u},
                 {"255 32 48", 0u}, {"x y z w", 0u}, {"", 0u}};
    for (const auto& c : cases) EXPECT_EQ(GuiArgb(c.text), c.argb) << "'" << c.text << "'";
}

// A required attribute only has to be present. ID='seven' still builds the button, with the ID 0.
TEST_F(GuiReaderTest, NumbersThatDoNotParseReadZero) {
    auto button = Read("<BUTTON5 ID='seven' TEXTURE='b.png'/>");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Id(), 0);
    auto label = Read("<WLABEL ID='3' FONT='f.xml' FONT_TEXTURE='f.png' LINE_HEIGHT='tall' HOT_SPOT='x'/>");
    EXPECT_EQ(As<KC_GUI_WLABEL>(label)->lineHeightOverride, 0u);
    // An unreadable HOT_SPOT gives 0, whereas a label without the attribute gets HS_MID. Present
    // but wrong is thus not the same as absent.
    EXPECT_EQ(As<KC_GUI_WLABEL>(label)->font.alignment, 0);
}

// The first label has only its required attributes and shows the defaults; the second sets the
// optional ones. TEXT is decoded from UTF-8, so the two bytes D0 81 become one wide character.
TEST_F(GuiReaderTest, LabelAttributes) {
    auto plain = Read("<WLABEL ID='3' FONT='f.xml' FONT_TEXTURE='f.png'/>");
    auto* p = As<KC_GUI_WLABEL>(plain);
    EXPECT_EQ(p->text, L"");
    EXPECT_EQ(p->fontName, "f.xml");
    EXPECT_EQ(p->fontTextureName, "f.png");
    EXPECT_EQ(p->font.alignment, HS_MID);
    EXPECT_EQ(p->font.color, 0xFFFFFFFFu);

    auto full = Read("<WLABEL ID='3' FONT='f.xml' FONT_TEXTURE='f.png' TEXT='\xD0\x81' LINE_HEIGHT='17'"
                     " HOT_SPOT='0' FONT_COLOR='FF203040'/>");
    auto* f = As<KC_GUI_WLABEL>(full);
    EXPECT_EQ(f->text, L"Ё");
    EXPECT_EQ(f->lineHeightOverride, 17u);
    EXPECT_EQ(f->font.alignment, HS_UL);
    EXPECT_EQ(f->font.color, 0xFF203040u);
}

// Left open on purpose, with a space at its end: a test appends more attributes and then either
// "/>" or ">" with child elements and the closing tag.
constexpr const char* kList = "<LISTBOX ID='3' LIST_TEXTURE='l.png' PANEL_TEXTURE='p.png' SLIDER12_TEXTURE='s.png'"
                              " FONT='f.xml' FONT_TEXTURE='f.png' ";

// The same attribute name has two notations. FF203040 on a label and "255 32 48 64" on the boxes
// must give the same word, 0xFF203040.
TEST_F(GuiReaderTest, FontColourIsHexOnLabelsAndFourDecimalsOnLineAndListBoxes) {
    auto label = Read("<WLABEL ID='1' FONT='f.xml' FONT_TEXTURE='f.png' FONT_COLOR='FF203040'/>");
    auto box = Read("<LINEBOX ID='2' TEXTURE='b.png' FONT='f.xml' FONT_TEXTURE='f.png' FONT_COLOR='255 32 48 64'/>");
    auto list = Read(std::string(kList) + "FONT_COLOR='255 32 48 64'/>");
    auto selected = Read(std::string(kList) + "FONT_COLOR='255 32 48 64' FONT_SELECTED_COLOR='255 1 2 3'/>");
    EXPECT_EQ(As<KC_GUI_WLABEL>(label)->font.color, 0xFF203040u);
    EXPECT_EQ(As<KC_GUI_LINEBOX>(box)->textColor, 0xFF203040u);
    EXPECT_EQ(As<KC_GUI_LISTBOX>(list)->textColour, 0xFF203040u);
    // Without FONT_SELECTED_COLOR the selected row takes the colour of FONT_COLOR, so setting one
    // attribute colours both.
    EXPECT_EQ(As<KC_GUI_LISTBOX>(list)->selectedTextColour, 0xFF203040u);
    EXPECT_EQ(As<KC_GUI_LISTBOX>(selected)->textColour, 0xFF203040u);
    EXPECT_EQ(As<KC_GUI_LISTBOX>(selected)->selectedTextColour, 0xFF010203u);
}

// Covers the list box in three steps: its defaults, a full set of attributes with items, and the
// combinations where one attribute depends on another or has a lower bound.
TEST_F(GuiReaderTest, ListBoxAttributes) {
    auto plain = Read(std::string(kList) + "/>");
    auto* p = As<KC_GUI_LISTBOX>(plain);
    EXPECT_EQ(p->sliderButtonDistance, 1.5f);
    EXPECT_EQ(p->selectionTextureName, "l.png");
    EXPECT_EQ(p->panelTextureName, "p.png");
    EXPECT_EQ(p->sliderTextureName, "s.png");
    EXPECT_EQ(p->fontName, "f.xml");
    EXPECT_EQ(p->fontTextureName, "f.png");
    EXPECT_EQ(p->rowTextureName, "");

    auto full = Read(std::string(kList) +
                     "SLIDER_BTN_DIST='2.5' VISIBLE_COUNT='4' LEFT_MARGIN='6' UPPER_MARGIN='x' MAX_ROW='2'"
                     " ROW_TEXTURE='row.png' DRAW_COUNT='2' SLIDER_DISTANCE='9'>"
                     "<ITEMS><I>one</I><I>\xD0\xB4\xD0\xB2\xD0\xB0</I><I>three</I></ITEMS></LISTBOX>");
    auto* f = As<KC_GUI_LISTBOX>(full);
    EXPECT_EQ(f->sliderButtonDistance, 2.5f);
    EXPECT_EQ(f->lines, (std::vector<std::wstring>{L"one", L"два", L"three"}));  // added before MAX_ROW
    // The limit of 2 is stored although three items were read; it does not trim the rows already
    // there.
    EXPECT_EQ(f->maximumRows, 2u);
    EXPECT_EQ(f->leftMargin, 6);
    // UPPER_MARGIN='x' is unreadable and gives 0.
    EXPECT_EQ(f->upperMargin, 0);
    EXPECT_EQ(f->rowTextureName, "row.png");

    // ROW_TEXTURE and DRAW_COUNT work only as a pair: either one alone leaves the row picture
    // unset, while both together set it in the full list above. The count of visible rows is 3
    // when VISIBLE_COUNT is absent, and 0 is raised to 1.
    const struct {
        const char* attributes;
        const char* rowTexture;
        int visibleRows;
    } cases[] = {
        {"ROW_TEXTURE='row.png'", "", 3},  // without DRAW_COUNT: no row picture
        {"DRAW_COUNT='2'", "", 3},
        {"VISIBLE_COUNT='0'", "", 1},  // no rows of no height
        {"VISIBLE_COUNT='5'", "", 5},
    };
    for (const auto& c : cases) {
        auto widget = Read(std::string(kList) + c.attributes + "/>");
        EXPECT_EQ(As<KC_GUI_LISTBOX>(widget)->rowTextureName, c.rowTexture) << c.attributes;
        EXPECT_EQ(As<KC_GUI_LISTBOX>(widget)->visibleRows, c.visibleRows) << c.attributes;
        // A row height of at least 1 must hold in each case, so that code dividing by it or
        // stepping by it has a usable value.
        EXPECT_GE(As<KC_GUI_LISTBOX>(widget)->rowHeight, 1) << c.attributes;
    }
}

// Each text is given to both widgets to show that the two readings do not mix. A label takes "0"
// as a number and reads the name "HS_UL" as 0, while an image knows the exact names and falls back
// to HS_MID for the rest, including "0" and the lower case "hs_ul".
TEST_F(GuiReaderTest, HotSpotIsANumberOnLabelsAndANameOnImages) {
    const struct {
        const char* text;
        int label, image;
    } cases[] = {{"4", HS_MID, HS_MID}, {"0", HS_UL, HS_MID}, {"HS_UL", 0, HS_UL}, {"HS_MID", 0, HS_MID},
                 {"hs_ul", 0, HS_MID}};
    for (const auto& c : cases) {
        auto label = Read(std::string("<WLABEL ID='1' FONT='f' FONT_TEXTURE='t' HOT_SPOT='") + c.text + "'/>");
        auto image = Read(std::string("<IMAGE ID='2' TEXTURE='i.png' HOT_SPOT='") + c.text + "'/>");
        EXPECT_EQ(As<KC_GUI_WLABEL>(label)->font.alignment, c.label) << c.text;
        EXPECT_EQ(As<KC_GUI_IMAGE>(image)->animation->hotSpot, c.image) << c.text;
    }
}

// With only the required attributes the range is 0 to 100 in steps of 5, starting at 0. The second
// slider sets each of these to another value, so a mixed-up attribute would show.
TEST_F(GuiReaderTest, SliderDefaultsAndItsValueChangedScript) {
    auto plain = Read("<SLIDER13 ID='4' TEXTURE='s.png' START='100 200' END='300 200'/>");
    auto* p = As<KC_GUI_SLIDER13>(plain);
    EXPECT_EQ(p->textureName, "s.png");
    EXPECT_EQ(p->radius, 20.0f);
    EXPECT_EQ(p->buttonDistance, 1.5f);
    EXPECT_EQ(p->minimum, 0.0f);
    EXPECT_EQ(p->maximum, 100.0f);
    EXPECT_EQ(p->step, 5.0f);
    EXPECT_EQ(p->value, 0.0f);
    EXPECT_EQ(p->valueChangedCallback, nullptr);

    auto full = Read("<SLIDER13 ID='4' TEXTURE='s.png' START='100 200' END='300 200' RADIUS='12' BTN_DISTANCE='2'"
                     " MIN='10' MAX='50' STEP='10' VALUE='30'><SCRIPTS><S EVENT='GRAB'>no</S>"
                     "<S EVENT='VALUE_CHANGED'>onVolume</S></SCRIPTS></SLIDER13>");
    auto* f = As<KC_GUI_SLIDER13>(full);
    EXPECT_EQ(f->radius, 12.0f);
    EXPECT_EQ(f->buttonDistance, 2.0f);
    EXPECT_EQ(f->minimum, 10.0f);
    EXPECT_EQ(f->maximum, 50.0f);
    EXPECT_EQ(f->step, 10.0f);
    EXPECT_EQ(f->value, 30.0f);
    ASSERT_NE(f->valueChangedCallback, nullptr);
    EXPECT_EQ(f->valueChangedCallback->name, "onVolume");
    // The callback carries the address of its own widget as an integer, which is valid only while
    // that widget lives.
    EXPECT_EQ(f->valueChangedCallback->user, reinterpret_cast<uintptr_t>(f));
    // Reading stores just the script's name; the function pointer is still null at this point.
    EXPECT_EQ(f->valueChangedCallback->function, nullptr);
}

// Zero stands for no limit and is turned into the largest value of the field's type. Unreadable
// text reads as zero first and so ends as no limit too, not as a box that accepts nothing.
TEST_F(GuiReaderTest, LineBoxLimitsOfZeroMeanNone) {
    const struct {
        const char* attributes;
        uint32_t maxLength;
        int maxPixelWidth;
    } cases[] = {
        {"", 0xFFFFFFFFu, 2147483647},
        {"MAXLEN='0' MAXLENPIX='0'", 0xFFFFFFFFu, 2147483647},
        {"MAXLEN='12' MAXLENPIX='150'", 12u, 150},
        {"MAXLEN='x' MAXLENPIX='y'", 0xFFFFFFFFu, 2147483647},
    };
    for (const auto& c : cases) {
        auto widget = Read(std::string("<LINEBOX ID='2' TEXTURE='b.png' FONT='f.xml' FONT_TEXTURE='f.png' ") +
                           c.attributes + "/>");
        auto* box = As<KC_GUI_LINEBOX>(widget);
        EXPECT_EQ(box->maxLength, c.maxLength) << c.attributes;
        EXPECT_EQ(box->maxPixelWidth, c.maxPixelWidth) << c.attributes;
    }
}

TEST_F(GuiReaderTest, LineBoxTextIsUtf8AndTakenOnceTheFontLoads) {
    // The font and the picture are written before the repository is loaded, and the box is loaded
    // after that. The font includes the four letters of the text under test.
    WriteBlockFont("glyphs.png", "font.xml", L"abcЁлка");
    WriteStrip("box.png", 200, 30, {0xFF404040});
    LoadRepository();
    auto widget = Read("<LINEBOX ID='2' TEXTURE='box.png' FONT='font.xml' FONT_TEXTURE='glyphs.png'"
                       " TEXT='\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0' CARRY_BLINK_TIME='0.25' ALIGNMENT='RIGHT'>"
                       "<INPUT_AREA>6 5 8 7</INPUT_AREA></LINEBOX>");
    auto* box = As<KC_GUI_LINEBOX>(widget);
    EXPECT_EQ(box->blinkTime, 0.25f);
    // The four numbers of INPUT_AREA are left, top, right and bottom, in that order; they differ
    // from one another so that a swap is noticed.
    EXPECT_EQ(box->marginLeft, 6.0f);
    EXPECT_EQ(box->marginTop, 5.0f);
    EXPECT_EQ(box->marginRight, 8.0f);
    EXPECT_EQ(box->marginBottom, 7.0f);
    // Text and alignment are checked after this call, whereas blink time and margins can be read
    // before it.
    box->LoadTree();
    EXPECT_EQ(box->GetText(), L"Ёлка");
    EXPECT_EQ(box->alignment, HS_MR);
    box->ReleaseTree();
}

// The names are matched exactly. Anything other than RIGHT or CENTER, such as "right" in lower
// case or an empty text, falls back to the left.
TEST_F(GuiReaderTest, LineBoxAlignmentNames) {
    const struct {
        const char* text;
        int code;
    } cases[] = {{"RIGHT", HS_MR}, {"CENTER", HS_MID}, {"LEFT", HS_ML}, {"right", HS_ML}, {"", HS_ML}};
    WriteBlockFont("glyphs.png", "font.xml", L"a");
    WriteStrip("box.png", 200, 30, {0xFF404040});
    LoadRepository();
    for (const auto& c : cases) {
        auto widget = Read(std::string("<LINEBOX ID='2' TEXTURE='box.png' FONT='font.xml' FONT_TEXTURE='glyphs.png' "
                                       "ALIGNMENT='") + c.text + "'/>");
        // The alignment is looked at between loading and releasing, so the box needs a real font
        // and picture in the repository.
        widget->LoadTree();
        EXPECT_EQ(As<KC_GUI_LINEBOX>(widget)->alignment, c.code) << c.text;
        widget->ReleaseTree();
    }
}

TEST_F(GuiReaderTest, ADisabledButtonStartsOnItsFifthFrame) {
    // One distinct colour per frame and none of them black, so the pixel read back names the frame
    // drawn and cannot be taken for the background.
    const std::vector<uint32_t> frames = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF};
    WriteStrip("button.png", 40, 20, frames);
    LoadRepository();
    const struct {
        const char* enable;  // null: absent
        bool enabled;
        int frame;
    } cases[] = {{nullptr, true, 0}, {"yes", true, 0}, {"1", true, 0}, {"no", false, 4},
                 {"false", false, 4}, {"0", false, 4}};
    for (const auto& c : cases) {
        std::string xml = "<BUTTON5 ID='1' TEXTURE='button.png'";
        if (c.enable != nullptr) xml += std::string(" ENABLE='") + c.enable + "'";
        xml += "><POSITION>300 200</POSITION></BUTTON5>";
        // Release gives up the unique_ptr's ownership as the button is handed to Add; from here on
        // the test uses a plain pointer.
        auto* button = static_cast<KC_GUI_BUTTON5*>(Add(Read(xml).release()));
        EXPECT_EQ(button->enabled, c.enabled) << xml;
        // The state is checked before loading and the drawn frame after it, which separates an
        // error in reading from one in drawing. A disabled button has state 4, the fifth frame
        // counted from zero.
        EXPECT_EQ(button->state, c.frame) << xml;
        button->LoadTree();
        DrawFrame(kBlack);
        EXPECT_EQ(ColorIndexAt(300, 200, frames), c.frame) << xml;
        EndFrame();
        button->ReleaseTree();
        // The buttons of later cases stand at the same position, so this one is hidden to keep it
        // out of their frames.
        button->visible = false;
    }
}

TEST_F(GuiReaderTest, PanelsMovableAndTheirGrabScript) {
    // A GRAB script without text gives no callback, and the CLICK script is not taken in its
    // place.
    auto fixed = Read("<PANEL ID='1' TEXTURE='p.png' MOVABLE='no'><SCRIPTS><S EVENT='CLICK'>onClick</S>"
                      "<S EVENT='GRAB'></S></SCRIPTS></PANEL>");
    EXPECT_FALSE(As<KC_GUI_PANEL>(fixed)->movable);
    EXPECT_EQ(As<KC_GUI_PANEL>(fixed)->grabCallback, nullptr);

    auto movable = Read("<PANEL ID='1' TEXTURE='p.png'><SCRIPTS><S EVENT='GRAB'>onGrab</S></SCRIPTS></PANEL>");
    auto* panel = As<KC_GUI_PANEL>(movable);
    // A PANEL without MOVABLE can be moved; it takes an explicit "no" to hold it in place.
    EXPECT_TRUE(panel->movable);
    ASSERT_NE(panel->grabCallback, nullptr);
    EXPECT_EQ(panel->grabCallback->name, "onGrab");
    EXPECT_EQ(panel->grabCallback->user, reinterpret_cast<uintptr_t>(panel));
    EXPECT_EQ(panel->grabCallback->function, nullptr);

    auto nine = Read("<PANEL9 ID='2' TX_1_1='a.png' TX_2_2='m.png' TX_3_3='z.png' MOVABLE='yes'/>");
    auto* frame = As<KC_GUI_PANEL9>(nine);
    EXPECT_TRUE(frame->movable);
    // The names TX_1_1, TX_2_2 and TX_3_3 land at 0, 4 and 8 of the nine pieces. Pieces that are
    // not named stay empty and cause no failure.
    const std::string expected[KC_GUI_PANEL9::kPieces] = {"a.png", "", "", "", "m.png", "", "", "", "z.png"};
    for (int i = 0; i < KC_GUI_PANEL9::kPieces; ++i) EXPECT_EQ(frame->textureNames[i], expected[i]) << i;
}

//------------------------------------------------------------------------------
// Common part
//------------------------------------------------------------------------------

TEST_F(GuiReaderTest, PositionOverridesTheTransformAndShortTextsAreHandled) {
    // POSITION wins over the first two numbers of TRANSFORM even when it comes first in the
    // document, and leaves the scale alone. TRANSFORM needs twelve numbers and is dropped whole
    // with eleven. A POSITION with one number is not ignored: it sets 0 0, replacing the 10 20 of
    // the transform while the scale of 2 remains.
    const struct {
        const char* children;
        float x, y, scale;
    } cases[] = {
        {"", 0, 0, 1},
        {"<TRANSFORM>10 20 0 0 0 0 0 0 0 2 2 1</TRANSFORM>", 10, 20, 2},
        {"<POSITION>30 40</POSITION><TRANSFORM>10 20 0 0 0 0 0 0 0 2 2 1</TRANSFORM>", 30, 40, 2},
        {"<TRANSFORM>10 20 0 0 0 0 0 0 0 2 2</TRANSFORM>", 0, 0, 1},  // eleven numbers: unchanged
        {"<TRANSFORM>10 20 0 0 0 0 0 0 0 2 2 1</TRANSFORM><POSITION>30</POSITION>", 0, 0, 2},
        {"<position>5 6</position>", 5, 6, 1},
    };
    for (const auto& c : cases) {
        auto widget = Read(std::string("<BUTTON5 ID='1' TEXTURE='b.png'>") + c.children + "</BUTTON5>");
        EXPECT_EQ(widget->transform->posX, c.x) << c.children;
        EXPECT_EQ(widget->transform->posY, c.y) << c.children;
        EXPECT_EQ(widget->transform->scaleX, c.scale) << c.children;
    }
}

// One number is not enough: "30" leaves both sides 0 instead of setting the width alone. Fractions
// are cut off, so 7.9 becomes 7.
TEST_F(GuiReaderTest, SizeIsTwoIntsOrNothing) {
    const struct {
        const char* text;
        int w, h;
    } cases[] = {{"30 12", 30, 12}, {"30", 0, 0}, {"", 0, 0}, {"7.9 3", 7, 3}};
    for (const auto& c : cases) {
        auto widget = Read(std::string("<CHECKBOX ID='1' TEXTURE='c.png'><SIZE>") + c.text + "</SIZE></CHECKBOX>");
        EXPECT_EQ(As<KC_GUI_CHECKBOX5>(widget)->pendingWidth, c.w) << c.text;
        EXPECT_EQ(As<KC_GUI_CHECKBOX5>(widget)->pendingHeight, c.h) << c.text;
    }
}

// The unknown element and the loose text between the widgets must be skipped without disturbing
// the order or the links of the others.
TEST_F(GuiReaderTest, ContextChildrenAreParentedInDocumentOrder) {
    auto panel = Read(
        "<PANEL ID='1' TEXTURE='p.png'><TRANSFORM>100 50 0 0 0 0 0 0 0 1 1 1</TRANSFORM><CONTEXT>"
        "<BUTTON5 ID='2' TEXTURE='b.png'/><UNKNOWN ID='9'/>text<WLABEL ID='3' FONT='f' FONT_TEXTURE='t'/>"
        "<PANEL ID='4' TEXTURE='p.png'><CONTEXT><BUTTON5 ID='5' TEXTURE='b.png'/></CONTEXT></PANEL>"
        "</CONTEXT></PANEL>");
    ASSERT_EQ(ChildIds(*panel), (std::vector<int>{2, 3, 4}));
    for (KC_GUI_OBJECT* child : panel->children) {
        EXPECT_EQ(child->parent, panel.get());
        // The transform has a parent link of its own beside the widget's; both must be set, or a
        // child would belong to the panel without following its position.
        EXPECT_EQ(child->transform->parent, panel->transform);
    }
    // Index 2 is the panel with ID 4, because the unknown element and the text took no place in
    // the list.
    KC_GUI_OBJECT* inner = panel->children[2];
    ASSERT_EQ(ChildIds(*inner), (std::vector<int>{5}));
    EXPECT_EQ(inner->children[0]->transform->parent, inner->transform);
}

// Hiding goes downwards only. A hidden panel hides its button even if that one says VISIBLE='1',
// while a hidden button leaves the panel visible.
TEST_F(GuiReaderTest, AFalseVisibleHidesTheWholeContext) {
    const struct {
        const char* outer;  // VISIBLE of the panel, null for none
        const char* inner;  // VISIBLE of its button
        bool panelVisible, buttonVisible;
    } cases[] = {
        {nullptr, nullptr, true, true}, {"0", nullptr, false, false}, {"no", "1", false, false},
        {"1", "0", true, false},        {nullptr, "no", true, false},  {"yes", "yes", true, true},
    };
    // Null yields no attribute at all, which is a different case from an attribute with an empty
    // value.
    auto attribute = [](const char* value) {
        return value != nullptr ? std::string(" VISIBLE='") + value + "'" : std::string();
    };
    for (const auto& c : cases) {
        const std::string xml = "<PANEL ID='1' TEXTURE='p.png'" + attribute(c.outer) + "><CONTEXT><BUTTON5 ID='2'" +
                                attribute(c.inner) + " TEXTURE='b.png'/></CONTEXT></PANEL>";
        auto panel = Read(xml);
        EXPECT_EQ(panel->visible, c.panelVisible) << xml;
        ASSERT_EQ(panel->children.size(), 1u);
        EXPECT_EQ(panel->children[0]->visible, c.buttonVisible) << xml;
    }
}

TEST_F(GuiReaderTest, EnableReachesTheNode) {
    auto box = Read("<CHECKBOX ID='1' TEXTURE='c.png' ENABLE='f'/>");
    EXPECT_FALSE(box->enabled);
    auto other = Read("<CHECKBOX ID='1' TEXTURE='c.png' ENABLE='T'/>");
    EXPECT_TRUE(other->enabled);
}

//------------------------------------------------------------------------------
// Containers and localisation
//------------------------------------------------------------------------------

TEST_F(GuiReaderTest, FillingAContainerReplacesItsTreeAndBuildsTheDepthLists) {
    // The same container is filled twice. The button with ID 9 from the first document must be
    // gone from the tree and from the depth lists.
    KCGuiLayers layers;
    pugi::xml_document first;
    ASSERT_TRUE(first.load_string("<GUI><BUTTON5 ID='9' TEXTURE='b.png'/></GUI>"));
    FillGuiLayers(&layers, first.first_child());
    pugi::xml_document second;
    ASSERT_TRUE(second.load_string(
        "<GUI><PANEL ID='1' TEXTURE='p.png'><CONTEXT><BUTTON5 ID='2' TEXTURE='b.png'/>"
        "<PANEL ID='3' TEXTURE='p.png'><CONTEXT><CHECKBOX ID='4' TEXTURE='c.png'/></CONTEXT></PANEL>"
        "</CONTEXT></PANEL><BUTTON5 ID='5' TEXTURE='b.png'/></GUI>"));
    FillGuiLayers(&layers, second.first_child());
    EXPECT_EQ(ChildIds(*layers.root), (std::vector<int>{1, 5}));
    std::vector<std::vector<int>> depths;
    for (const auto& list : layers.depthLists) {
        depths.emplace_back();
        for (const KC_GUI_OBJECT* widget : list) depths.back().push_back(widget->Id());
    }
    // Widgets are listed by level across branches: 1 and 5 at the top, 2 and 3 inside panel 1, and
    // 4 inside panel 3. The root itself is in none of the lists.
    EXPECT_EQ(depths, (std::vector<std::vector<int>>{{1, 5}, {2, 3}, {4}}));
    EXPECT_EQ(layers.root->children[0]->transform->parent, layers.root->transform);
}

// The images 1 and 3 move ahead of 2 and 4 in the depth list, and each group keeps its document
// order. Code that needs the written order must use the tree.
TEST_F(GuiReaderTest, WithinADepthImagesAreGroupedApartFromTheRest) {
    KCGuiLayers layers;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<GUI><IMAGE ID='1' TEXTURE='a.png'/><BUTTON5 ID='2' TEXTURE='b.png'/>"
                                     "<IMAGE ID='3' TEXTURE='c.png'/><WLABEL ID='4' FONT='f' FONT_TEXTURE='t'/>"
                                     "</GUI>"));
    FillGuiLayers(&layers, document.first_child());
    EXPECT_EQ(ChildIds(*layers.root), (std::vector<int>{1, 2, 3, 4}));  // the tree keeps the document order
    ASSERT_EQ(layers.depthLists.size(), 1u);
    std::vector<int> drawn;
    for (const KC_GUI_OBJECT* widget : layers.depthLists[0]) drawn.push_back(widget->Id());
    EXPECT_EQ(drawn, (std::vector<int>{1, 3, 2, 4}));
}

TEST_F(GuiReaderTest, LabelsShowTheTextsOfTheirKeys) {
    KCStringTable table;
    // TITLE2 is there to catch a match by prefix: the label with the key TITLE must not receive
    // its text.
    for (const auto& [key, text] : std::vector<std::pair<std::string, std::string>>{
             {"TITLE", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"}, {"OK", "Fine"}, {"TITLE2", "no"}}) {
        auto entry = std::make_unique<KCStringEntry>();
        entry->key = key;
        entry->text = text;
        table.entries.push_back(std::move(entry));
    }
    auto panel = Read(
        "<PANEL ID='1' TEXTURE='p.png'><CONTEXT><WLABEL ID='2' FONT='f' FONT_TEXTURE='t' TEXT='TITLE'/>"
        "<PANEL ID='3' TEXTURE='p.png'><CONTEXT><WLABEL ID='4' FONT='f' FONT_TEXTURE='t' TEXT='OK'/>"
        "<WLABEL ID='5' FONT='f' FONT_TEXTURE='t' TEXT='MISSING_KEY'/></CONTEXT></PANEL>"
        "<LINEBOX ID='6' TEXTURE='b' FONT='f' FONT_TEXTURE='t' TEXT='OK'/></CONTEXT></PANEL>");
    // Reaches labels at different depths: 2 lies directly in the outer panel, 4 and 5 in the inner
    // one.
    LocalizeGuiLabels(panel.get(), table);
    auto label = [&](int id) { return static_cast<KC_GUI_WLABEL*>(panel->FindChildById(id)); };
    EXPECT_EQ(label(2)->text, L"Привет");
    // The word has six letters of two bytes each in UTF-8, hence 12. A capacity counted in
    // characters would be only 6.
    EXPECT_GE(label(2)->font.Capacity(), 12u);  // sized for the UTF-8 bytes
    EXPECT_EQ(label(4)->text, L"Fine");
    // A key without an entry stays as the label's text, so a missing translation is visible on
    // screen.
    EXPECT_EQ(label(5)->text, L"MISSING_KEY");
    // Only labels are looked up.
    auto* box = static_cast<KC_GUI_LINEBOX*>(panel->FindChildById(6));
    box->LoadTree();
    EXPECT_EQ(box->GetText(), L"OK");
    box->ReleaseTree();
    // A null widget must be accepted and do nothing.
    LocalizeGuiLabels(nullptr, table);
}

TEST_F(GuiReaderTest, AGuiFileThatDoesNotParseIsTheFatalReport) {
    WriteFile("window.xml", "<GUI><BUTTON5 ID='1' TEXTURE='b.png'/><PANEL ID='2'");  // cut short
    WriteFile("good.xml", "<GUI><BUTTON5 ID='1' TEXTURE='b.png'/></GUI>");
    LoadRepository();
    std::vector<std::string> reported;
    // The handler throws to leave the failing call, which lets the test go on to the next file. It
    // also records the name, and a missing file is expected to take the same way as a broken one.
    SetFatalLoadErrorHandler([&](const std::string& name) {
        reported.push_back(name);
        throw std::runtime_error(name);
    });
    EXPECT_THROW(AcquireGuiDocument("window.xml"), std::runtime_error);
    EXPECT_THROW(AcquireGuiDocument("absent.xml"), std::runtime_error);
    pugi::xml_document* good = AcquireGuiDocument("good.xml");
    // The handler refers to a local vector, so it has to be taken out before the test ends;
    // otherwise a later failure would write to a vector that is gone.
    SetFatalLoadErrorHandler(nullptr);
    EXPECT_EQ(reported, (std::vector<std::string>{"window.xml", "absent.xml"}));
    ASSERT_NE(good, nullptr);
    // One successful acquire leaves one reference, which ReleaseXml gives back at the end, after
    // the container has been filled from the document.
    EXPECT_EQ(Refs("good.xml"), 1);
    KCGuiLayers layers;
    FillGuiLayers(&layers, good->first_child());
    EXPECT_EQ(ChildIds(*layers.root), (std::vector<int>{1}));
    ReleaseXml(good);
}

}  // namespace
}  // namespace KAV::test
