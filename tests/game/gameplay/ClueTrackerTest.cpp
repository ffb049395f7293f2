/*
 * Checks how clues are built from a picture and crossed as its cells open, first by calling
 * gcClueTracker directly, then through the message bus with real moves. Tracked ties a board to a
 * tracker, and text masks pick the cells to open. The tracker goes on reading the board's cells
 * after BuildClues, so the opened flags a test sets decide the gap, fixed, solved and crossing
 * answers. Lines and Span turn clues into text, so one comparison covers values, order and
 * crosses. In the move tests opened cells and undone moves reach the tracker as messages.
 */
#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "engine/objects/Command.h"
#include "engine/objects/MessageIds.h"
#include "game/gameplay/ClueTracker.h"
#include "game/gameplay/CommandOpen.h"
#include "game/gameplay/DragLine.h"

using namespace gameplay_test;
using KAV::KS_POINT;

namespace {

// A board with its tracker; the clues are cleared before the tracker goes.
struct Tracked {
    explicit Tracked(const std::vector<std::string>& picture) : board(picture) {
        tracker.BuildClues(&board.cells, board.columns, board.rows);
    }
    ~Tracked() { tracker.Clear(); }

    // Opens the marked cells one by one in row-major order, crossing after each as
    // the bus would.
    void OpenInOrder(const std::vector<std::string>& mask) {
        for (gcElement* cell : board.Marked(mask)) {
            // The flag has to be set before the update, which then sees the cells opened so far
            // and not the rest of the mask.
            cell->opened = true;
            tracker.UpdateCrossedClues(cell->row, cell->column);
        }
    }
    // Sets the opened flags only.
    void Mark(const std::vector<std::string>& mask) {
        // No clue is crossed here, so the line tests judge a board by its flags without any
        // crossing done before.
        for (gcElement* cell : board.Marked(mask)) cell->opened = true;
    }

    // Declared before the tracker, so it is built first and destroyed last; the tracker holds on
    // to its cells between calls.
    Board board;
    gcClueTracker tracker;
};

// Lines joined by '|', each line's values by blanks, '*' after a crossed clue.
std::string Lines(const gcClueTracker::ClueLines& lines) {
    std::string text;
    for (size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) text += '|';
        for (size_t i = 0; i < lines[l].size(); ++i) {
            if (i > 0) text += ' ';
            text += std::to_string(lines[l][i]->value);
            if (lines[l][i]->crossed) text += '*';
        }
    }
    return text;
}

// Column comes before row and both ends belong to the span: a run over columns 4 and 5 of row 0
// reads (4,0)-(5,0).
std::string Span(const gcClue& clue) {
    return "(" + std::to_string(clue.startColumn) + "," + std::to_string(clue.startRow) + ")-(" +
           std::to_string(clue.endColumn) + "," + std::to_string(clue.endRow) + ")";
}

class ClueTrackerTest : public GameplayTest {};

// ----------------------------------------------------------------------------
// Lines of cells

TEST_F(ClueTrackerTest, DragStepRunsAlongTheLongerAxisTiesAlongTheRow) {
    struct Case {
        KS_POINT start, end;
        KS_POINT step, snapped;
    };
    // From (3,3) to (1,0) the drag covers 2 columns and 3 rows, so it runs up the column: step
    // (0,-1), and the end snaps to (3,0). With 2 and 2 the row wins.
    const Case cases[] = {
        {{2, 2}, {2, 2}, {0, 0}, {2, 2}},  {{0, 0}, {3, 1}, {1, 0}, {3, 0}},
        {{0, 0}, {2, 2}, {1, 0}, {2, 0}},  {{3, 3}, {1, 0}, {0, -1}, {3, 0}},
        {{3, 3}, {0, 4}, {-1, 0}, {0, 3}}, {{1, 1}, {1, 5}, {0, 1}, {1, 5}},
        // Ends at opposite ends of the int range: no wrap-round turns the step.
        {{INT_MIN, 0}, {INT_MAX, 1}, {1, 0}, {INT_MAX, 0}},
        {{0, INT_MAX}, {1, INT_MIN}, {0, -1}, {0, INT_MIN}},
    };
    for (const Case& c : cases) {
        // DragStep moves the end it is given onto the line, so it works on a copy, and
        // DragDirection below gets the end as it was.
        KS_POINT end = c.end;
        const KS_POINT step = DragStep(c.start, end);
        const KS_POINT direction = DragDirection(c.start, c.end);
        SCOPED_TRACE(std::to_string(c.end.x) + "," + std::to_string(c.end.y));
        EXPECT_EQ(step.x, c.step.x);
        EXPECT_EQ(step.y, c.step.y);
        EXPECT_EQ(end.x, c.snapped.x);
        EXPECT_EQ(end.y, c.snapped.y);
        EXPECT_EQ(direction.x, c.step.x);
        EXPECT_EQ(direction.y, c.step.y);
    }
}

