/*
 * Draws row and column clues through gcCluePanel and reads the pixels back, so digits, places and
 * colours are checked as they appear on screen. Prepare builds the clues in the tracker from a
 * small board, loads the panel from XML and lays it out on those same lists. A test then draws
 * between Begin and End and probes by colour: green for plain numbers, red for crossed ones, blue
 * for the cross animation. Panel and tracker share the clue objects, so a clue crossed after
 * Prepare shows in the next drawing. The last test loads elements without drawing.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BoardPixelFixture.h"
#include "GameplayFixture.h"
#include "engine/render/Font.h"
#include "game/gameplay/ClueTracker.h"
#include "game/gameplay/CluePanel.h"

using namespace gameplay_test;

namespace {

// Base point (200, 150); shift_first (10, 5): 10 out from the board, 5 past the centre
// of each line.
constexpr float kBaseX = 200.0f;
constexpr float kBaseY = 150.0f;

// One colour is written bare and the other with 0x, so the checks after a good load cover both
// spellings.
std::string PanelXml(const std::string& font = "digits", const std::string& extra = "") {
    return "<numbersLeft font='" + font +
           "' font_color='FF00FF00' font_cross='0xFFFF0000' interval='16' shift_first='10 5'" + extra +
           "><FILE>cross.png</FILE><POS>0 8</POS><ANIMATION grid='1 1' frames='1' fps='10'/></numbersLeft>";
}

class CluePanelTest : public BoardPixelTest {
protected:
    void SetUp() override {
        BoardPixelTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before its set-up is used.
        if (HasFatalFailure()) return;
        Png("cross.png", 4, 4, kBlue);
        LoadMain();
    }

    // The panel over the board's lines, laid out on the tracker's lists.
    void Prepare(gcCluePanel& panel, const Board& board, int32_t shift, int32_t lineSize, int32_t block,
                 const std::string& font = "digits") {
        tracker.BuildClues(&board.cells, board.columns, board.rows);
        // A LEFT panel gets one line per board row and the row clues; otherwise both the count and
        // the list are those of the columns. The two must match.
        const bool left = panel.side == gcCluePanel::LEFT;
        ASSERT_TRUE(panel.Load(Xml(PanelXml(font)), shift, lineSize, left ? board.rows : board.columns, block));
        panel.baseX = kBaseX;
        panel.baseY = kBaseY;
        panel.FindFont();
        panel.Layout(left ? &tracker.RowClues() : &tracker.ColumnClues());
    }

    void TearDown() override {
        tracker.Clear();
        BoardPixelTest::TearDown();
    }

    gcClueTracker tracker;
};

TEST_F(CluePanelTest, RowCluesStandRightAlignedWithTheLastNearestTheBoard) {
    Board board({"###.#.##", "........"});
    gcCluePanel panel(gcCluePanel::LEFT);
    Prepare(panel, board, 0, 20, 0);
    Begin(kBlack);
    panel.DrawRowNumbers();
    // Row 0 at y = 150 + 20 / 2 + 5; x = 200 - 10, then one and two intervals of 16 out.
    EXPECT_EQ(DigitAt(190, 165, kGreen), 2);
    EXPECT_EQ(DigitAt(174, 165, kGreen), 1);
    EXPECT_EQ(DigitAt(158, 165, kGreen), 3);
    // A fourth clue would stand at 158 - 16 = 142, inside this box.
    EXPECT_TRUE(Find(120, 155, 30, 20, kGreen).Empty());
    // A line without paint prints 0 at the first place.
    EXPECT_EQ(DigitAt(190, 185, kGreen), 0);
    EXPECT_TRUE(Find(150, 180, 34, 10, kGreen).Empty());
    End();
}

TEST_F(CluePanelTest, BlockShiftMovesEveryFollowingBlockOfRows) {
    Board board(std::vector<std::string>(15, "#"));
    gcCluePanel panel(gcCluePanel::LEFT);
    Prepare(panel, board, -2, 20, 5);
    Begin(kBlack);
    panel.DrawRowNumbers();
    // The first row's top is measured, not computed, so the loop tests the distances between rows
    // and not the absolute place.
    const InkBox first = Find(180, 160, 20, 14, kGreen);
    ASSERT_EQ(first.Width(), DigitWidth(1));
    for (int row = 0; row < 15; ++row) {
        SCOPED_TRACE(row);
        // A shift of -2 opens a gap of 2 after every 5 rows: row 4 is 80 below the first, row 5 is
        // 102, row 14 is 280 + 4 = 284.
        const int expected = first.top + 20 * row + 2 * (row / 5);
        const InkBox box = Find(180, expected - 6, 20, 16, kGreen);
        EXPECT_EQ(box.top, expected);
        EXPECT_EQ(box.Height(), kDigitHeight);
    }
    End();
}

TEST_F(CluePanelTest, ColumnCluesStandBottomAlignedAboveTheBoard) {
    // Column 0: 1 2, column 1: 3, column 2: 0; block of 2 columns, shift 3 (overlap).
    Board board({"#..", ".#.", "##.", "##."});
    gcCluePanel panel(gcCluePanel::TOP);
    Prepare(panel, board, 3, 30, 2);
    Begin(kBlack);
    panel.DrawColumnNumbers();
    // Column i at x = 200 + 30 / 2 + 10 - 3 + 30 i (- 3 again from column 2 on); y = 150 - 5 up.
    EXPECT_EQ(DigitAt(222, 145, kGreen), 2);
    EXPECT_EQ(DigitAt(222, 129, kGreen), 1);
    EXPECT_EQ(DigitAt(252, 145, kGreen), 3);
    EXPECT_TRUE(Find(240, 120, 24, 20, kGreen).Empty());
    // Column 2 starts the second block, so the shift counts twice: 200 + 15 + 10 - 3 + 60 - 3 =
    // 279.
    EXPECT_EQ(DigitAt(279, 145, kGreen), 0);
    End();
}

TEST_F(CluePanelTest, CrossedClueReadsInTheCrossColourUnderItsAnimation) {
    Board board({"#.##", "...."});
    gcCluePanel panel(gcCluePanel::LEFT);
    Prepare(panel, board, 0, 20, 0);
    tracker.RowClues()[0][0]->Cross();  // the 1, one interval out
    // Set to a value the test can recognise afterwards, to see that drawing puts the font's own
    // alignment back.
    digits->alignment = KAV::HS_UL;
    Begin(kBlack);
    panel.DrawRowNumbers();
    panel.DrawCrossed();
    EXPECT_EQ(DigitAt(190, 165, kGreen), 2);
    EXPECT_EQ(DigitAt(174, 165, kRed), 1);
    // Looks for green at the same place, so a plain 1 left under the red one would be noticed.
    EXPECT_EQ(DigitAt(174, 165, kGreen), -1);
    // The animation keeps its own offset (0, 8) from the clue's place.
    const InkBox cross = Find(160, 160, 40, 30, kBlue);
    // The 4 x 4 picture is centred on its place: 174 - 2 = 172 across, and 165 + 8 - 2 = 171 down.
    EXPECT_EQ(cross.left, 172);
    EXPECT_EQ(cross.top, 171);
    EXPECT_EQ(cross.Width(), 4);
    EXPECT_EQ(cross.Height(), 4);
    End();
    // The hot spot comes back; the colour is the last one printed (the 0 of row 1).
    EXPECT_EQ(digits->alignment, KAV::HS_UL);
    EXPECT_EQ(digits->color, kGreen);
}

TEST_F(CluePanelTest, FontMissingFromTheListDrawsNoNumbersButTheCrosses) {
    Board board({"#.#"});
    gcCluePanel panel(gcCluePanel::LEFT);
    Prepare(panel, board, 0, 20, 0, "absent");
    EXPECT_EQ(panel.font, nullptr);
    tracker.RowClues()[0][1]->Cross();
    Begin(kBlack);
    panel.DrawRowNumbers();
    panel.DrawCrossed();
    EXPECT_TRUE(Find(150, 150, 60, 20, kGreen).Empty());
    EXPECT_TRUE(Find(150, 150, 60, 20, kRed).Empty());
    // The crossed clue is the last one, so it stands nearest the board at x = 190 and its picture
    // starts at 190 - 2 = 188.
    EXPECT_EQ(Find(150, 150, 60, 40, kBlue).left, 188);
    End();
}

TEST_F(CluePanelTest, LoadNeedsTheElementAndEveryAttribute) {
    gcCluePanel panel(gcCluePanel::LEFT);
    EXPECT_FALSE(panel.Load(pugi::xml_node(), 0, 20, 5, 5));
    for (const char* name : {"font", "font_color", "font_cross", "interval", "shift_first"}) {
        SCOPED_TRACE(name);
        pugi::xml_node element = Xml(PanelXml());
        element.remove_attribute(name);
        EXPECT_FALSE(panel.Load(element, 0, 20, 5, 5));
    }
    // Unreadable or unplaceable numbers fail too.
    const std::pair<const char*, const char*> bad[] = {
        {"interval", "16px"},         {"interval", "2000000000"}, {"interval", ""},
        {"shift_first", "10"},        {"shift_first", "10 5 1"},  {"shift_first", "10 5x"},
        {"shift_first", "1e30 5"},    {"shift_first", "10 -2e7"},
    };
    // 2000000000 still fits an int32_t, so it is refused for its size and not its form; the same
    // goes for -2e7 as a float.
    for (const auto& [name, value] : bad) {
        SCOPED_TRACE(std::string(name) + "=" + value);
        pugi::xml_node element = Xml(PanelXml());
        element.attribute(name).set_value(value);
        EXPECT_FALSE(panel.Load(element, 0, 20, 5, 5));
    }
    // The panel that refused all the elements above still takes a good one, so a failed load must
    // not block a later load.
    ASSERT_TRUE(panel.Load(Xml(PanelXml()), -2, 20, 5, 5));
    EXPECT_EQ(panel.numberColor.GetARGB(), kGreen);
    EXPECT_EQ(panel.crossColor.GetARGB(), kRed);
    EXPECT_EQ(panel.interval, 16);
    EXPECT_FLOAT_EQ(panel.firstShift.x, 10.0f);
    EXPECT_EQ(panel.fontName, "digits");
    EXPECT_EQ(panel.crossAnimation.textureName, "cross.png");
    EXPECT_FLOAT_EQ(panel.crossAnimation.fps, 10.0f);
}

}  // namespace
