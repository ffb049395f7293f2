// What the controls read from damaged or unusual resources: numbers that are no numbers,
// short transforms, colours that do not parse, a switch without its check box, a counter
// picture of odd shape, and a resource that is not there at all.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <stdexcept>

#include "ControlFixture.h"
#include "engine/runtime/FatalLoadError.h"
#include "game/gameplay/ControlButtonHint.h"
#include "game/gameplay/ControlButtonPause.h"
#include "game/gameplay/ControlButtonStore.h"
#include "game/gameplay/ControlCheckMode.h"
#include "game/gameplay/ControlResetSelection.h"

namespace gameplay_test {
namespace {

using namespace controls;

// One text goes to three attributes, but two expectations are needed because the defaults differ:
// an unusable value gives a speed of 1 and a time of 0. For "-1" the hint and store buttons
// therefore read 1 while the reset button reads 0.
struct SecondsCase {
    const char* text;
    float speed;  // read by the hint and store buttons (default 1)
    float time;   // read by the reset button (default 0)
};

void PrintTo(const SecondsCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ControlSeconds : public ControlTest, public testing::WithParamInterface<SecondsCase> {};

TEST_P(ControlSeconds, UnusableNumbersReadTheDefault) {
    const SecondsCase& c = GetParam();
    const std::string value = std::string("'") + c.text + "'";
    xml["hint_button"] = "<hint speed=" + value + "><hint TEXTURE='bulb.png'/></hint>";
    xml["store_button"] = "<store speed=" + value + "/>";
    xml["reset_selection"] = "<reset time=" + value + "/>";
    ASSERT_TRUE(Build());
    EXPECT_FLOAT_EQ(set->Hint()->speed, c.speed);
    EXPECT_FLOAT_EQ(set->Store()->speed, c.speed);
    EXPECT_FLOAT_EQ(set->ResetSelection()->time, c.time);
}

// "0" is a real value and must not be taken for a missing one. "1.5s" is refused whole instead of
// being read as 1.5, and "1e39" is refused because a float ends near 3.4e38. Negative numbers,
// infinities and NaN fall back to the default as well.
INSTANTIATE_TEST_SUITE_P(Table, ControlSeconds,
                         testing::Values(SecondsCase{"0.25", 0.25f, 0.25f}, SecondsCase{"0", 0.0f, 0.0f},
                                         SecondsCase{"2", 2.0f, 2.0f}, SecondsCase{"-1", 1.0f, 0.0f},
                                         SecondsCase{"abc", 1.0f, 0.0f}, SecondsCase{"1.5s", 1.0f, 0.0f},
                                         SecondsCase{"", 1.0f, 0.0f}, SecondsCase{"inf", 1.0f, 0.0f},
                                         SecondsCase{"nan", 1.0f, 0.0f}, SecondsCase{"1e39", 1.0f, 0.0f}));

// The fields picked here sit at known places in the text: posX is the first number, posY the
// second, hotX the fourth, scaleX the tenth and scaleZ the twelfth. Checking these few is enough
// to notice a shift in the order.
struct TransformCase {
    const char* text;
    float posX, posY, hotX, scaleX, scaleZ;
};

void PrintTo(const TransformCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ControlTransform : public testing::TestWithParam<TransformCase> {};

// The numbers there are go to their fields in order; the rest keep zero and scale 1.
TEST_P(ControlTransform, FewerNumbersKeepTheRest) {
    const TransformCase& c = GetParam();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string((std::string("<TRANSFORM>") + c.text + "</TRANSFORM>").c_str()));
    KAV::KS_TRANSFORM3_AUTO transform;
    gcControlXml::ReadTransform(document.document_element(), transform);
    EXPECT_FLOAT_EQ(transform.posX, c.posX);
    EXPECT_FLOAT_EQ(transform.posY, c.posY);
    EXPECT_FLOAT_EQ(transform.hotX, c.hotX);
    EXPECT_FLOAT_EQ(transform.scaleX, c.scaleX);
    EXPECT_FLOAT_EQ(transform.scaleZ, c.scaleZ);
}

// With eleven numbers scaleX reads 2 and scaleZ keeps 1, because the twelfth is absent; with
// thirteen, scaleZ reads 4 and the trailing 99 is ignored. In "x 20 nan 5" the unusable entries
// still take up their places, so 20 reaches posY and 5 reaches hotX.
INSTANTIATE_TEST_SUITE_P(Table, ControlTransform,
                         testing::Values(TransformCase{"", 0, 0, 0, 1, 1}, TransformCase{"10 20", 10, 20, 0, 1, 1},
                                         TransformCase{"10 20 0 5", 10, 20, 5, 1, 1},
                                         TransformCase{"1 2 3 4 5 6 7 8 9 2 3", 1, 2, 4, 2, 1},
                                         TransformCase{"1 2 3 4 5 6 7 8 9 2 3 4 99", 1, 2, 4, 2, 4},
                                         TransformCase{"x 20 nan 5", 0, 20, 5, 1, 1}));

// A readable auto_x replaces the 10 from the text with half the screen width. The unreadable
// auto_y must leave the 20 from the text alone instead of turning it into zero.
TEST(ControlTransformAuto, ScreenFractionsPlaceIt) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<TRANSFORM auto_x='0.5' auto_y='x'>10 20</TRANSFORM>"));
    KAV::KS_TRANSFORM3_AUTO transform;
    gcControlXml::ReadTransform(document.document_element(), transform);
    EXPECT_FLOAT_EQ(transform.posX, 0.5f * float(KAV::gScreenWidth));
    EXPECT_FLOAT_EQ(transform.posY, 20.0f);
}

struct ColorCase {
    const char* text;
    uint32_t argb;
};

class ControlColors : public testing::TestWithParam<ColorCase> {};

TEST_P(ControlColors, UnreadableColoursStayWhite) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string((std::string("<r c='") + GetParam().text + "'/>").c_str()));
    EXPECT_EQ(gcControlXml::ReadColor(document.document_element(), "c"), GetParam().argb) << GetParam().text;
}