TEST_F(ClueTrackerTest, ASpanHoldsTheCellsFromItsStartToItsEnd) {
    struct Case {
        KS_POINT start, end, point;
        bool inside;
    };
    const Case cases[] = {
        {{2, 1}, {5, 1}, {2, 1}, true},  {{2, 1}, {5, 1}, {5, 1}, true}, {{2, 1}, {5, 1}, {4, 1}, true},
        {{2, 1}, {5, 1}, {6, 1}, false}, {{2, 1}, {5, 1}, {1, 1}, false}, {{2, 1}, {5, 1}, {3, 0}, false},
        {{0, 0}, {0, 3}, {0, 2}, true},  {{0, 0}, {0, 3}, {1, 2}, false}, {{0, 0}, {0, 3}, {0, 4}, false},
        {{4, 4}, {4, 4}, {4, 4}, true},  {{4, 4}, {4, 4}, {4, 5}, false},
    };
    for (const Case& c : cases) {
        // The value stays 1 although some spans hold four cells, so the answer must come from the
        // two ends and not from start plus value.
        gcClue clue(c.start.x, c.start.y, 1);
        clue.endColumn = c.end.x;
        clue.endRow = c.end.y;
        EXPECT_EQ(clue.SpanContains(c.point), c.inside)
            << Span(clue) << " point " << c.point.x << "," << c.point.y;
    }
}

// ----------------------------------------------------------------------------
// Building

TEST_F(ClueTrackerTest, CluesAreTheRunsOfPaintedCells) {
    struct Case {
        std::vector<std::string> picture;
        std::string rows, columns;
    };
    // A line without paint has one clue of 0 and not an empty list, so each row and column has at
    // least one clue.
    const Case cases[] = {
        {{"."}, "0", "0"},
        {{"#"}, "1", "1"},
        {{"...", "..."}, "0|0", "0|0|0"},
        {{"####", "####"}, "4|4", "2|2|2|2"},
        {{"#.#.", ".#.#", "#.#."}, "1 1|1 1|1 1", "1 1|1|1 1|1"},
        {{"##..##"}, "2 2", "1|1|0|0|1|1"},
        {{"#....#", "#....#", ".####."}, "1 1|1 1|4", "2|1|1|1|1|2"},
        {{"?##?#"}, "2 1", "0|1|1|0|1"},  // a bad type is a gap
    };
    for (const Case& c : cases) {
        Tracked t(c.picture);
        SCOPED_TRACE(c.picture[0]);
        EXPECT_EQ(Lines(t.tracker.RowClues()), c.rows);
        EXPECT_EQ(Lines(t.tracker.ColumnClues()), c.columns);
        const int painted = int(std::count_if(t.board.cells.begin(), t.board.cells.end(),
                                              [](const gcElement* cell) { return cell->type == GEElement::FILL; }));
        for (const auto* lines : {&t.tracker.RowClues(), &t.tracker.ColumnClues()}) {
            // Each painted cell lies in exactly one run of its row and one of its column, so both
            // sums must equal the painted count. For "##..##" the row gives 2 + 2 and the columns
            // 1 + 1 + 0 + 0 + 1 + 1, both 4.
            unsigned sum = 0;
            for (const auto& line : *lines) {
                ASSERT_FALSE(line.empty());
                for (const gcClue* clue : line) sum += clue->value;
            }
            EXPECT_EQ(int(sum), painted);
        }
    }
}

