/*
 * Checks the decoration around the puzzle board by drawing it and probing pixels: block pictures,
 * frame, edge strips with sticks, selection bars, error slots and the money label. The fixture
 * writes small pictures and an ambient document, points the gameplay record at it and loads a
 * board layout; tests then build a gcAmbient on that layout. Selection, wrong-cell and undo posts
 * reach it over the bus, while Update turns waiting errors into marks as time passes. The last
 * tests feed it spoiled or absent documents and check how the load ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardPixelFixture.h"
#include "GameplayFixture.h"
#include "engine/objects/MessageIds.h"
#include "engine/runtime/FatalLoadError.h"
#include "engine/runtime/FrameTimer.h"
#include "game/gameplay/Ambient.h"
#include "game/gameplay/BoardLayout.h"
#include "engine/resources/Repository.h"

using namespace gameplay_test;
using KAV::test::ColorNear;

namespace {

// The parts of the "ambient" document; a test drops or changes one.
std::map<std::string, std::string> AmbientParts() {
    // The numbers here are the ones the tests calculate with: strips 20 thick, error slots from
    // (700, 100) in 3 columns and 2 rows with gaps of 4 and 6, and a ping of 0.25 s.
    return {
        {"border", "<border ul='c.png' up='c.png' ur='c.png' lt='c.png' rt='c.png' dl='c.png' dn='c.png' dr='c.png'/>"},
        {"left_ear", "<left_ear size='20'><background TEXTURE='strip.png'/><stick TEXTURE='stick.png'/>"
                     "<stickBlock TEXTURE='stickBlock.png'/></left_ear>"},
        {"up_ear", "<up_ear size='20'><background TEXTURE='strip.png'/><stick TEXTURE='stick.png'/>"
                   "<stickBlock TEXTURE='stickBlock.png'/></up_ear>"},
        {"highlight", "<highlight vertical='vbar.png' horisontal='hbar.png' shift='1 1'/>"},
        {"error_panel", "<error_panel pos='700 100' grid='3 2' interval='4 6' ping='0.25'>"
                        "<sprite TEXTURE='mark.png'><HOT_SPOT>HS_UL</HOT_SPOT><ANIMATION/></sprite>"
                        "<sprite_lock TEXTURE='lock.png'><HOT_SPOT>HS_UL</HOT_SPOT><ANIMATION/></sprite_lock>"
                        "</error_panel>"},
        {"sunime", "<sunime fntName='digits' fntColor='FF00FFFF' fntHotSpot='HS_MID' pos='100 700'/>"},
    };
}

// The map hands the parts over sorted by name, so the document runs border, error_panel,
// highlight, left_ear, sunime, up_ear, whatever order a test changed them in.
std::string AmbientXml(const std::map<std::string, std::string>& parts) {
    std::string xml = "<ambient>";
    for (const auto& [name, text] : parts) xml += text;
    return xml + "</ambient>";
}

// A 10 x 10 board of 30-pixel cells in 5 x 5 blocks with shift -2, centred on (512, 384):
// corner (359, 231), 306 x 306.
class AmbientTest : public BoardPixelTest {
protected:
    void SetUp() override {
        BoardPixelTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so this one has to stop by
        // itself before using a half-made fixture.
        if (HasFatalFailure()) return;
        // The block: a 6-pixel red left edge, the rest green.
        ASSERT_TRUE(KAV::test::WritePng(folder->Path() + "block.png", 150, 150,
                                        [](int x, int) { return x < 6 ? kRed : kGreen; }));
        // Parts that meet on screen get different flat colours, so one probe tells which part lies
        // on top. Blue serves both the block sticks and the locks, which are drawn far apart.
        Png("c.png", 8, 8, kCyan);
        Png("strip.png", 8, 20, kMagenta);
        Png("stick.png", 2, 10, kYellow);
        Png("stickBlock.png", 2, 14, kBlue);
        Png("vbar.png", 4, 4, kGreen);
        Png("hbar.png", 4, 4, kRed);
        Png("mark.png", 10, 10, kRed);
        Png("lock.png", 10, 10, kBlue);
        WriteText("ambient.xml", AmbientXml(AmbientParts()));
        // The order matters: the files are written before the repository lists the folder, and the
        // record names the ambient document before ApplyServices passes it on.
        LoadMain();
        record.resources["ambient"] = "ambient.xml";
        ApplyServices();
        pugi::xml_node settings =
            Xml("<settings elSize='30 30' grid='10 10' block='5 5' shiftBlock='-2 -2' position='512 384' "
                "bonuses='0'><block TEXTURE='block.png'/><selection_yes/><selection_no/></settings>");
        ASSERT_TRUE(layout.Load(settings)) << layout.loadError;
    }

    // The ambient loaded and its textures in.
    std::unique_ptr<gcAmbient> Make() {
        // The ambient gets a pointer to the fixture's layout, which outlives it because the tests
        // hold the ambient in a local variable.
        auto ambient = std::make_unique<gcAmbient>(&layout);
        EXPECT_TRUE(ambient->Load());
        ambient->LoadResources();
        return ambient;
    }

    // The default delta equals the panel's ping of 0.25 s, so one frame here is one ping.
    void Step(gcAmbient& ambient, int frames, float delta = 0.25f) {
        KAV::gFrameDelta = delta;
        for (int i = 0; i < frames; ++i) ambient.Update();
    }

    struct Probe {
        int x, y;
        uint32_t color;
    };
    void Expect(const std::vector<Probe>& probes) {
        // Call this between Begin and End, while the frame can still be read. The tolerance of 8
        // lets colours differ slightly from the written picture.
        for (const Probe& p : probes) EXPECT_TRUE(ColorNear(Pixel(p.x, p.y), p.color, 8)) << p.x << "," << p.y;
    }

    gcBoardLayout layout;
};

TEST_F(AmbientTest, BlocksOverlapByTheShiftAndTheFrameTakesTheBoardPlusHalfItsCorners) {
    auto ambient = Make();
    Begin(kBlack);
    // The board measures 10 * 30 plus three gaps of 2, so 306, but two 150-pixel blocks
    // overlapping by 2 cover only 298. They end at 657 across and 529 down, which is why 658 and
    // 530 are black.
    ambient->border.DrawBlocks(layout);
    // Blocks at 359 and 359 + 150 - 2 = 507 across, 231 and 379 down; the second one's red edge
    // lies over the first one's last two columns.
    Expect({{362, 300, kRed}, {400, 300, kGreen}, {504, 300, kGreen}, {510, 300, kRed}, {520, 300, kGreen},
            {655, 300, kGreen}, {658, 300, kBlack}, {362, 500, kRed}, {400, 527, kGreen}, {400, 530, kBlack},
            {358, 300, kBlack}, {400, 230, kBlack}});
    End();

    // Minimum 16 x 16, so 306 + 8 = 314: from 512 - 157 = 355 to 669.
    EXPECT_FLOAT_EQ(ambient->border.frame.width, 314.0f);
    // Half of each 8-pixel corner hangs over the board's edge: the ring runs from 355 to 362 on
    // the left, so 358 is cyan and 364 is empty. Down the screen it starts at 384 - 157 = 227.
    EXPECT_FLOAT_EQ(ambient->border.frame.height, 314.0f);
    Begin(kBlack);
    ambient->DrawTop();
    Expect({{355, 227, kCyan}, {354, 227, kBlack}, {355, 226, kBlack}, {668, 540, kCyan}, {669, 540, kBlack},
            {512, 228, kCyan}, {512, 236, kBlack}, {512, 384, kBlack}, {358, 384, kCyan}, {364, 384, kBlack}});
    End();
}

TEST_F(AmbientTest, StripsLieAboveAndLeftOfTheBoardWithSticksOnTheLines) {
    auto ambient = Make();
    Begin(kBlack);
    // The top strip fills the 20 rows above the board, 211 to 230, and the left one the 20 columns
    // before it, 339 to 358. Both are as long as the board, so the left strip ends at row 536.
    ambient->DrawUnder();
    // Only the strips are wanted here: the blocks cover the board, not the strips.
    Expect({{500, 215, kMagenta}, {660, 212, kMagenta}, {500, 232, kGreen}, {500, 210, kBlack},
            {349, 400, kMagenta}, {340, 240, kMagenta}, {349, 538, kBlack}, {349, 229, kBlack}, {338, 400, kBlack}});
    // Sticks on the strip's x at 32, 62, 92, 122 and 184 ..; block sticks at 1, 153, 305.
    for (int b : {32, 62, 92, 122, 184, 214, 244, 274}) {
        SCOPED_TRACE(b);
        // A stick is 2 wide and centred on its line: for 32 it takes columns 390 and 391. It is 10
        // long and touches the board, so row 226 is yellow and row 220 still strip. On the left
        // strip the distance counts up from the bottom edge at 537, giving rows 505 and 504.
        Expect({{359 + b - 1, 226, kYellow}, {359 + b, 226, kYellow}, {359 + b + 2, 226, kMagenta},
                {359 + b, 220, kMagenta}, {354, 537 - b, kYellow}, {354, 536 - b, kYellow}, {354, 534 - b, kMagenta}});
    }
    // Block sticks stand in the middle of the three gaps: 0 to 2, 152 to 154 and 304 to 306. At 14
    // pixels they reach further from the board than the cell sticks, to row 217 and column 345.
    for (int b : {1, 153, 305}) {
        SCOPED_TRACE(b);
        Expect({{359 + b, 218, kBlue}, {359 + b, 216, kMagenta}, {346, 536 - b, kBlue}});
    }
    End();
}

TEST_F(AmbientTest, StripsAndBarsRepeatTheirTextures) {
    auto ambient = Make();
    for (KAV::G_SPRITE* sprite : {&ambient->topEar.background, &ambient->leftEar.background,
                                  &ambient->highlight.horizontal, &ambient->highlight.vertical}) {
        // The coordinates checked below go past 1, and the picture repeats there only if the
        // sprite's address mode wraps.
        EXPECT_EQ(sprite->renderState.AddressValue(), 3);
    }
    // 306 / 8 strip pictures along, 20 / 20 across; bars 306 / 4 along.
    EXPECT_FLOAT_EQ(ambient->topEar.background.vertices[2].u, 306.0f / 8.0f);
    EXPECT_FLOAT_EQ(ambient->topEar.background.vertices[2].v, 1.0f);
    EXPECT_FLOAT_EQ(ambient->highlight.horizontal.vertices[2].u, 306.0f / 4.0f);
    // Across its length a bar is one cell thick, so 30 pixels hold 7.5 copies of the 4-pixel
    // picture.
    EXPECT_FLOAT_EQ(ambient->highlight.horizontal.vertices[2].v, 30.0f / 4.0f);
}

TEST_F(AmbientTest, HighlightFollowsTheSelectionPostsOnTheBus) {
    auto ambient = Make();
    Board board({"#"});
    gcElement* cell = board.At(0, 0);
    // The bars follow the cell's own transform, not its place on the layout, so the test can put
    // the cell wherever it likes.
    cell->transform.posX = 400.0f;
    cell->transform.posY = 300.0f;
    // End is left to the caller, because the probes have to read the frame first.
    const auto draw = [&] {
        Begin(kBlack);
        ambient->highlight.Draw();
    };
    // The red bar runs across the board at the cell's row and the green one down it at the cell's
    // column. Their crossing at (400, 300) is green, so the vertical bar is drawn last.
    const std::vector<Probe> shown = {{600, 300, kRed}, {365, 290, kRed}, {600, 286, kRed}, {600, 283, kBlack},
                                      {400, 450, kGreen}, {400, 300, kGreen}, {387, 235, kGreen}, {383, 450, kBlack},
                                      {400, 539, kBlack}, {667, 300, kBlack}};
    const std::vector<Probe> hidden = {{600, 300, kBlack}, {400, 450, kBlack}, {400, 300, kBlack}};
    for (int hide : {KAV::MSG_SELECTION_RESETTING, KAV::MSG_CURSOR_OFF_BOARD}) {
        SCOPED_TRACE(hide);
        // No Update runs between a post and the drawing, so both showing and hiding must take
        // effect at once. The second round also proves that a hidden highlight comes back with the
        // next selection.
        bus.PostSelection(KAV::MSG_SELECTION_CHANGED, cell, GEElement::FILL);
        draw();
        Expect(shown);
        End();
        bus.Post(hide);
        draw();
        Expect(hidden);
        End();
    }
}

TEST_F(AmbientTest, ErrorPanelLocksTheSlotsBeyondTheLimit) {
    auto ambient = Make();
    struct Case {
        int limit;
        std::vector<int> locked;  // slots 1..6
    };
    // A limit of zero or less locks all six slots, and one at or above the slot count locks none.
    const Case cases[] = {{3, {4, 5, 6}}, {0, {1, 2, 3, 4, 5, 6}}, {-2, {1, 2, 3, 4, 5, 6}}, {6, {}}, {9, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        ambient->errorPanel.limit = c.limit;
        Begin(kBlack);
        ambient->DrawTop();
        for (int slot = 1; slot <= 6; ++slot) {
            const bool locked = std::find(c.locked.begin(), c.locked.end(), slot) != c.locked.end();
            // Slots are 10 pixels plus the gap apart, 14 across and 16 down: slot 5 is column 1 of
            // row 1, at (714, 116). The probe at +5 hits its middle. No marks exist here, so an
            // unlocked slot stays black.
            const int x = 700 + ((slot - 1) % 3) * 14, y = 100 + ((slot - 1) / 3) * 16;
            EXPECT_TRUE(ColorNear(Pixel(x + 5, y + 5), locked ? kBlue : kBlack)) << slot;
        }
        // Nothing outside the grid.
        EXPECT_TRUE(Find(640, 60, 60, 80, kBlue).Empty());
        EXPECT_TRUE(Find(700, 60, 60, 40, kBlue).Empty());
        EXPECT_TRUE(Find(742, 60, 60, 80, kBlue).Empty());
        EXPECT_TRUE(Find(700, 132, 60, 40, kBlue).Empty());
        End();
    }
    ambient->ExecuteCommand({"errors", "is_visible", "false"});
    Begin(kBlack);
    ambient->DrawTop();
    EXPECT_TRUE(Find(690, 90, 60, 50, kBlue).Empty());
    End();
    ambient->ExecuteCommand({"errors", "is_visible", "1"});
    EXPECT_TRUE(ambient->errorPanel.visible);
    // A command whose first word is not "errors" must leave the panel as it is.
    ambient->ExecuteCommand({"other", "is_visible", "0"});
    EXPECT_TRUE(ambient->errorPanel.visible);
}

TEST_F(AmbientTest, WrongCellsShowMarksOnePingApartWithinTheLimit) {
    auto ambient = Make();
    gcAmbientErrorPanel& panel = ambient->errorPanel;
    panel.limit = 3;
    Board board({"####"});
    // One move with two wrong cells.
    bus.PostCell(KAV::MSG_CELL_WRONG, board.At(0, 0));
    bus.PostCell(KAV::MSG_CELL_WRONG, board.At(1, 0));
    // The count rises with the post itself, while the marks follow later from Update.
    EXPECT_EQ(panel.count, 2);
    // The first frame makes no mark, the second and third make one each, and the fourth finds
    // nothing pending.
    const size_t expected[] = {0, 1, 2, 2};  // marks after each 0.25 s frame
    for (size_t marks : expected) {
        Step(*ambient, 1);
        EXPECT_EQ(panel.marks.size(), marks);
    }
    bus.PostCell(KAV::MSG_CELL_WRONG, board.At(2, 0));
    bus.PostCell(KAV::MSG_CELL_WRONG, board.At(3, 0));  // beyond the limit
    // The third error reaches the limit of 3, so the fourth is dropped: it is neither counted nor
    // queued.
    EXPECT_EQ(panel.count, 3);
    EXPECT_EQ(panel.pending.size(), 1u);
    Step(*ambient, 4);
    ASSERT_EQ(panel.marks.size(), 3u);
    Begin(kBlack);
    ambient->DrawTop();
    // Marks fill the first row at 700, 714 and 728. The fourth slot, at (700, 116), lies beyond
    // the limit and shows its lock.
    Expect({{705, 105, kRed}, {719, 105, kRed}, {733, 105, kRed}, {705, 121, kBlue}});
    End();
}

TEST_F(AmbientTest, UndoTakesThePendingMarkFirstThenTheNewest) {
    auto ambient = Make();
    gcAmbientErrorPanel& panel = ambient->errorPanel;
    panel.limit = 6;
    Board board({"###"});
    for (int i = 0; i < 3; ++i) bus.PostCell(KAV::MSG_CELL_WRONG, board.At(i, 0));
    // Two frames turn one of the three errors into a mark and leave two pending.
    Step(*ambient, 2);
    ASSERT_EQ(panel.marks.size(), 1u);
    // Two wrong cells and a right one undone: both pending ticks go, the mark stays.
    board.At(2, 0)->right = true;
    const std::vector<gcElement*> undone = {board.At(0, 0), board.At(1, 0), board.At(2, 0)};
    bus.PostCells(KAV::MSG_MOVE_UNDONE, undone);
    // Three errors less the two wrong cells leave 1; the cell now flagged right takes nothing off,
    // although it was posted as wrong before.
    EXPECT_EQ(panel.count, 1);
    EXPECT_TRUE(panel.pending.empty());
    // Enough frames for the removed ticks to have shown up, had they still been queued.
    Step(*ambient, 4);
    EXPECT_EQ(panel.marks.size(), 1u);
    // Now the mark itself goes; with nothing left an undo changes nothing.
    const std::vector<gcElement*> one = {board.At(0, 0)};
    bus.PostCells(KAV::MSG_MOVE_UNDONE, one);
    EXPECT_EQ(panel.count, 0);
    EXPECT_TRUE(panel.marks.empty());
    // The count must stop at zero and not go negative.
    bus.PostCells(KAV::MSG_MOVE_UNDONE, one);
    EXPECT_EQ(panel.count, 0);
}

TEST_F(AmbientTest, MarksWrapAfterTheGridColumns) {
    auto ambient = Make();
    gcAmbientErrorPanel& panel = ambient->errorPanel;
    struct Case {
        int k;
        float x, y;
    };
    // The index counts from 0: k = 5 is column 5 % 3 = 2 and row 5 / 3 = 1, so (700 + 28, 100 +
    // 16). Index 6 lies below the two rows, yet its position is still calculated and not clamped.
    const Case cases[] = {{0, 700, 100}, {1, 714, 100}, {2, 728, 100}, {3, 700, 116}, {5, 728, 116}, {6, 700, 132}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(panel.MarkPosition(c.k).x, c.x) << c.k;
        EXPECT_FLOAT_EQ(panel.MarkPosition(c.k).y, c.y) << c.k;
    }
    panel.limit = 6;
    // AddMark puts a mark up directly, without the bus, the queue or the ping.
    for (int i = 0; i < 4; ++i) panel.AddMark();
    Begin(kBlack);
    ambient->DrawTop();
    Expect({{705, 105, kRed}, {733, 105, kRed}, {705, 121, kRed}, {719, 121, kBlack}});
    End();
    panel.Clear();
    EXPECT_TRUE(panel.marks.empty());
}

TEST_F(AmbientTest, MoneyLabelPrintsTheAmountInItsStyle) {
    auto ambient = Make();
    ambient->money = 5;
    // With upper-left alignment the digit's corner sits on the label's pos (100, 700), where
    // DigitAt looks for it.
    digits->alignment = KAV::HS_UL;
    Begin(kBlack);
    ambient->DrawTop();
    EXPECT_EQ(DigitAt(100, 700, kCyan), 5);
    End();
}

TEST_F(AmbientTest, MissingRequiredPartsFailTheLoad) {
    struct Case {
        const char* part;
        std::string replacement;  // empty: dropped
    };
    // Each case spoils one part and keeps the others whole: an element dropped, an attribute or
    // child absent, one number where two are needed, or letters after a number as in "20px". A
    // grid of 3 x 101 is refused for its 303 slots, and 100000 x 100000 would overflow a 32-bit
    // product.
    const Case cases[] = {
        {"left_ear", ""},
        {"up_ear", ""},
        {"up_ear", "<up_ear><background TEXTURE='strip.png'/></up_ear>"},
        {"highlight", ""},
        {"highlight", "<highlight vertical='v.png' shift='0 0'/>"},
        {"highlight", "<highlight vertical='v.png' horisontal='h.png' shift='0'/>"},
        {"highlight", "<highlight vertical='v.png' horisontal='h.png' shift='0 0x'/>"},
        {"up_ear", "<up_ear size='20px'/>"},
        {"left_ear", "<left_ear size=''/>"},
        {"error_panel", ""},
        {"error_panel", "<error_panel pos='1 1' grid='3 2' interval='1 1' ping='0.1'><sprite><ANIMATION/></sprite>"
                        "</error_panel>"},
        {"error_panel", "<error_panel grid='3 2' interval='1 1' ping='0.1'><sprite/><sprite_lock/></error_panel>"},
        {"error_panel", "<error_panel pos='1 1' grid='3' interval='1 1' ping='0.1'><sprite/><sprite_lock/>"
                        "</error_panel>"},
        {"error_panel", "<error_panel pos='1 1' grid='3 2x' interval='1 1' ping='0.1'><sprite/><sprite_lock/>"
                        "</error_panel>"},
        {"error_panel", "<error_panel pos='1 1' grid='3 2' interval='1 1' ping='0.1s'><sprite/><sprite_lock/>"
                        "</error_panel>"},
        // More slots than are drawn each frame (and than an int counts).
        {"error_panel", "<error_panel pos='1 1' grid='100000 100000' interval='1 1' ping='0.1'><sprite/>"
                        "<sprite_lock/></error_panel>"},
        {"error_panel", "<error_panel pos='1 1' grid='3 101' interval='1 1' ping='0.1'><sprite/><sprite_lock/>"
                        "</error_panel>"},
        {"sunime", ""},
        {"sunime", "<sunime fntName='digits'/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part) + ": " + c.replacement);
        auto parts = AmbientParts();
        if (c.replacement.empty()) {
            parts.erase(c.part);
        } else {
            parts[c.part] = c.replacement;
        }
        WriteText("bad.xml", AmbientXml(parts));
        KAV::gRepository->LoadMain();
        record.resources["ambient"] = "bad.xml";
        ApplyServices();
        gcAmbient ambient(&layout);
        EXPECT_FALSE(ambient.Load());
        // The document is given back.
        EXPECT_EQ(KAV::gRepository->Find("bad.xml")->refCount, 0);
        // The entry is taken out so that the next case's LoadMain lists the rewritten file afresh.
        KAV::gRepository->main.erase("bad.xml");
    }
    // Without the border or a known font the rest still loads.
    auto parts = AmbientParts();
    // The border may be left out altogether. The sunime element may not, but the font it names may
    // be unknown.
    parts.erase("border");
    parts["sunime"] = "<sunime fntName='absent' pos='1 1'/>";
    WriteText("lean.xml", AmbientXml(parts));
    KAV::gRepository->LoadMain();
    record.resources["ambient"] = "lean.xml";
    ApplyServices();
    gcAmbient lean(&layout);
    EXPECT_TRUE(lean.Load());
    EXPECT_EQ(KAV::gRepository->Find("lean.xml")->refCount, 0);
}

TEST_F(AmbientTest, MissingAmbientResourceIsFatal) {
    // Throwing from the handler turns the fatal stop into something the test can catch, and
    // carries the reported name along.
    KAV::SetFatalLoadErrorHandler([](const std::string& name) { throw std::runtime_error(name); });
    record.resources.erase("ambient");
    ApplyServices();
    gcAmbient ambient(&layout);
    try {
        ambient.Load();
        // Reached only if Load returns, which counts as a failure whatever its result.
        ADD_FAILURE() << "no stop";
    } catch (const std::runtime_error& stop) {
        // The name reported is that of the setting, since without an entry in the record there is
        // no resource name to give.
        EXPECT_EQ(std::string(stop.what()), "gameplay.ambient");
    }
    // The handler is not part of the fixture, so it is taken off by hand before other tests run.
    KAV::SetFatalLoadErrorHandler(nullptr);
}

}  // namespace