// The order is alpha, red, green, blue, and each number keeps its low eight bits: 511 gives FF,
// 256 gives 00, -1 gives FF and 3 gives 03, hence 0xFF00FF03. Anything but exactly four readable
// numbers gives opaque white, while four zeros are a valid, fully transparent colour.
INSTANTIATE_TEST_SUITE_P(Table, ControlColors,
                         testing::Values(ColorCase{"255 1 2 3", 0xFF010203}, ColorCase{"0 0 0 0", 0},
                                         ColorCase{"511 256 -1 3", 0xFF00FF03}, ColorCase{"1 2 3", 0xFFFFFFFF},
                                         ColorCase{"1 2 3 4 5", 0xFFFFFFFF}, ColorCase{"255 1 2 x", 0xFFFFFFFF},
                                         ColorCase{"", 0xFFFFFFFF}));

// A widget of id 0 that is no check box: the fill tool always, "tool" ignored.
TEST_F(ControlTest, SwitchWithoutCheckBoxIsAlwaysFill) {
    xml["check_mode"] = "<c><BUTTON5 ID='0' TEXTURE='pause.png'><POSITION>100 100</POSITION></BUTTON5></c>";
    ASSERT_TRUE(Build());
    EXPECT_EQ(set->CheckMode()->checkBox, nullptr);
    // Messages heard while building are dropped, so the check below sees just what the "tool"
    // command sends.
    events.heard.clear();
    set->CommandAll({"check_mode", "tool", "false"});
    EXPECT_TRUE(set->IsFillMode());
    EXPECT_TRUE(events.heard.empty());
    // Loaded once only.
    EXPECT_FALSE(set->CheckMode()->Load());
}