TEST_F(ClueTrackerTest, RunsAndBlankLinesSpanTheirCells) {
    Tracked t({"##..##", "......", "#....."});
    const auto& rows = t.tracker.RowClues();
    const auto& columns = t.tracker.ColumnClues();
    EXPECT_EQ(Span(*rows[0][0]), "(0,0)-(1,0)");
    EXPECT_EQ(Span(*rows[0][1]), "(4,0)-(5,0)");
    // The 0 covers the whole line, not a single cell. The undo test further down relies on this:
    // any undone cell of a blank row un-crosses its 0.
    EXPECT_EQ(Span(*rows[1][0]), "(0,1)-(5,1)");  // blank row
    EXPECT_EQ(Span(*columns[0][0]), "(0,0)-(0,0)");
    EXPECT_EQ(Span(*columns[0][1]), "(0,2)-(0,2)");
    EXPECT_EQ(Span(*columns[2][0]), "(2,0)-(2,2)");  // blank column
    for (const auto* lines : {&rows, &columns}) {
        for (const auto& line : *lines) {
            for (const gcClue* clue : line) {
                EXPECT_FALSE(clue->crossed);
                EXPECT_FALSE(clue->crossAnimation.playing);
                EXPECT_EQ(clue->crossAnimation.frameCount, 1);
            }
        }
    }
}

TEST_F(ClueTrackerTest, ABoardWithoutColumnsOrRowsHasNoClues) {
    Board board({"##", "#."});
    // One size of 0 or less is enough to leave both lists empty: 0 columns by 2 rows gives no rows
    // either, not two rows with a 0.
    for (auto size : {std::pair{0, 2}, std::pair{2, 0}, std::pair{-1, 2}, std::pair{0, 0}}) {
        gcClueTracker tracker;
        tracker.BuildClues(&board.cells, size.first, size.second);
        EXPECT_TRUE(tracker.RowClues().empty());
        EXPECT_TRUE(tracker.ColumnClues().empty());
        tracker.UpdateCrossedClues(0, 0);  // nothing to cross, nothing read
    }
}

TEST_F(ClueTrackerTest, BuildingAgainReplacesTheOldClues) {
    Tracked t({"#.#"});
    t.tracker.BuildClues(&t.board.cells, t.board.columns, t.board.rows);  // the leak checker watches the first set
    // A second build that added to the lists would read "1 1|1 1" here.
    EXPECT_EQ(Lines(t.tracker.RowClues()), "1 1");
    // Tracked clears once more when it is destroyed, so Clear must also work on a tracker that is
    // already empty.
    t.tracker.Clear();
    EXPECT_TRUE(t.tracker.RowClues().empty());
    EXPECT_TRUE(t.tracker.ColumnClues().empty());
}

// ----------------------------------------------------------------------------
// Line tests

TEST_F(ClueTrackerTest, LongestGapIsTheRoomBetweenOpenedCells) {
    struct Case {
        std::vector<std::string> picture, opened;
        KS_POINT first, last;
        int gap;
    };
    // Closed cells count as room, painted or not. An opened empty cell just ends the run, while
    // opened paint also costs the cell on either side, since two runs need a gap between them.
    // "#...#" with both ends open: the count starts at -1, three closed cells bring it to 2, and
    // the paint at the end takes it to 1.
    const Case cases[] = {
        {{"....."}, {"-----"}, {0, 0}, {4, 0}, 5},
        {{"#...."}, {"x----"}, {0, 0}, {4, 0}, 3},  // run restarts at -1 after paint
        {{"....."}, {"--x--"}, {0, 0}, {4, 0}, 2},
        {{"..#.."}, {"--x--"}, {0, 0}, {4, 0}, 1},  // both sides lose the touching cell
        {{"..#.."}, {"--x--"}, {0, 0}, {1, 0}, 2},
        {{"#...#"}, {"x---x"}, {0, 0}, {4, 0}, 1},
        {{"....."}, {"xxxxx"}, {0, 0}, {4, 0}, 0},
        {{"....."}, {"-----"}, {3, 0}, {1, 0}, 0},  // ends before it starts
        {{"#", ".", "."}, {"x", "-", "-"}, {0, 0}, {0, 2}, 1},  // along a column
        {{"#", ".", "."}, {"-", "x", "-"}, {0, 0}, {0, 2}, 1},
    };
    for (const Case& c : cases) {
        Tracked t(c.picture);
        t.Mark(c.opened);
        EXPECT_EQ(t.tracker.LongestGap(c.first, c.last), c.gap)
            << c.picture[0] << " " << c.opened[0] << " from " << c.first.x << "," << c.first.y;
    }
}

