/*
 * Tests the picture puzzle held by gcProcess, from reading a level's XML to the pixels it draws.
 * The fixture builds small boards from text pictures: the layout is loaded first, because the
 * cells take their count and positions from it, and the process then loads the cells. Tests act
 * through the mouse handlers, direct selection calls or script commands, and step time with
 * Frames. Two recorders listen on the message bus and write down selection and move messages as
 * short lines, so that the order of events is compared as well as the final state. The last tests
 * render the board and measure coloured areas and single pixels.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardPixelFixture.h"
#include "GameplayFixture.h"
#include "engine/objects/MessageIds.h"
#include "engine/runtime/FatalLoadError.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Random.h"
#include "game/gameplay/BoardLayout.h"
#include "game/gameplay/CellEffects.h"
#include "game/gameplay/DragBots.h"
#include "game/gameplay/Process.h"

using namespace gameplay_test;

namespace {

// Both panels use a one-frame cross picture. The shift_first values put the number nearest the
// board 10 pixels from its edge, to the left for rows and above for columns; the drawing test that
// probes digits at left - 10 and top - 10 relies on this.
const char* kNumbersXml =
    "<numbers>"
    "<numbersLeft font='digits' font_color='FF00FF00' font_cross='FFFF0000' interval='16' shift_first='10 0'>"
    "<FILE>cross.png</FILE><ANIMATION grid='1 1' frames='1' fps='10'/></numbersLeft>"
    "<numbersUp font='digits' font_color='FF00FF00' font_cross='FFFF0000' interval='16' shift_first='0 10'>"
    "<FILE>cross.png</FILE><ANIMATION grid='1 1' frames='1' fps='10'/></numbersUp>"
    "</numbers>";

// Board geometry of a level's "settings" element.
struct Geometry {
    // The defaults give 30 px cells with a break after every 5. The sign of the shift is the
    // reverse of what one may expect: -2 opens a gap of 2 pixels between blocks, while a positive
    // shift pulls the blocks together.
    int cell = 30;
    int block = 5;
    int shift = -2;
    std::string position = "512 384";
    unsigned bonuses = 0;
};

// 20 px cells in one block, without shift, the board centred on (300, 300).
Geometry Plain20() {
    Geometry g;
    g.cell = 20;
    g.block = 0;
    g.shift = 0;
    g.position = "300 300";
    return g;
}

// Cell size, block and shift are written twice, so both axes get the same value. The position goes
// in as raw text, which lets tests pass fractions or forms such as "100e5" exactly as a level file
// would hold them.
std::string SettingsXml(int columns, int rows, const Geometry& g) {
    const std::string c = std::to_string(g.cell), b = std::to_string(g.block), s = std::to_string(g.shift);
    return "<settings elSize='" + c + " " + c + "' grid='" + std::to_string(columns) + " " + std::to_string(rows) +
           "' block='" + b + " " + b + "' shiftBlock='" + s + " " + s + "' position='" + g.position +
           "' bonuses='" + std::to_string(g.bonuses) + "'><block/><selection_yes/><selection_no/></settings>";
}

// '#' painted, '.' empty, any other character a type of 0.
std::string CellsXml(const std::vector<std::string>& picture) {
    // Cells are written row by row with no row marks, so a picture of the wrong shape shows up
    // just as a wrong total: rows of 3, 3 and 2 give 8 cells where a 3 x 3 grid expects 9.
    std::string xml = "<gElements>";
    for (const std::string& row : picture)
        for (char mark : row) xml += mark == '#' ? "<e type='100'/>" : mark == '.' ? "<e type='101'/>" : "<e/>";
    return xml + "</gElements>";
}

std::vector<std::string> Solid(int columns, int rows, char mark = '#') {
    return std::vector<std::string>(size_t(rows), std::string(size_t(columns), mark));
}

// Writes "<id> <cell> <tool>" for 12-15 and "<id>" for 16, 17.
class SelectionRecorder : public KAV::gListener {
public:
    // Binds one handler to each of the six selection messages, with this recorder as the user
    // pointer. The lambdas capture nothing, so the unary plus can turn them into the plain
    // function pointers used as handlers.
    explicit SelectionRecorder(KAV::KCMessageBus& bus) {
        using namespace KAV;
        AddHandler(MSG_SELECTION_STARTED, this, &OnCell<MSG_SELECTION_STARTED>);
        AddHandler(MSG_SELECTION_FIRST_CELL, this, &OnCell<MSG_SELECTION_FIRST_CELL>);
        AddHandler(MSG_SELECTION_CHANGING, this, &OnCell<MSG_SELECTION_CHANGING>);
        AddHandler(MSG_SELECTION_CHANGED, this, &OnCell<MSG_SELECTION_CHANGED>);
        AddHandler(MSG_SELECTION_RESETTING, this, +[](void* r) { static_cast<SelectionRecorder*>(r)->Hear("16"); });
        AddHandler(MSG_SELECTION_RESET, this, +[](void* r) { static_cast<SelectionRecorder*>(r)->Hear("17"); });
        bus.AddListener(this);
    }
    // Swapping with an empty list hands over the lines and clears the recorder in one step, so a
    // check sees just what was heard since the previous Take.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(heard);
        return taken;
    }
    void Hear(const std::string& line) { heard.push_back(line); }
    std::vector<std::string> heard;

private:
    // A handler gets the user pointer, the cell and the tool, but not the message id. Making the
    // id a template parameter gives each message its own function that knows which number to
    // write.
    template <int Id>
    static void OnCell(void* r, gcElement* cell, GEElement::Type tool) {
        static_cast<SelectionRecorder*>(r)->Hear(std::to_string(Id) + " " + Name(cell) + " " + std::to_string(tool));
    }
};

using Lines = std::vector<std::string>;

// Owns the puzzle under test, its layout, a private cursor and the two recorders. Level data does
// not come from SetUp; a test calls Load, or loads the layout itself and then calls LoadCells.
class ProcessTest : public BoardPixelTest {
protected:
    void SetUp() override {
        BoardPixelTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be checked here before its results are used.
        if (HasFatalFailure()) return;
        savedMouse_ = KAV::gMousePosition;
        // The game reads the cursor through this global pointer. Pointing it at the fixture's own
        // member lets Hover move the cursor by plain assignment.
        KAV::gMousePosition = &mouse;
        Png("cross.png", 4, 4, kBlue);
        WriteText("numbers.xml", kNumbersXml);
        LoadMain();
        // The resource name is entered in the record first and ApplyServices is run after it.
        // Tests that change the record repeat this order, and the new entry is in force at their
        // next Load.
        record.resources["numbers"] = "numbers.xml";
        ApplyServices();
        process = std::make_unique<gcProcess>(&layout);
        selections = std::make_unique<SelectionRecorder>(bus);
        moves = std::make_unique<Recorder>(bus);
    }
    void TearDown() override {
        // The recorders go first, then the process, and the base last. The cursor pointer must be
        // restored because mouse is a member of this fixture, and the fatal error handler is
        // cleared because one test installs a handler that throws.
        moves.reset();
        selections.reset();
        process.reset();
        KAV::gMousePosition = savedMouse_;
        KAV::SetFatalLoadErrorHandler(nullptr);
        BoardPixelTest::TearDown();
    }

    // Lays out the board and loads the cells; false with the reason traced.
    bool Load(const std::vector<std::string>& picture, const Geometry& g = Geometry()) {
        const int rows = int(picture.size());
        // The width comes from the first row alone, and an empty picture counts as 0 columns
        // instead of reading a row that does not exist.
        const int columns = rows > 0 ? int(picture[0].size()) : 0;
        EXPECT_TRUE(layout.Load(Xml(SettingsXml(columns, rows, g)))) << layout.loadError;
        return LoadCells(CellsXml(picture));
    }
    // Loads cells against the layout already in place. Tests of faulty files use this directly to
    // keep one grid while the cell data changes.
    bool LoadCells(const std::string& xml) {
        const bool loaded = process->Load(Xml(xml));
        if (!loaded) SCOPED_TRACE(process->loadError);
        return loaded;
    }

    // Coordinates outside the board give a result that Name prints as "-", so tests that
    // dereference it must stay on the board.
    gcElement* At(int c, int r) const { return process->CellAt(KAV::KS_POINT{c, r}); }
    std::string Selection() const { return Names(process->List(gcProcess::SELECTED)); }
    // The cursor on the centre of a cell.
    void Hover(int c, int r) {
        // The cursor holds whole pixels, so a centre that has a fraction is cut to the pixel
        // containing it.
        mouse.x = int(At(c, r)->transform.posX);
        mouse.y = int(At(c, r)->transform.posY);
    }
    void Frames(int count, float delta = 0.25f) {
        // The delta is a global that stays set after the call. The default of 0.25 with three
        // updates is what the tests use to let a released move finish opening its cells.
        KAV::gFrameDelta = delta;
        for (int i = 0; i < count; ++i) process->Update();
    }

    KAV::KS_POINT mouse;
    // The process is built with this object's address, so the layout must outlive it. Declaring it
    // before the process keeps that true even without the reset in TearDown, since members are
    // destroyed in reverse order.
    gcBoardLayout layout;
    std::unique_ptr<gcProcess> process;
    std::unique_ptr<SelectionRecorder> selections;
    std::unique_ptr<Recorder> moves;

private:
    // The pointer found in SetUp, put back in TearDown.
    KAV::KS_POINT* savedMouse_ = nullptr;
};

// ----------------------------------------------------------------------------
// Cells from the level file

TEST_F(ProcessTest, CellCentresStepInWholePixelsWithTheBlockShiftAndEveryRowStartsAlike) {
    // The y values follow the same sums as x. For the first case, 384 - 153 = 231 is the board's
    // corner, 2 more pixels of shift give 233, and half a cell gives the centre 248. Column 5
    // comes after the break: 361 + 150 + 2 + 15 = 528.
    struct Case {
        const char* name;
        int columns, rows;
        Geometry geometry;
        std::vector<int> xs;  // centres of row 0, column by column
        int firstY;
        int rowStep;  // y of row 1 minus row 0
    };
    // In the last case the first centre is 161.5 + 10 = 171.5, cut to 171. The third is 161.5 + 40
    // - 3 + 10 = 208.5, cut to 208, so neighbours across the break are 17 apart instead of 20.
    const Case cases[] = {
        // Board 306 wide: corner 359, origin 361; after column 4 the shift -2 adds 2 pixels.
        {"shift -2", 10, 10, {30, 5, -2, "512 384", 0}, {376, 406, 436, 466, 496, 528, 558, 588, 618, 648}, 248, 30},
        // Origin 69.5: 15.5 + 69.5 = 85 in every row, never 15 + 69.5 cut to 84.
        {"odd width", 2, 3, {31, 0, 0, "100.5 300", 0}, {85, 116}, 300 - 46 + 15, 31},
        // Origin 161.5; the shift 3 takes 3 pixels after every second column.
        {"even width", 4, 2, {20, 2, 3, "200 100", 0}, {171, 191, 208, 228}, 80 + 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(Solid(c.columns, c.rows), c.geometry));
        for (int r = 0; r < c.rows; ++r) {
            for (int col = 0; col < c.columns; ++col) {
                const gcElement* cell = At(col, r);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->transform.posX, float(c.xs[size_t(col)])) << col << "," << r;
                // The centre is a whole pixel but the edge need not be: a 31 px cell centred on 85
                // has its left edge at 69.5.
                EXPECT_FLOAT_EQ(cell->left, cell->transform.posX - float(c.geometry.cell) * 0.5f);
                EXPECT_EQ(cell->column, col);
                EXPECT_EQ(cell->row, r);
            }
        }
        EXPECT_EQ(At(0, 0)->transform.posY, float(c.firstY));
        // Rows 0 and 1 share a block in all three cases, so the step is the plain cell size with
        // no shift in it.
        EXPECT_EQ(At(0, 1)->transform.posY - At(0, 0)->transform.posY, float(c.rowStep));
    }
}

// Cell rectangles include their left and top edges and exclude the right and bottom ones. Column 4
// ends before 511 and column 5 starts at 513, so 511 and 512 belong to no cell. The last cell,
// centred on 648 and 520, still answers at 662 and 534 but not one pixel further.
TEST_F(ProcessTest, APointHitsTheCellDrawnUnderItAndNothingInGapsOrOutside) {
    ASSERT_TRUE(Load(Solid(10, 10)));
    struct Case {
        int x, y;
        const char* cell;
    };
    // Column 4 covers [481, 511), column 5 [513, 543); rows alike from 233.
    const Case cases[] = {
        {511, 248, "-"},      {512, 248, "-"},       {542, 248, "(5,0)"}, {513, 248, "(5,0)"},
        {510, 248, "(4,0)"},  {361, 233, "(0,0)"},   {360, 248, "-"},     {361, 232, "-"},
        {340, 248, "-"},      {662, 534, "(9,9)"},   {663, 534, "-"},     {662, 535, "-"},
        {542, 400, "(5,5)"},  {700, 700, "-"},       {-5, -5, "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(Name(process->CellAtScreen(c.x, c.y)), c.cell) << c.x << "," << c.y;
    EXPECT_EQ(Name(At(10, 0)), "-");
    EXPECT_EQ(Name(At(0, -1)), "-");
}

TEST_F(ProcessTest, DragLinesSnapToTheLongerAxisWithTiesAlongTheRow) {
    ASSERT_TRUE(Load(Solid(5, 5)));
    // A blocked cell in the middle must not shorten a line; the cases along row 1 and the one up
    // column 1 to 2 still list it where they cross it.
    At(2, 1)->blocked = true;
    struct Case {
        KAV::KS_POINT start, end;
        const char* cells;
    };
    // The line keeps the start's row or column and takes its length from the longer difference.
    // From (1,1) to (4,2) the differences are 3 and 1, so it runs along row 1; for (3,3) both are
    // 2 and the row wins. An end beyond the board is cut: (3,0) to (7,0) stops at column 4 of the
    // 5 columns.
    const Case cases[] = {
        {{1, 1}, {4, 2}, "(1,1) (2,1) (3,1) (4,1)"},
        {{1, 1}, {2, 4}, "(1,1) (1,2) (1,3) (1,4)"},
        {{1, 1}, {3, 3}, "(1,1) (2,1) (3,1)"},
        {{3, 1}, {0, 2}, "(3,1) (2,1) (1,1) (0,1)"},
        {{2, 2}, {2, 2}, "(2,2)"},
        {{3, 0}, {7, 0}, "(3,0) (4,0)"},
        {{1, 3}, {1, 0}, "(1,3) (1,2) (1,1) (1,0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(process->CellsOnLine(c.start, c.end)), c.cells) << c.start.x << "," << c.start.y;
}

TEST_F(ProcessTest, BonusesNeverExceedThePaintedCells) {
    const std::vector<std::string> picture = {"#.#", "..#", "..."};
    // The picture has 3 painted cells, so the requests are one below, exactly at and far above
    // what can be marked.
    for (unsigned bonuses : {2u, 3u, 99u}) {
        Geometry g;
        g.bonuses = bonuses;
        ASSERT_TRUE(Load(picture, g));
        int marked = 0;
        // Which cells get a bonus is left open; the test fixes their number and that they are
        // painted ones.
        for (const gcElement* cell : process->List(gcProcess::ALL)) {
            marked += cell->bonus ? 1 : 0;
            if (cell->bonus) {
                EXPECT_EQ(cell->type, GEElement::FILL);
            }
        }
        EXPECT_EQ(marked, int(std::min(bonuses, 3u))) << bonuses;
    }
}

TEST_F(ProcessTest, FaultyLevelFilesFailWithTheirReasonAndLeaveNoCells) {
    // One 3 x 3 layout serves the whole table, so nine cells are expected in each case and a
    // failure comes from the cell data alone.
    ASSERT_TRUE(layout.Load(Xml(SettingsXml(3, 3, Geometry()))));
    struct Case {
        std::string xml;
        std::vector<std::string> reason;  // pieces the reason holds
    };
    // Cells are numbered from 0 in reading order, and the reason names the first bad one. With
    // types 100 and 101 followed by seven cells without a type, it is cell 2. A type must be
    // readable as a whole, so "12z" is refused and not taken as 12; "+7" is a readable number but
    // not a known type.
    const Case cases[] = {
        {"<other/>", {"\"gElements\"", "missing"}},
        {CellsXml({"###", "###", "##"}), {"expected 9", "3 x 3", "found 8"}},
        {CellsXml({"###", "###", "####"}), {"expected 9", "found 10"}},
        {CellsXml(Solid(3, 3, '.')), {"painted", "none"}},
        {"<gElements><e type='100'/><e type='x'/><e/><e/><e/><e/><e/><e/><e/></gElements>",
         {"cell 1", "\"x\""}},
        {"<gElements><e type='100'/><e type='12z'/><e/><e/><e/><e/><e/><e/><e/></gElements>", {"\"12z\""}},
        // Only painted and empty cells can be opened right; any other type would leave the
        // level unfinishable.
        {"<gElements><e type='100'/><e type='101'/><e/><e/><e/><e/><e/><e/><e/></gElements>",
         {"cell 2", "100 or 101", "none"}},
        {"<gElements><e type='100'/><e type='+7'/><e/><e/><e/><e/><e/><e/><e/></gElements>",
         {"cell 1", "100 or 101", "\"+7\""}},
        {"<gElements><e type='100'/><e type='101'/><e type='0'/><e/><e/><e/><e/><e/><e/></gElements>",
         {"cell 2", "\"0\""}},
        {"<gElements><e type='100'/><e type='101'/><e type='101'/><e type='101'/><e type='101'/><e type='101'/>"
         "<e type='101'/><e type='101'/><e type='-3'/></gElements>",
         {"cell 8", "\"-3\""}},
        {"<gElements><e type='102'/><e type='101'/><e/><e/><e/><e/><e/><e/><e/></gElements>", {"cell 0", "\"102\""}},
        {"<gElements><e type='100'/><e type='99'/><e/><e/><e/><e/><e/><e/><e/></gElements>", {"cell 1", "\"99\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // A good level first: the failed one must leave nothing of it.
        ASSERT_TRUE(LoadCells(CellsXml({"#..", ".#.", "..#"})));
        // The opened cell gives the good level an entry in the move history as well as its cells,
        // so that the checks below have something to find if a failed load forgets to clear it.
        ASSERT_TRUE(process->OpenCell(KAV::KS_POINT{0, 0}));
        EXPECT_FALSE(LoadCells(c.xml));
        for (const std::string& piece : c.reason)
            EXPECT_NE(process->loadError.find(piece), std::string::npos) << process->loadError;
        // Reasons have to fit on one line.
        EXPECT_EQ(process->loadError.find('\n'), std::string::npos);
        // The lists are walked by number, so a key added beyond 3 is not covered until this bound
        // is raised.
        for (int key = 0; key < 4; ++key) EXPECT_TRUE(process->List(gcProcess::ListKey(key)).empty());
        EXPECT_TRUE(process->history.Empty());
        EXPECT_TRUE(process->tracker.RowClues().empty());
        // After a failed load the process must still accept calls. Undo finds no move, updates
        // find no cells, and the progress is 0 although there are no painted cells to divide by.
        process->ExecuteCommand({"undo"});
        Frames(2);
        EXPECT_EQ(process->GetProgress(), 0.0f);
    }
    moves->Take();
    // Both known types, in any decimal form the reader takes, load.
    ASSERT_TRUE(LoadCells("<gElements><e type='100'/><e type='+101'/><e type='101'/><e type='101'/>"
                          "<e type='100'/><e type='101'/><e type='101'/><e type='101'/><e type='+100'/></gElements>"));
    // The second cell was written as "+101" and the ninth as "+100": a leading plus does not
    // change the type.
    EXPECT_EQ(At(1, 0)->type, GEElement::CROSS);
    EXPECT_EQ(At(2, 2)->type, GEElement::FILL);
}

// Far from 0 a float holds whole pixels only, and a small cell's centre would fall
// outside its own rectangle: such boards are refused with the reason, boards up to the
// limit load and every centre hits its cell.
TEST_F(ProcessTest, ABoardReachingBeyondExactFloatPixelsIsRefused) {
    // The limit 1048576 is 2 to the 20th, below which a float still has steps of 1/16 pixel or
    // finer. At ten million, the first case, the steps are a whole pixel. The cases cross the
    // limit on the right, at the top, through the board's own width (1048000 + 1500) and through
    // the shift.
    struct Case {
        const char* position;
        int cell;
        int columns, rows;
        int shift;
        bool loads;
    } cases[] = {
        {"100e5 90", 1, 4, 6, 0, false},
        {"1048577 0", 30, 4, 4, 0, false},
        {"0 -1048577", 30, 4, 4, 0, false},
        {"1048000 0", 300, 10, 1, 0, false},   // the right edge past the limit
        {"0 0", 1, 4, 1, 20000000, false},     // a shift that throws the cells far out
        {"1048500 -1048500", 1, 4, 6, 0, true},
        {"1047000 1047000", 30, 10, 10, -2, true},
        {"-1047000.5 3.5", 3, 7, 5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " cell " + std::to_string(c.cell));
        Geometry g;
        g.cell = c.cell;
        // A block of 1 applies the shift after every single cell, so even a board of four columns
        // is affected; without a shift the blocks are turned off.
        g.block = c.shift != 0 ? 1 : 0;
        g.shift = c.shift;
        g.position = c.position;
        if (!c.loads) {
            // The layout alone refuses the board, so no cells are loaded for these cases.
            EXPECT_FALSE(layout.Load(Xml(SettingsXml(c.columns, c.rows, g))));
            EXPECT_NE(layout.loadError.find("beyond 1048576 pixels"), std::string::npos) << layout.loadError;
            EXPECT_EQ(layout.loadError.find('\n'), std::string::npos);
            continue;
        }
        ASSERT_TRUE(Load(Solid(c.columns, c.rows), g));
        for (const gcElement* cell : process->List(gcProcess::ALL)) {
            // The conversion cuts towards zero, which for negative positions moves the point right
            // or down. The cell must contain that pixel too.
            const int32_t x = int32_t(cell->transform.posX), y = int32_t(cell->transform.posY);
            EXPECT_EQ(process->CellAtScreen(x, y), cell) << Name(cell);
        }
    }
}

// Two different kinds of failure. A resource name that is not registered at all goes to the fatal
// error handler, while a registered panel file that cannot be used makes Load return false with a
// reason. Both are met during Load, since the process already exists when the record is changed.
TEST_F(ProcessTest, MissingNumbersResourceIsFatalAndABadPanelFailsTheLoad) {
    // Throwing from the handler turns the fatal stop into something the test can catch, and keeps
    // Load from going on after it.
    KAV::SetFatalLoadErrorHandler([](const std::string& name) { throw std::runtime_error(name); });
    record.resources.erase("numbers");
    ApplyServices();
    try {
        Load(Solid(3, 3));
        ADD_FAILURE() << "no stop";
    } catch (const std::runtime_error& stop) {
        EXPECT_EQ(std::string(stop.what()), "gameplay.numbers");
    }
    // This panel has an element for the rows but none of its attributes, and no element for the
    // columns.
    WriteText("lame.xml", "<numbers><numbersLeft/></numbers>");
    LoadMain();
    record.resources["numbers"] = "lame.xml";
    ApplyServices();
    EXPECT_FALSE(Load(Solid(3, 3)));
    EXPECT_NE(process->loadError.find("\"numbers\""), std::string::npos);
    EXPECT_TRUE(process->List(gcProcess::ALL).empty());
}

// ----------------------------------------------------------------------------
// Selection

TEST_F(ProcessTest, HoverFollowsTheCursorAsOneCellAndLeavingEmptiesItSilently) {
    // Without a press a move selects the single cell under the cursor and posts 14 before the
    // change and 15 after it; 12 and 13 belong to a press.
    ASSERT_TRUE(Load(Solid(4, 4)));
    Hover(1, 1);
    EXPECT_TRUE(process->OnMouseMove(GEElement::FILL));
    EXPECT_EQ(Selection(), "(1,1)");
    Hover(3, 2);
    EXPECT_TRUE(process->OnMouseMove(GEElement::CROSS));
    EXPECT_EQ(Selection(), "(3,2)");
    EXPECT_EQ(selections->Take(), (Lines{"14 (1,1) 100", "15 (1,1) 100", "14 (3,2) 101", "15 (3,2) 101"}));
    // The result tells whether a new cell was selected. Staying on the same cell gives false and
    // posts nothing.
    EXPECT_FALSE(process->OnMouseMove(GEElement::CROSS));
    EXPECT_TRUE(selections->Take().empty());
    mouse = KAV::KS_POINT{10, 10};
    // Leaving the board also gives false although the selection does change, so callers cannot use
    // the result to learn that it was emptied.
    EXPECT_FALSE(process->OnMouseMove(GEElement::FILL));
    EXPECT_EQ(Selection(), "");
    EXPECT_TRUE(selections->Take().empty());
}

// The drag keeps the pressed cell as its fixed start and recomputes the whole line on each move,
// so it can shrink back or turn from the row to the column. The history gets a single entry at the
// release, however many cells the line holds.
TEST_F(ProcessTest, APressDragsALineFromItsFirstCellAndTheReleaseMakesOneMove) {
    ASSERT_TRUE(Load({"##.#", "....", "#...", "...."}));
    Hover(0, 0);
    EXPECT_TRUE(process->OnMouseDown(GEElement::FILL));
    EXPECT_TRUE(process->selecting);
    Hover(3, 1);
    // The cursor is over (3,1), but the line snaps to row 0, and the messages below name the
    // line's end (3,0) and not the cell hovered.
    EXPECT_TRUE(process->OnMouseMove(GEElement::FILL));
    EXPECT_EQ(Selection(), "(0,0) (1,0) (2,0) (3,0)");
    // Off the board while dragging the line stays.
    mouse = KAV::KS_POINT{0, 0};
    EXPECT_FALSE(process->OnMouseMove(GEElement::FILL));
    EXPECT_EQ(Selection(), "(0,0) (1,0) (2,0) (3,0)");
    Hover(0, 0);
    EXPECT_TRUE(process->OnMouseMove(GEElement::FILL));
    EXPECT_EQ(Selection(), "(0,0)");
    Hover(0, 2);
    EXPECT_TRUE(process->OnMouseMove(GEElement::FILL));
    EXPECT_EQ(selections->Take(), (Lines{"12 (0,0) 100", "13 (0,0) 100", "14 (3,0) 100", "15 (3,0) 100",
                                         "14 (0,0) 100", "15 (0,0) 100", "14 (0,2) 100", "15 (0,2) 100"}));
    EXPECT_TRUE(process->OnMouseUp(GEElement::FILL, false));
    EXPECT_FALSE(process->selecting);
    EXPECT_EQ(Selection(), "");
    EXPECT_EQ(process->history.Size(), 1u);
    // The first release ended the selection, so a second one has nothing to turn into a move.
    EXPECT_FALSE(process->OnMouseUp(GEElement::FILL, false));
    Frames(3);
    // Cells (0,0) and (0,2) are painted and suit the fill tool, giving 18; (0,1) is empty and
    // gives 19. One wrong cell is enough for the move as a whole to end with 21 instead of 20.
    EXPECT_EQ(moves->Take(), (Lines{"18 (0,0)", "19 (0,1)", "18 (0,2)", "21 [(0,0) (0,1) (0,2)]"}));
}

// Follows the force flag through a selection's life. Without it a blocked cell stops the press,
// the release and the reset; with it the start and the release go ahead. A refused call must leave
// the selection as it was, so that a forced one can still finish it.
TEST_F(ProcessTest, BlockedCellsRefuseThePressAndAReleaseUnlessForced) {
    ASSERT_TRUE(Load(Solid(4, 4)));
    // Points in a command are "column row" pairs separated by a bar.
    process->ExecuteCommand({"block", "0 0|1 0", "true"});
    Hover(0, 0);
    EXPECT_FALSE(process->OnMouseDown(GEElement::FILL));
    EXPECT_FALSE(process->selecting);
    EXPECT_TRUE(selections->Take().empty());
    // A hover over a blocked cell changes nothing either.
    EXPECT_FALSE(process->OnMouseMove(GEElement::FILL));
    // With force the selection can begin on the blocked cell that OnMouseDown has just refused.
    ASSERT_TRUE(process->StartSelectionAt(GEElement::FILL, KAV::KS_POINT{0, 0}, true));
    // The line runs over the blocked (1,0) to an unblocked end.
    Hover(3, 0);
    EXPECT_TRUE(process->OnMouseMove(GEElement::FILL));
    EXPECT_EQ(Selection(), "(0,0) (1,0) (2,0) (3,0)");
    // The line holds two blocked cells, so the unforced release makes no move and adds nothing to
    // the history.
    EXPECT_FALSE(process->OnMouseUp(GEElement::FILL, false));
    EXPECT_EQ(process->history.Size(), 0u);
    EXPECT_FALSE(process->ResetSelection(false));
    EXPECT_EQ(Selection(), "(0,0) (1,0) (2,0) (3,0)");
    EXPECT_TRUE(process->OnMouseUp(GEElement::FILL, true));
    EXPECT_EQ(process->history.Size(), 1u);
    // The level start unblocks every cell.
    bus.Post(KAV::MSG_LEVEL_STARTED);
    for (const gcElement* cell : process->List(gcProcess::ALL)) EXPECT_FALSE(cell->blocked);
}

TEST_F(ProcessTest, ResetsPostOnlyWhenNotSilent) {
    ASSERT_TRUE(Load(Solid(4, 4)));
    // With nothing selected there is nothing to reset, and the result is false.
    EXPECT_FALSE(process->ResetSelection(false));
    ASSERT_TRUE(process->StartSelectionAt(GEElement::FILL, KAV::KS_POINT{1, 1}, false));
    selections->Take();
    EXPECT_TRUE(process->ResetSelection(false));
    // 16 comes before the selection is emptied and 17 after it; both are posted once.
    EXPECT_EQ(selections->Take(), (Lines{"16", "17"}));
    EXPECT_FALSE(process->selecting);
    ASSERT_TRUE(process->StartSelectionAt(GEElement::FILL, KAV::KS_POINT{1, 1}, false));
    selections->Take();
    // The script command works like a forced reset: the blocked cell does not stop it, and neither
    // 16 nor 17 is posted.
    At(1, 1)->blocked = true;
    process->ExecuteCommand({"reset_selection"});
    EXPECT_EQ(Selection(), "");
    EXPECT_FALSE(process->selecting);
    EXPECT_TRUE(selections->Take().empty());
}

// ----------------------------------------------------------------------------
// Progress and hints

TEST_F(ProcessTest, ProgressCountsWrongPaintedOpeningsAndUndoTakesThemOff) {
    // The level has three painted cells, so each one opened is worth a third. The cross tool is
    // wrong on (0,0) and (1,0) and right on the empty (2,0).
    ASSERT_TRUE(Load({"##.", "#..", "..."}));
    EXPECT_EQ(process->GetProgress(), 0.0f);
    ASSERT_TRUE(process->StartSelectionAt(GEElement::CROSS, KAV::KS_POINT{0, 0}, false));
    ASSERT_TRUE(process->ExtendSelection(GEElement::CROSS, KAV::KS_POINT{2, 0}, false));
    ASSERT_TRUE(process->OnMouseUp(GEElement::CROSS, false));
    Frames(3);
    EXPECT_EQ(moves->Take(), (Lines{"19 (0,0)", "19 (1,0)", "18 (2,0)", "21 [(0,0) (1,0) (2,0)]"}));
    // Progress asks whether painted cells are open, not whether they were opened with the right
    // tool. Two of three are, so it is 2/3; the correctly crossed (2,0) adds nothing and is absent
    // from the OPENED list too.
    EXPECT_FLOAT_EQ(process->GetProgress(), 2.0f / 3.0f);
    EXPECT_EQ(Names(process->List(gcProcess::OPENED)), "(0,0) (1,0)");
    ASSERT_TRUE(process->OpenCell(KAV::KS_POINT{0, 1}));
    // Column 3 is off the board: the call fails and leaves no move behind, which the two undos
    // below would otherwise reveal.
    EXPECT_FALSE(process->OpenCell(KAV::KS_POINT{3, 1}));
    Frames(3);
    EXPECT_FLOAT_EQ(process->GetProgress(), 1.0f);
    process->ExecuteCommand({"undo"});
    // No update lies between the command and this check, so an undo takes effect at once, newest
    // move first.
    EXPECT_FLOAT_EQ(process->GetProgress(), 2.0f / 3.0f);
    process->ExecuteCommand({"undo"});
    EXPECT_EQ(process->GetProgress(), 0.0f);
    EXPECT_EQ(moves->Take(), (Lines{"18 (0,1)", "20 [(0,1)]", "22 [(0,1)]", "22 [(0,0) (1,0) (2,0)]"}));
}

TEST_F(ProcessTest, HintPicksAmongClosedUnblockedIdlePaintedCells) {
    // Seven cells are painted. Three are taken out of the draw below, each for a different reason,
    // which leaves four.
    ASSERT_TRUE(Load({"####", "#...", "..##"}));
    // (0,0) opened, (1,0) blocked, (2,0) busy: candidates (3,0) (0,1) (2,2) (3,2).
    At(0, 0)->opened = true;
    At(1, 0)->blocked = true;
    // No update follows, so the cell's move is still under way and the cell counts as busy.
    ASSERT_TRUE(process->OpenCell(KAV::KS_POINT{2, 0}));
    const std::vector<std::string> candidates = {"(3,0)", "(0,1)", "(2,2)", "(3,2)"};
    for (uint32_t state : {0u, 1u, 7u, 0xFFFFFFFFu, 123456789u}) {
        KAV::gRandomState = state;
        // Repeats the generator's step in 32-bit arithmetic that wraps. State 0 gives 1013904223,
        // whose remainder by 4 is 3, so the hint is (3,2); state 1 gives 1015568748, remainder 0,
        // so it is (3,0).
        const uint32_t next = state * 1664525u + 1013904223u;
        EXPECT_EQ(Name(process->PickHintCell()), candidates[next % 4]) << state;
        EXPECT_EQ(KAV::gRandomState, next);
    }
    for (gcElement* cell : process->List(gcProcess::PAINTED)) cell->opened = true;
    KAV::gRandomState = 42;
    EXPECT_EQ(process->PickHintCell(), nullptr);
    // With no candidate the generator must not advance, or a useless request for a hint would
    // change the later random numbers.
    EXPECT_EQ(KAV::gRandomState, 42u);
}

// ----------------------------------------------------------------------------
// Commands

TEST_F(ProcessTest, CommandsStartTheirBotsOrDoNothingWhenShortOrUnreadable) {
    ASSERT_TRUE(Load({"##.#", "#...", "...."}));
    // Selects three cells for the "selected" cases in the table. The bots made there are not
    // updated, so this selection lasts through the loop.
    process->StartSelectionAt(GEElement::FILL, KAV::KS_POINT{0, 0}, false);
    process->ExtendSelection(GEElement::FILL, KAV::KS_POINT{2, 0}, false);
    enum Bot { NONE, FILL, SELECTION, LINE, RANDOM, CELL };
    struct Case {
        std::vector<std::string> words;
        Bot bot;
        int tool = 100;  // drag bots
        int cells = -1;  // cell effects
    };
    // The board has 12 cells, 4 of them painted and none opened. A tool name counts just as the
    // sixth and last word; with one word more, fill falls back to 100. An unknown list name means
    // all cells, and an unknown effect kind gives the random bot. The line effect needs one number
    // fewer than the cell and random ones, so the same words that start a line are too short for a
    // cell effect.
    const Case cases[] = {
        {{"fill", "0 0", "3 0", "1", "0"}, FILL},
        {{"fill", "0 0", "3 0", "1", "0", "cross"}, FILL, 101},
        {{"fill", "0 0", "3 0", "1", "0", "cross", "more"}, FILL, 100},
        {{"selection", "0 0", "0 2", "1", "0.5", "cross"}, SELECTION, 101},
        {{"fill", "0 0", "3 0", "1"}, NONE},
        {{"fill", "0 x", "3 0", "1", "0"}, NONE},
        {{"fill", "0 0", "3 0", "one", "0"}, NONE},
        {{"fill", "0 0", "3 0", "1-2", "0"}, NONE},
        {{"fill", "0 0", "3 0", "1", "0.5."}, NONE},
        {{"effect_start", "random", "all", "1e", "0", "0.1", "shine"}, NONE},
        {{"effect_start", "line", "all", "1", "0", "shine"}, LINE, 100, 12},
        {{"effect_start", "random", "filled", "1", "0", "0.1", "shine"}, RANDOM, 100, 4},
        {{"effect_start", "cell", "selected", "1", "0", "0", "shine"}, CELL, 100, 3},
        {{"effect_start", "cell", "cell", "0 0|9 9|1 1", "1", "0", "0", "shine"}, CELL, 100, 2},
        {{"effect_start", "cell", "bogus", "1", "0", "0", "shine"}, CELL, 100, 12},
        {{"effect_start", "sparkle", "filled_and_opened", "1", "0", "0", "shine"}, RANDOM, 100, 0},
        {{"effect_start", "cell", "all", "1", "0", "shine"}, NONE},
        {{"effect_start", "cell", "cell", "0 0|z", "1", "0", "0", "shine"}, NONE},
        {{"effect_start", "line"}, NONE},
        {{"fly", "0 0"}, NONE},
        {{"make_bonus"}, NONE},
        {{}, NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        // Removes the bot of the previous case, so that the size checks below count a single
        // command's result.
        process->effects.DeleteAll();
        process->ExecuteCommand(c.words);
        if (c.bot == NONE) {
            EXPECT_TRUE(process->effects.Empty());
            continue;
        }
        ASSERT_EQ(process->effects.Size(), 1u);
        KAV::KC_BASE* bot = process->effects.objects.front();
        switch (c.bot) {
            case FILL:
            case SELECTION: {
                auto* drag = dynamic_cast<gcBot_ElementsFill*>(bot);
                ASSERT_NE(drag, nullptr);
                // The selection bot derives from the fill bot, so the first cast accepts both and
                // this one tells them apart.
                EXPECT_EQ(dynamic_cast<gcBot_ElementsSelection*>(bot) != nullptr, c.bot == SELECTION);
                EXPECT_EQ(int(drag->tool), c.tool);
                break;
            }
            case LINE: {
                auto* line = dynamic_cast<gcBot_ElementsEffect_Line*>(bot);
                ASSERT_NE(line, nullptr);
                // The line bot uses up its list as it runs. It has not been updated yet, so the
                // list still holds all its cells.
                EXPECT_EQ(int(line->remaining.size()), c.cells);
                break;
            }
            case RANDOM: {
                auto* random = dynamic_cast<gcBot_ElementsEffect_Random*>(bot);
                ASSERT_NE(random, nullptr);
                EXPECT_EQ(int(random->cells.size()), c.cells);
                break;
            }
            case CELL: {
                auto* cell = dynamic_cast<gcBot_ElementsEffect_Cell*>(bot);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(int(cell->cells.size()), c.cells);
                break;
            }
            // Handled before the switch; listed so that all values of the enum have a case.
            case NONE: break;
        }
    }
    process->effects.DeleteAll();
    // Off-board points are skipped; unreadable lists do nothing.
    process->ExecuteCommand({"block", "1 0|8 8|0 2", "true"});
    // One unreadable point drops the whole command, so (3,0) stays free although its own pair is
    // fine. The command after it lacks its third word and does nothing either.
    process->ExecuteCommand({"block", "3 0|q", "true"});
    process->ExecuteCommand({"block", "3 1"});
    std::string blocked;
    for (const gcElement* cell : process->List(gcProcess::ALL)) blocked += cell->blocked ? 'x' : '-';
    // Twelve marks in reading order, four to a row: index 1 is (1,0) and index 8 is (0,2).
    EXPECT_EQ(blocked, "-x------x---");
    // A fourth word names an effect to be played once over the listed cells, whether they are
    // being blocked or freed.
    process->ExecuteCommand({"block", "1 0", "false", "shine"});
    EXPECT_FALSE(At(1, 0)->blocked);
    ASSERT_EQ(process->effects.Size(), 1u);
    auto* shine = dynamic_cast<gcBot_ElementsEffect_Cell*>(process->effects.objects.front());
    ASSERT_NE(shine, nullptr);
    EXPECT_EQ(Names(shine->cells), "(1,0)");
    EXPECT_FALSE(shine->looping);
    process->ExecuteCommand({"is_block", "true"});
    for (const gcElement* cell : process->List(gcProcess::ALL)) EXPECT_TRUE(cell->blocked);
    // The cell (2,1) is empty in the picture. The command marks it all the same, whereas loading a
    // level puts bonuses on painted cells only.
    process->ExecuteCommand({"make_bonus", "2 1"});
    process->ExecuteCommand({"make_bonus", "9 9"});
    EXPECT_TRUE(At(2, 1)->bonus);
}

// Ending an effect does not drop it. The fill bot jumps to its end: it selects the rest of the
// line and releases it, so the move is made in full.
TEST_F(ProcessTest, EffectEndFinishesARunningFillAtOnce) {
    ASSERT_TRUE(Load({"####", "....", "...."}));
    process->ExecuteCommand({"fill", "0 0", "3 0", "3", "0"});
    // Three seconds over three steps is one second a cell. The first update starts the bot and the
    // second brings half a second, so the line has not grown yet.
    Frames(2, 0.5f);
    EXPECT_EQ(Selection(), "(0,0)");
    process->ExecuteCommand({"effect_end"});
    EXPECT_TRUE(process->effects.Empty());
    EXPECT_EQ(process->history.Size(), 1u);
    EXPECT_EQ(Selection(), "");
    Frames(3);
    EXPECT_EQ(moves->Take(), (Lines{"18 (0,0)", "18 (1,0)", "18 (2,0)", "18 (3,0)", "20 [(0,0) (1,0) (2,0) (3,0)]"}));
    // A fill still waiting for its delay starts its selection when told to end.
    process->ExecuteCommand({"selection", "0 1", "2 1", "1", "5"});
    process->ExecuteCommand({"effect_end"});
    EXPECT_EQ(Selection(), "(0,1) (1,1) (2,1)");
}

// ----------------------------------------------------------------------------
// Drag bots

TEST_F(ProcessTest, FillDragsAlongTheRowOneCellPerStepAndReleasesOneStepAfterTheEnd) {
    // The end (3,1) snaps to row 0, which leaves three steps of one second, or two updates each.
    // The drag passes the blocked (1,0) and is released in spite of it.
    ASSERT_TRUE(Load(Solid(4, 3)));
    At(1, 0)->blocked = true;
    process->ExecuteCommand({"fill", "0 0", "3 1", "3", "0", "cross"});
    Frames(1, 0.5f);  // the bot starts
    EXPECT_EQ(Selection(), "(0,0)");
    // The states after each half second following the start. The line is complete after 3 seconds,
    // the sixth update, and is held for one more step.
    const char* expected[] = {"(0,0)", "(0,0) (1,0)", "(0,0) (1,0)", "(0,0) (1,0) (2,0)", "(0,0) (1,0) (2,0)",
                              "(0,0) (1,0) (2,0) (3,0)", "(0,0) (1,0) (2,0) (3,0)"};
    for (const char* selection : expected) {
        Frames(1, 0.5f);
        EXPECT_EQ(Selection(), selection);
        EXPECT_TRUE(process->history.Empty());
    }
    // The eighth update, at 4 seconds, releases the drag: three steps along the row and one to end
    // it.
    Frames(1, 0.5f);
    EXPECT_EQ(Selection(), "");
    EXPECT_EQ(process->history.Size(), 1u);
    EXPECT_TRUE(process->effects.Empty());
    Frames(3);
    // All the cells are painted, so the cross tool is wrong on each of them and the move ends with
    // 21.
    EXPECT_EQ(moves->Take(), (Lines{"19 (0,0)", "19 (1,0)", "19 (2,0)", "19 (3,0)", "21 [(0,0) (1,0) (2,0) (3,0)]"}));
}

// A drag from a cell to itself has no steps to share its time among, so the full duration serves
// as the wait. Two seconds at 0.5 an update means held for three updates after the start and
// released at the fourth.
TEST_F(ProcessTest, DragOfOneCellReleasesAfterTheWholeTimeAndSelectionBotsKeepTheirs) {
    ASSERT_TRUE(Load(Solid(4, 3)));
    process->ExecuteCommand({"fill", "2 2", "2 2", "2", "0"});
    Frames(1, 0.5f);
    for (int i = 0; i < 3; ++i) {
        Frames(1, 0.5f);
        EXPECT_EQ(Selection(), "(2,2)");
    }
    Frames(1, 0.5f);
    EXPECT_EQ(Selection(), "");
    EXPECT_EQ(process->history.Size(), 1u);

    process->ExecuteCommand({"selection", "0 2", "0 0", "1", "0"});
    Frames(1, 0.5f);
    // Two steps of half a second are over well within eight updates. The extra ones show that the
    // finished bot is gone and that the selection is left standing.
    Frames(8, 0.5f);
    EXPECT_TRUE(process->effects.Empty());
    EXPECT_EQ(Selection(), "(0,2) (0,1) (0,0)");
    EXPECT_TRUE(process->selecting);
    // Still the one move made by the fill above.
    EXPECT_EQ(process->history.Size(), 1u);
}

TEST_F(ProcessTest, DragBetweenFarScriptPointsStepsTowardsTheEndInManySteps) {
    // Points at opposite ends of the int range: neither the step nor the count may wrap.
    gcBot_ElementsFill drag(4.0f, KAV::KS_POINT{INT_MIN, 3}, KAV::KS_POINT{INT_MAX, 5}, 0.0f, nullptr,
                            GEElement::FILL);
    EXPECT_EQ(drag.step.x, 1);
    EXPECT_EQ(drag.step.y, 0);
    EXPECT_EQ(drag.end.y, 3);
    EXPECT_FLOAT_EQ(drag.stepTime, 4.0f / 4294967295.0f);
}

// ----------------------------------------------------------------------------
// Whole moves

TEST_F(ProcessTest, UndoFromAListenerOfTheWrongMoveUndoesItThere) {
    ASSERT_TRUE(Load({"##", ".."}));
    // The handler is a plain function without captures, so it reaches the process through the user
    // pointer, which is this local object.
    struct Undoer : KAV::gListener {
        gcProcess* process = nullptr;
    } undoer;
    undoer.process = process.get();
    undoer.AddHandler(KAV::MSG_MOVE_WRONG, &undoer, +[](void* user, const std::vector<gcElement*>*) {
        // The undo runs inside the posting of the move's own message, while the process is still
        // in the middle of finishing that move.
        static_cast<Undoer*>(user)->process->ExecuteCommand({"undo"});
    });
    bus.AddListener(&undoer);
    ASSERT_TRUE(process->StartSelectionAt(GEElement::FILL, KAV::KS_POINT{0, 0}, false));
    ASSERT_TRUE(process->ExtendSelection(GEElement::FILL, KAV::KS_POINT{0, 1}, false));
    ASSERT_TRUE(process->OnMouseUp(GEElement::FILL, false));
    Frames(3);
    // The move is reported wrong first and undone after that, with the same two cells in both
    // messages.
    EXPECT_EQ(moves->Take(), (Lines{"18 (0,0)", "19 (0,1)", "21 [(0,0) (0,1)]", "22 [(0,0) (0,1)]"}));
    EXPECT_TRUE(process->history.Empty());
    EXPECT_EQ(process->GetProgress(), 0.0f);
    EXPECT_FALSE(At(0, 0)->opened);
    // Opening the painted (0,0) fulfils column 0, so the undo has to take back the crossing of
    // clues along with the cells.
    for (const auto& line : process->tracker.ColumnClues())
        for (const gcClue* clue : line) EXPECT_FALSE(clue->crossed);
    // Nothing is compared here; the updates show that the process keeps running after its move
    // vanished during the report.
    Frames(2);
}

// Takes one move from the cursor to the clues. Filling the middle row opens the level's three
// painted cells, which completes that row and gives each column its one cell.
TEST_F(ProcessTest, AWholeRowDraggedAndReleasedCrossesItsCluesAndCompletesThePicture) {
    ASSERT_TRUE(Load({"...", "###", "..."}, Plain20()));
    process->LoadResources();
    Hover(0, 1);
    ASSERT_TRUE(process->OnMouseDown(GEElement::FILL));
    Hover(1, 1);
    ASSERT_TRUE(process->OnMouseMove(GEElement::FILL));
    Hover(2, 0);  // diagonal, longer across: still row 1
    ASSERT_TRUE(process->OnMouseMove(GEElement::FILL));
    EXPECT_EQ(Selection(), "(0,1) (1,1) (2,1)");
    ASSERT_TRUE(process->OnMouseUp(GEElement::FILL, false));
    Frames(3);
    EXPECT_FLOAT_EQ(process->GetProgress(), 1.0f);
    ASSERT_EQ(process->tracker.RowClues().size(), 3u);
    EXPECT_TRUE(process->tracker.RowClues()[1][0]->crossed);
    for (const auto& column : process->tracker.ColumnClues()) EXPECT_TRUE(column[0]->crossed);
    // Row 0 has no painted cells but still owns a clue, and that clue is not crossed, because none
    // of its cells has been opened.
    EXPECT_FALSE(process->tracker.RowClues()[0][0]->crossed);
    process->ReleaseResources();
}

}  // namespace

namespace {

// Checks what is drawn and where in two frames, one with a selection and one without. The windows
// are 18 pixels high around row 300, so they stay within the 20 px cells.
TEST_F(ProcessTest, DrawShowsOpenedCellsAndTheSelectionWhereTheyAreLaidOut) {
    // The two sizes differ from the cell's 20 and from each other, so a width measured on screen
    // shows which picture was stretched to the cell and which was not.
    Png("red.png", 16, 16, kRed);
    Png("yellow.png", 12, 12, kYellow);
    LoadMain();
    ASSERT_TRUE(Load({"###"}, Plain20()));
    layout.GetAnimation("square").LoadXml(Xml("<square><FILE>red.png</FILE><ANIMATION grid='1 1' frames='1' fps='1'/>"
                                              "</square>"));
    layout.GetAnimation("square").AcquireTexture();
    layout.selection_yes.LoadXml(Xml("<selection_yes><FILE>yellow.png</FILE></selection_yes>"));
    layout.selection_yes.AcquireTexture();
    // The pictures were loaded into the layout above; the process acquires its own resources
    // before it is drawn and releases them at the end.
    process->LoadResources();
    ASSERT_TRUE(process->OpenCell(KAV::KS_POINT{0, 0}));
    Frames(3);
    ASSERT_TRUE(process->StartSelectionAt(GEElement::FILL, KAV::KS_POINT{1, 0}, false));
    ASSERT_TRUE(process->ExtendSelection(GEElement::FILL, KAV::KS_POINT{2, 0}, false));
    Begin(kBlack);
    process->Draw();
    // Centres 280, 300, 320 on row 300: the 16 px reveal drawn at the cell's 20, the
    // markers at the level's 12.
    EXPECT_EQ(Find(260, 291, 30, 18, kRed).Width(), 20);
    EXPECT_EQ(Find(260, 291, 30, 18, kRed).left, 270);
    // The clue numbers stand above the board, out of the row's band.
    const InkBox markers = Find(285, 291, 50, 18, kYellow);
    // The markers are 12 wide and centred on 300 and 320, so they run from 300 - 6 to 320 + 6.
    EXPECT_EQ(markers.left, 294);
    EXPECT_EQ(markers.right, 326);
    // Two full squares of 144 pixels: neither marker is cut off or covered.
    EXPECT_EQ(markers.count, 2 * 12 * 12);
    End();
    // Ends the selection without messages. The second frame must lose the markers but keep the
    // opened cell, which does not depend on the selection.
    process->ResetSelection(true);
    Begin(kBlack);
    process->Draw();
    EXPECT_TRUE(Find(285, 291, 50, 18, kYellow).Empty());
    EXPECT_FALSE(Find(260, 291, 30, 18, kRed).Empty());
    End();
    process->ReleaseResources();
    layout.GetAnimation("square").ReleaseTexture();
    layout.selection_yes.ReleaseTexture();
}

// Levels choose their cell size to fit the screen: the shared 32 px frames and the clue
// numbers follow whatever size it is, on a half-pixel board corner and across blocks.
TEST_F(ProcessTest, RevealsEffectsAndClueNumbersFitTheCellsAtEverySize) {
    // Strips of 6 and 8 frames of 32 pixels in a single colour, so the measured area is the same
    // whichever frame is showing.
    Png("reveal.png", 6 * 32, 32, kMagenta);
    Png("effect.png", 8 * 32, 32, kCyan);
    LoadMain();
    // With the default block of 5, the sixth row and column form a second block. The last row has
    // the clues 2 and 1; the painted columns have a 1, and the lines without painted cells show 0.
    const std::vector<std::string> picture = {"......", "......", "......", "......", "......", "##...#"};
    // One size below the 32 pixels of the frames and one above, so the pictures are both shrunk
    // and enlarged. The odd 21 also gives cells a half-pixel extent on each side of the centre.
    for (int cell : {21, 40}) {
        SCOPED_TRACE(cell);
        Geometry g;
        g.cell = cell;
        g.position = "400.5 350.5";
        ASSERT_TRUE(Load(picture, g));
        KAV::G_ANIMATION& square = layout.GetAnimation("square");
        square.LoadXml(Xml("<square><FILE>reveal.png</FILE><ANIMATION grid='6 1' frames='6' fps='30' "
                           "loop='false'/></square>"));
        square.AcquireTexture();
        KAV::G_ANIMATION effect(Xml("<pulse><FILE>effect.png</FILE><ANIMATION grid='8 1' frames='8'/></pulse>"));
        effect.AcquireTexture();
        // Makes sure the frames really are 32 wide; otherwise a drawn width equal to the cell
        // would prove no scaling.
        ASSERT_EQ(square.width, 32.0f);
        process->LoadResources();
        ASSERT_TRUE(process->OpenCell(KAV::KS_POINT{0, 5}));
        Frames(3);
        At(3, 2)->PlayEffect(effect);
        Begin(kBlack);
        process->Draw();
        struct Probe {
            const char* what;
            gcElement* cell;
            uint32_t color;
        };
        // The reveal lies in the first column of the second row block, the effect inside the first
        // block.
        for (const Probe& p : {Probe{"reveal", At(0, 5), kMagenta}, Probe{"effect", At(3, 2), kCyan}}) {
            SCOPED_TRACE(p.what);
            // A window over the cell and half of each neighbour holds the cell's square only.
            const InkBox box = Find(int(p.cell->left) - cell / 2, int(p.cell->top) - cell / 2, 2 * cell, 2 * cell, p.color);
            EXPECT_EQ(box.Width(), cell);
            EXPECT_EQ(box.Height(), cell);
            // Width and height alone would allow holes; the count shows that the square is filled
            // completely.
            EXPECT_EQ(box.count, cell * cell);
            // An edge may lie on half a pixel while drawn pixels are whole, so the two can differ
            // by up to 0.5.
            EXPECT_NEAR(float(box.left), p.cell->left, 0.5f);
            EXPECT_NEAR(float(box.top), p.cell->top, 0.5f);
        }
        // The number nearest the board sits on its line's centre, in both blocks.
        const int rowX = int(layout.left - 10.0f);
        const int columnY = int(layout.top - 10.0f);
        EXPECT_EQ(DigitAt(rowX, int(At(0, 0)->transform.posY), kGreen), 0);
        // The row's clues are 2 and 1, and the last one stands nearest the board.
        EXPECT_EQ(DigitAt(rowX, int(At(0, 5)->transform.posY), kGreen), 1);
        EXPECT_EQ(DigitAt(int(At(2, 0)->transform.posX), columnY, kGreen), 0);
        EXPECT_EQ(DigitAt(int(At(5, 0)->transform.posX), columnY, kGreen), 1);
        End();
        process->ReleaseResources();
        // The layout's animation is loaded afresh for the next cell size, so its texture is given
        // back at the end of each round.
        square.ReleaseTexture();
        effect.ReleaseTexture();
    }
}

}  // namespace

namespace {

// A picture of `frames` frames side by side, frame i of colours[i].
void Strip(KAV::test::ResourcesFolder& folder, const std::string& name, int frameSize,
           const std::vector<uint32_t>& colours) {
    // Dividing x by the frame width gives the frame a pixel belongs to, so each frame is one flat
    // colour and a single pixel is enough to tell which is showing.
    ASSERT_TRUE(KAV::test::WritePng(folder.Path() + name, frameSize * int(colours.size()), frameSize,
                                    [&](int x, int) { return colours[size_t(x / frameSize)]; }));
}

// The index of the colour the pixel shows, -1 for none of them.
int Shown(uint32_t pixel, const std::vector<uint32_t>& colours) {
    // The tolerance of 8 absorbs small drawing differences, while the colours within one strip are
    // at least 64 apart in some channel, so at most one can match.
    for (size_t i = 0; i < colours.size(); ++i)
        if (KAV::test::ColorNear(pixel, colours[i], 8)) return int(i);
    return -1;
}

// The puzzle's own frame: Update advances every opened cell's reveal and every crossed
// clue's slash, Draw shows them, the slash over its number.
TEST_F(ProcessTest, EachFrameAdvancesTheRevealsAndTheCluesSlashesAndDrawsThem) {
    // The strips use separate colours per frame and share none between them. The reveal has 4
    // frames at 8 a second, the slash 3 at 4 a second; neither loops.
    const std::vector<uint32_t> reveal = {0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000};
    const std::vector<uint32_t> slash = {0xFF800080, 0xFF008080, 0xFFC0C0C0};
    Strip(*folder, "reveal.png", 20, reveal);
    Strip(*folder, "slash.png", 24, slash);
    WriteText("slashes.xml",
              "<numbers>"
              "<numbersLeft font='digits' font_color='FF00FF00' font_cross='FFFF0000' interval='16' shift_first='20 0'>"
              "<FILE>slash.png</FILE><ANIMATION grid='3 1' frames='3' fps='4' loop='false'/></numbersLeft>"
              "<numbersUp font='digits' font_color='FF00FF00' font_cross='FFFF0000' interval='16' shift_first='0 20'>"
              "<FILE>slash.png</FILE><ANIMATION grid='3 1' frames='3' fps='4' loop='false'/></numbersUp>"
              "</numbers>");
    LoadMain();
    record.resources["numbers"] = "slashes.xml";
    ApplyServices();
    ASSERT_TRUE(Load({"###"}, Plain20()));
    KAV::G_ANIMATION& square = layout.GetAnimation("square");
    square.LoadXml(Xml("<square><FILE>reveal.png</FILE><ANIMATION grid='4 1' frames='4' fps='8' loop='false'/>"
                       "</square>"));
    square.AcquireTexture();
    process->LoadResources();
    const int cellX = int(At(0, 0)->transform.posX), rowY = int(At(0, 0)->transform.posY);
    // The panel file above shifts its first number by 20 pixels, so the row's clue stands 20 to
    // the left of the board.
    const int numberX = int(layout.left) - 20;  // the row's 3

    Begin(kBlack);
    process->Draw();
    // Before a cell is opened the number is plain and readable, and nothing of the reveal shows.
    EXPECT_EQ(DigitAt(numberX, rowY, kGreen), 3);
    EXPECT_EQ(Shown(Pixel(cellX, rowY), reveal), -1);
    End();

    for (int c = 0; c < 3; ++c) ASSERT_TRUE(process->OpenCell(KAV::KS_POINT{c, 0}));
    // A sixteenth is exact in binary, so the times added up over the frames carry no rounding
    // error. The 24 frames cover 1.5 seconds, enough for both strips.
    constexpr float kDelta = 1.0f / 16.0f;
    std::vector<int> reveals, slashes;
    // Gathered over all frames and checked once after the loop.
    bool numberCovered = true;
    for (int frame = 1; frame <= 24; ++frame) {
        Frames(1, kDelta);
        Begin(kBlack);
        process->Draw();
        reveals.push_back(Shown(Pixel(cellX, rowY), reveal));
        slashes.push_back(Shown(Pixel(numberX, rowY), slash));
        // Under a slash neither the crossed number's colour nor its plain one shows.
        if (slashes.back() >= 0)
            numberCovered = numberCovered && DigitAt(numberX, rowY, kRed) == -1 && DigitAt(numberX, rowY, kGreen) == -1;
        End();
    }
    EXPECT_TRUE(process->tracker.RowClues()[0][0]->crossed);
    EXPECT_TRUE(numberCovered);
    // Each plays its frames in order once and stays on the last; it gets there after
    // frames / fps, and no later than one frame step per frame beyond.
    struct Played {
        const char* what;
        // Refers to the lists filled above, which outlive this table.
        const std::vector<int>& shown;
        int frames;
        float fps;
    };
    for (const Played& p : {Played{"reveal", reveals, 4, 8.0f}, Played{"slash", slashes, 3, 4.0f}}) {
        SCOPED_TRACE(p.what);
        SCOPED_TRACE(testing::PrintToString(p.shown));
        EXPECT_EQ(p.shown.front(), -1);  // nothing before the first frame opens it
        // With -1 standing for not shown yet, a sorted list means that an animation appears once,
        // does not step back, does not start again and does not vanish.
        EXPECT_TRUE(std::is_sorted(p.shown.begin(), p.shown.end()));
        EXPECT_EQ(p.shown.back(), p.frames - 1);
        // Sorting alone would accept a skipped frame, so each one has to be found at least once.
        for (int f = 0; f < p.frames; ++f) EXPECT_NE(std::find(p.shown.begin(), p.shown.end(), f), p.shown.end()) << f;
        const auto first = std::find(p.shown.begin(), p.shown.end(), 0);
        const auto last = std::find(p.shown.begin(), p.shown.end(), p.frames - 1);
        // Measured from the first sight of frame 0 to the first sight of the last frame. The
        // reveal must take between 4 / 8 = 0.5 and 4 * (0.125 + 0.0625) = 0.75 seconds, the slash
        // between 0.75 and 3 * (0.25 + 0.0625) = 0.9375. The small addition covers rounding in 1 /
        // fps.
        const float took = float(last - first) * kDelta;
        EXPECT_GE(took, float(p.frames) / p.fps);
        EXPECT_LE(took, float(p.frames) * (1.0f / p.fps + kDelta) + 1e-4f);
    }
    process->ReleaseResources();
    square.ReleaseTexture();
}

}  // namespace