// The expected frame is the picture's width divided by five columns and its height divided by the
// rows read: 100 x 40 with two rows gives 20 x 20, and with one row 20 x 40.
struct RowsCase {
    int pictureWidth, pictureHeight;
    const char* rows;
    int rowsRead;
    float frameWidth, frameHeight;
};

void PrintTo(const RowsCase& c, std::ostream* out) {
    *out << c.pictureWidth << " x " << c.pictureHeight << ", rows \"" << c.rows << '"';
}

class CounterPicture : public ControlTest, public testing::WithParamInterface<RowsCase> {};

TEST_P(CounterPicture, CutIntoFramesOfItsRows) {
    const RowsCase& c = GetParam();
    // The picture has to be on disk before Build(), which loads the button that names it.
    ASSERT_TRUE(KAV::test::WritePng(folder_->Path() + "odd.png", c.pictureWidth, c.pictureHeight,
                                    [](int, int) { return 0xFFFFFFFFu; }));
    xml["hint_button"] = std::string("<hint><button_sprite TEXTURE='odd.png' rows='") + c.rows +
                         "'><POS>300 200</POS></button_sprite></hint>";
    ASSERT_TRUE(Build());
    const gcControl_ButtonHint& hint = *set->Hint();
    EXPECT_EQ(hint.rows, c.rowsRead);
    EXPECT_FLOAT_EQ(hint.counter.width, c.frameWidth);
    EXPECT_FLOAT_EQ(hint.counter.height, c.frameHeight);
    // The hidden place is one frame lower.
    EXPECT_FLOAT_EQ(hint.hiddenY - hint.shownY, c.frameHeight);
}

// Rows of zero, below zero or not a number all read as 1. The picture 3 pixels wide also ends with
// one row although it asks for 2, and its frame is 3 / 5 = 0.6 wide.
INSTANTIATE_TEST_SUITE_P(Table, CounterPicture,
                         testing::Values(RowsCase{100, 40, "2", 2, 20, 20}, RowsCase{100, 40, "1", 1, 20, 40},
                                         RowsCase{100, 40, "0", 1, 20, 40}, RowsCase{100, 40, "-2", 1, 20, 40},
                                         RowsCase{100, 40, "x", 1, 20, 40}, RowsCase{3, 40, "2", 1, 0.6f, 40}));

class MissingResource : public FrameDeltaTest {
protected:
    void SetUp() override {
        FrameDeltaTest::SetUp();
        // Throwing turns the fatal report into something the test can catch, with the resource's
        // name as the exception's text. It also leaves Load() at the point of the report, so
        // nothing after it runs on a missing resource.
        KAV::SetFatalLoadErrorHandler([](const std::string& name) { throw std::runtime_error(name); });
    }
    void TearDown() override {
        // The handler is global to the process, so it is taken out again here; otherwise it would
        // stay in place for the tests that follow.
        KAV::SetFatalLoadErrorHandler(nullptr);
        FrameDeltaTest::TearDown();
    }
};

// Each control's resource missing: the load-error report names "gameplay." + its key.
TEST_F(MissingResource, ReportNamesTheKey) {
    // The record is empty, so the controls are made and loaded without any of the fixture's usual
    // services.
    gcGameplayServicesScope scope(gcGameplayServices{});
    gcControlSet set(nullptr, nullptr);
    // The entries must follow the iteration order of set.controls, one for each control, because
    // the loop below pairs them by position and not by key.
    const char* keys[] = {"gameplay.check_mode", "gameplay.hint_button", "gameplay.pause_button",
                          "gameplay.store_button", "gameplay.reset_selection"};
    int i = 0;
    for (const auto& [key, control] : set.controls) {
        try {
            control->Load();
            // Reached when Load() returns without a report. The failure is not fatal, so the
            // remaining controls are still tried.
            ADD_FAILURE() << "no report for " << control->name;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), keys[i]);
        }
        // Counting outside the try block moves to the next key whether or not the control
        // reported, which keeps the later pairs aligned.
        ++i;
    }
}

}  // namespace
}  // namespace gameplay_test