TEST_F(ClueTrackerTest, AClueIsFixedWhenOneSideHasNoRoomForIt) {
    struct Case {
        const char* why;
        std::string picture, opened;
        int clue;  // index in row 0
        bool fixed;
    };
    // Room is counted as in the gap test, without the cell beside the run. In "...##.." the 2 has
    // cells 0 and 1 on its left but just cell 6 on its right, so it could not lie there and is
    // fixed. In "...##...." the right side has three cells, and the clue stays loose.
    const Case cases[] = {
        {"left side empty", "#......", "-------", 0, true},
        {"neighbour left out", ".#.....", "-------", 0, true},
        {"room on both sides", "..#....", "-------", 0, false},
        {"opened empty cell closes the left", "..#....", "x------", 0, true},
        {"right side too short", "...##..", "-------", 0, true},
        {"left side too short", "..##...", "-------", 0, true},
        {"two wide each side", "...##....", "-------", 0, false},
        {"opened empty cell on the left", "...##....", "-x-------", 0, true},
        {"opened paint takes one more", ".#.##....", "-x-------", 1, true},
        {"closed paint leaves room", ".#.##....", "---------", 1, false},
    };
    for (const Case& c : cases) {
        Tracked t({c.picture});
        // A mask may be shorter than its picture; the missing end is filled with '-', closed.
        // Seven dashes for the nine cells of "...##...." gain two more.
        t.Mark({c.opened + std::string(c.picture.size() - c.opened.size(), '-')});
        EXPECT_EQ(t.tracker.IsRowClueFixed(*t.tracker.RowClues()[0][c.clue]), c.fixed) << c.why;
    }
}

TEST_F(ClueTrackerTest, OnAOneRowBoardEveryColumnClueIsFixed) {
    Tracked t({"#.##"});
    for (const auto& line : t.tracker.ColumnClues()) {
        // With a single row there is no cell above or below a span, and this holds for the 0 of
        // the blank column too.
        for (const gcClue* clue : line) EXPECT_TRUE(t.tracker.IsColumnClueFixed(*clue)) << Span(*clue);
    }
    // Along a column: above the second clue, two cells of room until the painted one
    // opens.
    Tracked tall({"#", ".", ".", "#", ".", ".", "."});
    // Leaving out the neighbours in rows 2 and 4, rows 0 and 1 above and rows 5 and 6 below each
    // give two cells, more than the 1 needs.
    EXPECT_FALSE(tall.tracker.IsColumnClueFixed(*tall.tracker.ColumnClues()[0][1]));
    tall.Mark({"x", "-", "-", "-", "-", "-", "-"});
    // The opened paint in row 0 starts the count at -1 and row 1 brings it to 0, which is less
    // than 1.
    EXPECT_TRUE(tall.tracker.IsColumnClueFixed(*tall.tracker.ColumnClues()[0][1]));
}

TEST_F(ClueTrackerTest, SolvedSpansNeedTheirPaintOpenOrEveryCellWithoutPaint) {
    struct Case {
        std::string picture, opened;
        int first, last;
        bool solved;
    };
    // Where a span has paint, its closed empty cells do not matter: "#.#" with both ends open is
    // solved. A span without paint has nothing else to go by, so "..." with two cells open is not.
    const Case cases[] = {
        {"#.#", "x-x", 0, 2, true},   {"#.#", "x--", 0, 2, false}, {"#.#", "-x-", 1, 1, true},
        {"...", "xx-", 0, 2, false},  {"...", "xxx", 0, 2, true},  {"#.#", "---", 1, 1, false},
    };
    for (const Case& c : cases) {
        Tracked t({c.picture});
        t.Mark({c.opened});
        EXPECT_EQ(t.tracker.IsRowSpanSolved(0, c.first, c.last), c.solved) << c.picture << " " << c.opened;
    }
    Tracked column({"#", ".", "#"});
    column.Mark({"x", "-", "x"});
    EXPECT_TRUE(column.tracker.IsColumnSpanSolved(0, 0, 2));
    // Row 1 taken alone has no paint and is closed, so it is unsolved, although the longer span
    // above it was solved with the same cell closed.
    EXPECT_FALSE(column.tracker.IsColumnSpanSolved(0, 1, 1));
}

TEST_F(ClueTrackerTest, UniqueLargestClueHasNoEqual) {
    struct Case {
        std::string picture;
        int largest;  // index, -1 for none
    };
    // Size alone decides, not the place in the line. A line's single clue is its largest even when
    // it is 0, and two equal largest clues leave none: "###.#.###" gives no answer.
    const Case cases[] = {{"#.##.#", 1}, {"##.##", -1}, {"...", 0}, {"###.#.###", -1}, {"#.###.##", 1}, {"#", 0}};
    for (const Case& c : cases) {
        Tracked t({c.picture});
        const gcClue* expected = c.largest < 0 ? nullptr : t.tracker.RowClues()[0][c.largest];
        EXPECT_EQ(t.tracker.UniqueLargestRowClue(0), expected) << c.picture;
    }
    Tracked column({"#", ".", "#", "#"});
    EXPECT_EQ(column.tracker.UniqueLargestColumnClue(0), column.tracker.ColumnClues()[0][1]);
    EXPECT_EQ(column.tracker.UniqueLargestColumnClue(1), nullptr);  // no such column
}

// ----------------------------------------------------------------------------
// Crossing

TEST_F(ClueTrackerTest, OpenedCellsCrossTheCluesTheRulesAllow) {
    struct Case {
        const char* why;
        std::vector<std::string> picture, opened;  // opened one by one, row-major
        std::string rows, columns;
    };
    // In "#.##.##..." the first 2 ties with the other, so size does not cross it. But its left
    // side has one cell of room, which makes it fixed, and the smaller 1 stands before it, so it
    // crosses. In "#..##.##...." the left side has two cells: the 2 is not fixed and stays. On a
    // one-row board each column is a single cell, so its clue crosses as soon as that cell opens,
    // whatever the row does.
    const Case cases[] = {
        {"run in column 0 is first and fixed, the next follows it", {"#.#..#..."}, {"x-x------"},
         "1* 1* 1", "1*|0|1*|0|0|1|0|0|0"},
        {"run in column 1, neighbour left out", {".#.#..#.."}, {"-x-x-----"}, "1* 1* 1",
         "0|1*|0|1*|0|0|1|0|0"},
        {"runs in the middle stay", {"..#.#..#."}, {"--x-x----"}, "1 1 1", "0|0|1*|0|1*|0|0|1|0"},
        {"opened empties on the left fix the first", {"..#.#..#."}, {"xxx------"}, "1* 1 1",
         "0*|0*|1*|0|1|0|0|1|0"},
        {"2 2 has no unique largest", {"..##.##..."}, {"-----xx---"}, "2 2", "0|0|1|1|0|1*|1*|0|0|0"},
        {"2 3: the 3 is the unique largest", {"..##.###.."}, {"-----xxx--"}, "2 3*",
         "0|0|1|1|0|1*|1*|1*|0|0"},
        {"a single clue with empties still closed", {"..###..."}, {"--xxx---"}, "3*", "0|0|1*|1*|1*|0|0|0"},
        {"a solved row crosses every clue", {"..#.#..#."}, {"--x-x--x-"}, "1* 1* 1*", "0|0|1*|0|1*|0|0|1*|0"},
        {"the column's 3 crosses, then the 1 before it on the repeat",
         {".", ".", "#", ".", "#", "#", "#", ".", "#"},
         {"-", "-", "x", "-", "x", "x", "x", "-", "-"},
         "0|0|1*|0|1*|1*|1*|0|1", "1* 3* 1"},
        {"a blank row needs every cell", {"...", "#.#"}, {"xx-", "---"}, "0|1 1", "1|0|1"},
        {"a blank row with every cell open", {"...", "#.#"}, {"xxx", "---"}, "0*|1 1", "1|0|1"},
        {"the smaller clue before and fixed", {"#.##.##..."}, {"--xx------"}, "1 2* 2",
         "1|0|1*|1*|0|1|1|0|0|0"},
        {"the smaller clue after and fixed", {"...##.##.#"}, {"------xx--"}, "2 2* 1",
         "0|0|0|1|1|0|1*|1*|0|1"},
        {"a smaller neighbour alone is not enough", {"#..##.##...."}, {"---xx-------"}, "1 2 2",
         "1|0|0|1*|1*|0|1|1|0|0|0|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Tracked t(c.picture);
        // Crosses build up from cell to cell, so the order counts: in "#.#..#..." cell 0 crosses
        // the first 1, and cell 2 then lets the next one follow it.
        t.OpenInOrder(c.opened);
        EXPECT_EQ(Lines(t.tracker.RowClues()), c.rows);
        EXPECT_EQ(Lines(t.tracker.ColumnClues()), c.columns);
    }
}

TEST_F(ClueTrackerTest, CrossingStartsTheAnimationAndUncrossingStopsIt) {
    gcClue clue;
    // Four frames make the starting frame visible: with reverese at 0 the animation starts at
    // frame 3, the last one.
    clue.crossAnimation.SetFrameCount(4);
    clue.crossAnimation.reverese = 0;
    clue.Cross();
    EXPECT_TRUE(clue.crossed);
    EXPECT_TRUE(clue.crossAnimation.playing);
    EXPECT_EQ(clue.crossAnimation.currentFrame, 3);
    // Moves the animation off its starting frame, so that a restart by the second Cross would show
    // as frame 3.
    clue.crossAnimation.ShowFrame(1);
    clue.Cross();  // already crossed: not restarted
    EXPECT_EQ(clue.crossAnimation.currentFrame, 1);
    clue.Uncross();
    EXPECT_FALSE(clue.crossed);
    EXPECT_FALSE(clue.crossAnimation.playing);
    // Un-crossing stops the animation where it stands and does not rewind it.
    EXPECT_EQ(clue.crossAnimation.currentFrame, 1);
}

// ----------------------------------------------------------------------------
// On the bus, with real moves

// Writes down the clue state each time it hears a cell opened.
class ClueWatcher : public KAV::gListener {
public:
    ClueWatcher(KAV::KCMessageBus& bus, const gcClueTracker& tracker) : tracker(tracker) {
        // The plus turns the lambda into a plain function pointer. It can capture nothing, so the
        // watcher passes itself as the user pointer and is cast back inside.
        auto see = +[](void* user, gcElement* cell) {
            auto* self = static_cast<ClueWatcher*>(user);
            self->seen.push_back(Name(cell) + " " + Lines(self->tracker.RowClues()) + " / " +
                                 Lines(self->tracker.ColumnClues()));
        };
        AddHandler(KAV::MSG_CELL_RIGHT, this, see);
        AddHandler(KAV::MSG_CELL_WRONG, this, see);
        bus.AddListener(this);
    }
    // Held by reference, so the tracker must outlive the watcher; the test declares the watcher
    // after it.
    const gcClueTracker& tracker;
    std::vector<std::string> seen;
};

class ClueMovesTest : public GameplayTest {
protected:
    void Run(const Board& board) {
        // Sixteen steps of 0.125 make 2 seconds of board time, enough for the moves here to finish
        // opening their cells before the clues are read.
        for (int update = 0; update < 16; ++update) board.Tick(0.125f);
    }
    bool Move(Board& board, const std::vector<std::string>& mask, GEElement::Type tool) {
        return history.Push(new gcCommand_Open(board.Marked(mask), tool, 0.0f));
    }
    KAV::KCCommandList history;
};

TEST_F(ClueMovesTest, TheTrackerJoinsTheBusOnce) {
    gcClueTracker tracker;
    // Nothing in the test has added the tracker yet, so it must have joined the bus in its
    // constructor.
    EXPECT_TRUE(bus.IsListening(&tracker));
    bus.AddListener(&tracker);
    // Still one entry after the second AddListener; a double entry would have it handle each
    // message twice.
    EXPECT_EQ(bus.Listeners().size(), 1u);
    for (int id : {KAV::MSG_CELL_RIGHT, KAV::MSG_CELL_WRONG, KAV::MSG_MOVE_UNDONE})
        EXPECT_TRUE(tracker.HasHandler(id)) << id;
    // Crossing goes by single cells as they open, so the message for a whole right move is left
    // alone.
    EXPECT_FALSE(tracker.HasHandler(KAV::MSG_MOVE_RIGHT));
}

TEST_F(ClueMovesTest, CrossingIsDoneBeforeALaterListenerHearsTheCell) {
    Tracked t({"#.#", "..#"});
    // Made after the tracker and so added to the bus behind it; what it writes down is the state
    // after the tracker has dealt with the same cell.
    ClueWatcher watcher(bus, t.tracker);
    ASSERT_TRUE(Move(t.board, {"x-x", "---"}, GEElement::FILL));
    Run(t.board);
    // Names read (column,row). After the first cell just the left 1 and column 0 are crossed.
    // Column 2 keeps a plain 2 at the end because its lower cell stays closed.
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"(0,0) 1* 1|1 / 1*|0|2",
                                                      "(2,0) 1* 1*|1 / 1*|0|2"}));
}

TEST_F(ClueMovesTest, PaintedCellsOpenedWithTheCrossCountAsOpened) {
    Tracked t({"##.", "..."});
    ASSERT_TRUE(Move(t.board, {"xx-", "---"}, GEElement::CROSS));
    Run(t.board);
    // The tool does not match the paint, yet the cells end up opened, and the clue goes by that
    // flag.
    EXPECT_EQ(Lines(t.tracker.RowClues()), "2*|0");
    EXPECT_EQ(Lines(t.tracker.ColumnClues()), "1*|1*|0");
}

TEST_F(ClueMovesTest, UndoUncrossesOnlyTheCluesOverUndoneCells) {
    Tracked t({"#.#", "...", "##."});
    ASSERT_TRUE(Move(t.board, {"x-x", "---", "---"}, GEElement::FILL));
    Run(t.board);
    ASSERT_TRUE(Move(t.board, {"---", "xxx", "---"}, GEElement::CROSS));
    Run(t.board);
    ASSERT_TRUE(Move(t.board, {"---", "---", "xx-"}, GEElement::FILL));
    Run(t.board);
    EXPECT_EQ(Lines(t.tracker.RowClues()), "1* 1*|0*|2*");
    EXPECT_EQ(Lines(t.tracker.ColumnClues()), "1* 1*|1*|1*");

    // No Run follows an undo: the clues must be un-crossed by the time the call returns.
    ASSERT_TRUE(history.Undo());  // the bottom row
    EXPECT_EQ(Lines(t.tracker.RowClues()), "1* 1*|0*|2");
    // Columns 0 and 1 lose the crosses of their runs in the bottom row. The first 1 of column 0
    // and the 1 of column 2 lie in the top row and keep theirs.
    EXPECT_EQ(Lines(t.tracker.ColumnClues()), "1* 1|1|1*");
    // Any undone cell of the blank row un-crosses its 0, though the top row stays.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Lines(t.tracker.RowClues()), "1* 1*|0|2");
    // The columns do not change, because the middle row lies outside the span of every column clue
    // in this picture.
    EXPECT_EQ(Lines(t.tracker.ColumnClues()), "1* 1|1|1*");

    // Opening one blank cell again crosses nothing until all three are open.
    ASSERT_TRUE(Move(t.board, {"---", "x-x", "---"}, GEElement::CROSS));
    Run(t.board);
    EXPECT_EQ(Lines(t.tracker.RowClues()), "1* 1*|0|2");
    // Opened with the painting tool on an empty cell, the last blank cell still completes the row
    // and crosses its 0.
    ASSERT_TRUE(Move(t.board, {"---", "-x-", "---"}, GEElement::FILL));
    Run(t.board);
    EXPECT_EQ(Lines(t.tracker.RowClues()), "1* 1*|0*|2");
}

TEST_F(ClueMovesTest, CellsOutsideTheListsAreIgnored) {
    Board board({"#"});
    // Made without Tracked, so that messages can reach the tracker while its lists are still
    // empty.
    gcClueTracker tracker;
    bus.PostCell(KAV::MSG_CELL_RIGHT, board.At(0, 0));  // before any clues
    bus.PostCells(KAV::MSG_MOVE_UNDONE, board.cells);
    tracker.BuildClues(&board.cells, 1, 1);
    // Its row and column lie far outside the 1 x 1 lists, so using them as indexes unchecked would
    // read past the end.
    gcElement far(GEElement::FILL, 5, 7);
    bus.PostCell(KAV::MSG_CELL_WRONG, &far);
    bus.PostCell(KAV::MSG_CELL_WRONG, nullptr);
    EXPECT_EQ(Lines(tracker.RowClues()), "1");
    tracker.Clear();
    // The cell itself is still there, but the lists it would be looked up in are gone, as before
    // the first build.
    bus.PostCell(KAV::MSG_CELL_RIGHT, board.At(0, 0));  // after the clear
    EXPECT_TRUE(tracker.RowClues().empty());
}

}  // namespace
