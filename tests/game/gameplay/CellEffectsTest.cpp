#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "engine/runtime/Random.h"
#include "game/gameplay/CellEffects.h"
#include "game/gameplay/Element.h"

using namespace gameplay_test;

namespace {

constexpr int kEnded = KAV::BM_REPLY_FINISHED;

KAV::G_ANIMATION Template(int frames, float fps) {
    KAV::G_ANIMATION animation;
    animation.SetFrameCount(frames);
    animation.fps = fps;
    return animation;
}

// Lays the board out as a grid of w x h cells from (0, 0): top-left, size and centre.
void Place(const Board& board, int w, int h) {
    for (gcElement* cell : board.cells) {
        cell->cellWidth = w;
        cell->cellHeight = h;
        cell->left = float(cell->column * w);
        cell->top = float(cell->row * h);
        cell->transform.posX = cell->left + float(w) / 2.0f;
        cell->transform.posY = cell->top + float(h) / 2.0f;
    }
}

// Cells whose effect was started since the last look. A start sets the step to +1 and
// a stop leaves it alone, so the look marks it 0 to see a later start again (and a
// board is looked at once before the bot runs).
std::vector<gcElement*> TakeStarted(const Board& board) {
    std::vector<gcElement*> started;
    for (gcElement* cell : board.cells) {
        if (cell->effect.step == 1) started.push_back(cell);
        cell->effect.step = 0;
    }
    return started;
}

bool AnyPlaying(const Board& board) {
    for (const gcElement* cell : board.cells)
        if (cell->effect.playing) return true;
    return false;
}

struct CallbackCount {
    int calls = 0;
    static void Count(void* user) { ++static_cast<CallbackCount*>(user)->calls; }
    KAV::KSBotCallback Record() { return KAV::KSBotCallback{this, &CallbackCount::Count}; }
};

class CellEffectsTest : public GameplayTest {};

// ----------------------------------------------------------------------------
// Length of a template

TEST_F(CellEffectsTest, AnimationLengthIsFramesOverFpsAndZeroWhenThatIsNoNumber) {
    struct Case {
        int frames;
        float fps;
        float length;
    };
    const Case cases[] = {
        {4, 8.0f, 0.5f},
        {3, 4.0f, 0.75f},
        {0, 2.0f, 0.5f},  // below 1 frame counts as 1
        {4, 0.0f, 0.0f},
        {4, -8.0f, 0.0f},
        {4, std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {100, std::numeric_limits<float>::denorm_min(), 0.0f},  // would be infinite
        {4, std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnimationLength(Template(c.frames, c.fps)), c.length) << c.frames << " frames at " << c.fps;
    }
}

// ----------------------------------------------------------------------------
// All cells at once

TEST_F(CellEffectsTest, CellEffectPlaysOnEveryCellAndEndsOrRestartsOnTime) {
    struct Case {
        const char* name;
        int frames;
        float fps;
        float delay, time, pause, delta;
        std::vector<int> plays;  // frames on which every cell starts
        int end;                 // frame of -113, 0 for none within the run
    };
    // A delay of d starts the bot on frame d / delta (the first frame for 0).
    const Case cases[] = {
        {"one play after a delay", 4, 8.0f, 0.25f, 1.0f, 9.0f, 0.125f, {2}, 6},
        {"one play at once", 4, 8.0f, 0.0f, 2.0f, 0.0f, 0.125f, {1}, 5},
        {"looping every length + pause", 3, 4.0f, 0.5f, 0.0f, 0.25f, 0.25f, {2, 6, 10, 14}, 0},
        {"negative time loops", 2, 8.0f, 0.0f, -1.0f, 0.0f, 0.125f, {1, 3, 5, 7, 9, 11, 13, 15}, 0},
        {"no fps: one play of no length", 4, 0.0f, 0.375f, 1.0f, 0.0f, 0.125f, {3}, 4},
        {"no fps looping: the pause alone", 4, -2.0f, 0.0f, 0.0f, 0.5f, 0.25f, {1, 3, 5, 7, 9, 11, 13, 15}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board({"#.", ".#"});
        TakeStarted(board);
        gcBot_ElementsEffect_Cell bot(c.time, c.delay, c.pause, board.cells, Template(c.frames, c.fps));
        std::vector<int> plays;
        int end = 0;
        for (int frame = 1; frame <= 16 && end == 0; ++frame) {
            if (Update(bot, c.delta) == kEnded) end = frame;
            const auto started = TakeStarted(board);
            if (!started.empty()) {
                EXPECT_EQ(started.size(), board.cells.size()) << "frame " << frame;
                plays.push_back(frame);
            }
        }
        EXPECT_EQ(plays, c.plays);
        EXPECT_EQ(end, c.end);
    }
}

TEST_F(CellEffectsTest, CellEffectFinishStopsEveryCellThenCallsBack) {
    Board board({"##", "#."});
    const auto marked = board.Marked({"x-", "xx"});
    CallbackCount callback;
    gcBot_ElementsEffect_Cell bot(0.0f, 0.0f, 0.0f, marked, Template(4, 8.0f));
    bot.finishCallback = callback.Record();
    Update(bot, 0.125f);
    for (gcElement* cell : marked) EXPECT_TRUE(cell->effect.playing) << Name(cell);
    board.At(1, 0)->effect.playing = 1;  // not listed: left alone
    bot.OnMessage(KAV::BM_FINISH, 0, 0, 0, nullptr);
    for (gcElement* cell : marked) EXPECT_FALSE(cell->effect.playing) << Name(cell);
    EXPECT_TRUE(board.At(1, 0)->effect.playing);
    EXPECT_EQ(callback.calls, 1);
}

TEST_F(CellEffectsTest, CellEffectPlaysItsOwnCopyOfTheTemplate) {
    Board board({"#"});
    auto animation = Template(5, 10.0f);
    animation.reverese = 0;
    gcBot_ElementsEffect_Cell bot(1.0f, 0.0f, 0.0f, board.cells, animation);
    animation.SetFrameCount(2);  // the template changing later changes nothing
    Update(bot, 0.1f);
    EXPECT_EQ(board.At(0, 0)->effect.frameCount, 5);
    EXPECT_EQ(board.At(0, 0)->effect.currentFrame, 4);
    EXPECT_EQ(bot.length, 0.5f);
}

// ----------------------------------------------------------------------------
// Diagonal sweep

TEST_F(CellEffectsTest, SegmentCrossesACellDiagonalOnlyWhenBothCrossProperly) {
    struct Case {
        const char* name;
        KAV::KS_VECTOR2 p1, p2;
        bool crosses;
    };
    // The cell is (10, 20) to (14, 24); its diagonal runs from its top-left to its
    // bottom-right.
    const Case cases[] = {
        {"anti-diagonal through the middle", {10, 24}, {14, 20}, true},
        {"reversed segment", {14, 20}, {10, 24}, true},
        {"long cut", {0, 34}, {24, 10}, true},
        {"horizontal through the middle", {8, 22}, {16, 22}, true},
        {"ends on the diagonal", {12, 22}, {14, 20}, false},
        {"touches the top-left corner", {8, 22}, {12, 18}, false},
        {"through the bottom-right end", {12, 26}, {16, 22}, false},
        {"stops short of the diagonal", {10, 24}, {11.5f, 22.5f}, false},
        {"crosses its line beyond the end", {15, 27}, {19, 23}, false},
        {"along the diagonal", {9, 19}, {15, 25}, false},
        {"parallel beside it", {10, 21}, {14, 25}, false},
        {"a point", {12, 22}, {12, 22}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentCrossesDiagonal(c.p1, c.p2, 10, 20, 4, 4), c.crosses) << c.name;
    }
}

TEST_F(CellEffectsTest, LineWithoutTimeSweepsFiveSecondsFromCornerToCorner) {
    Board board({"###", "###", "###"});
    Place(board, 10, 10);
    CallbackCount callback;
    gcBot_ElementsEffect_Line bot(board.cells, nullptr, 0.0f, 0.0f);
    bot.finishCallback = callback.Record();
    EXPECT_EQ(bot.sweepTime, 5.0f);
    // First centre (5, 5), last (25, 25): span 20.
    EXPECT_EQ(bot.p1.x, -15.0f);
    EXPECT_EQ(bot.p1.y, 25.0f);
    EXPECT_EQ(bot.p2.x, 25.0f);
    EXPECT_EQ(bot.p2.y, -15.0f);
    // The movers start on the first update and move on the 20 after it, before the
    // bot's own update of each frame.
    int end = 0;
    for (int frame = 1; frame <= 40 && end == 0; ++frame)
        if (Update(bot, 0.25f) == kEnded) end = frame;
    EXPECT_EQ(end, 21);
    EXPECT_EQ(bot.p1.x, 5.0f);
    EXPECT_EQ(bot.p1.y, 45.0f);
    EXPECT_EQ(bot.p2.x, 45.0f);
    EXPECT_EQ(bot.p2.y, 5.0f);
    EXPECT_EQ(callback.calls, 1);
}

TEST_F(CellEffectsTest, LineSweepPlaysEachCellOnceInDiagonalOrder) {
    Board board({"####", "####", "####", "####"});
    Place(board, 8, 8);
    TakeStarted(board);
    const auto animation = Template(2, 4.0f);
    gcBot_ElementsEffect_Line bot(board.cells, &animation, 2.0f, 0.0f);
    std::map<gcElement*, int> plays;
    std::vector<int> firstFrame(board.cells.size(), 0);
    int end = 0;
    for (int frame = 1; frame <= 80 && end == 0; ++frame) {
        if (Update(bot, 0.0625f) == kEnded) end = frame;
        for (gcElement* cell : TakeStarted(board)) {
            if (plays[cell]++ == 0) firstFrame[cell->column + cell->row * 4] = frame;
        }
    }
    EXPECT_EQ(end, 1 + 32);
    for (gcElement* cell : board.cells) EXPECT_EQ(plays[cell], 1) << Name(cell);
    EXPECT_TRUE(bot.remaining.empty());
    // The line x + y = c runs from c = 8 to 56 in 32 steps of 1.5 and crosses the cells
    // of anti-diagonal d (column + row) while 8d < c < 8d + 16; tested from frame 2 on,
    // before the last step. c = 32 on frame 17 only touches diagonal 4.
    const int firstByDiagonal[] = {2, 2, 7, 12, 18, 23, 28};
    for (gcElement* cell : board.cells) {
        EXPECT_EQ(firstFrame[cell->column + cell->row * 4], firstByDiagonal[cell->column + cell->row]) << Name(cell);
    }
}

// The sweep spans the listed cells' bounding box whatever order the list is in: a row
// selected right to left, a column bottom to top, cells in the order they opened.
TEST_F(CellEffectsTest, LineCornersComeFromTheBoundingBoxInEveryListOrder) {
    Board board({"####", "####", "####", "####"});
    Place(board, 8, 8);
    const auto animation = Template(2, 4.0f);
    const auto cells = [&](std::vector<std::pair<int, int>> places) {
        std::vector<gcElement*> list;
        for (auto [c, r] : places) list.push_back(board.At(c, r));
        return list;
    };
    struct Case {
        const char* what;
        std::vector<gcElement*> cells;
        KAV::KS_VECTOR2 p1, p2;  // where the sweep starts
    } cases[] = {
        // Centres 4, 12, 20, 28 along a line of 8 px cells.
        {"row left to right", cells({{0, 1}, {1, 1}, {2, 1}, {3, 1}}), {-20, 36}, {28, -12}},
        {"row right to left", cells({{3, 1}, {2, 1}, {1, 1}, {0, 1}}), {-20, 36}, {28, -12}},
        {"column top to bottom", cells({{2, 0}, {2, 1}, {2, 2}, {2, 3}}), {-4, 28}, {44, -20}},
        {"column bottom to top", cells({{2, 3}, {2, 2}, {2, 1}, {2, 0}}), {-4, 28}, {44, -20}},
        {"opening order", cells({{1, 2}, {3, 0}, {0, 3}, {2, 1}}), {-20, 28}, {28, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TakeStarted(board);
        gcBot_ElementsEffect_Line bot(c.cells, &animation, 1.0f, 0.0f);
        EXPECT_EQ(bot.p1.x, c.p1.x);
        EXPECT_EQ(bot.p1.y, c.p1.y);
        EXPECT_EQ(bot.p2.x, c.p2.x);
        EXPECT_EQ(bot.p2.y, c.p2.y);
        std::map<gcElement*, int> plays;
        for (int frame = 0; frame < 40 && Update(bot, 0.0625f) != kEnded; ++frame)
            for (gcElement* cell : TakeStarted(board)) ++plays[cell];
        for (gcElement* cell : c.cells) EXPECT_EQ(plays[cell], 1) << Name(cell);
        EXPECT_TRUE(bot.remaining.empty());
    }
}

TEST_F(CellEffectsTest, LineMoversAdvanceWhileTheDelayCounts) {
    Board board({"##", "##"});
    Place(board, 10, 10);
    gcBot_ElementsEffect_Line bot(board.cells, nullptr, 1.0f, 2.0f);
    // span 10: P1 goes from (-5, 15) to (5, 25) over 1 s, starting on the second update.
    Update(bot, 0.25f);
    EXPECT_EQ(bot.p1.x, -5.0f);
    Update(bot, 0.25f);
    EXPECT_EQ(bot.p1.x, -2.5f);
    EXPECT_EQ(bot.p1.y, 17.5f);
    EXPECT_EQ(bot.p2.x, 17.5f);
    EXPECT_EQ(bot.p2.y, -2.5f);
    EXPECT_FALSE(bot.IsRunning());
    EXPECT_EQ(bot.remaining.size(), 4u);  // nothing is tested before the start
}

TEST_F(CellEffectsTest, LineWhoseSweepEndsDuringTheDelayEndsWhenItStarts) {
    Board board({"##", "##"});
    Place(board, 10, 10);
    gcBot_ElementsEffect_Line bot(board.cells, nullptr, 0.5f, 1.0f);
    int end = 0;
    for (int frame = 1; frame <= 20 && end == 0; ++frame)
        if (Update(bot, 0.25f) == kEnded) end = frame;
    EXPECT_EQ(end, 5);  // started on frame 4, the movers long gone
    EXPECT_EQ(bot.remaining.size(), 4u);
}

TEST_F(CellEffectsTest, LineOverNoCellsEndsWhenItsSweepEnds) {
    CallbackCount callback;
    gcBot_ElementsEffect_Line bot({}, nullptr, 1.0f, 0.0f);
    bot.finishCallback = callback.Record();
    EXPECT_EQ(bot.p1.x, 0.0f);
    EXPECT_EQ(bot.p2.y, 0.0f);
    int end = 0;
    for (int frame = 1; frame <= 20 && end == 0; ++frame)
        if (Update(bot, 0.25f) == kEnded) end = frame;
    EXPECT_EQ(end, 5);
    EXPECT_EQ(callback.calls, 1);
}

// ----------------------------------------------------------------------------
// Random order

TEST_F(CellEffectsTest, RandomPlaysOneCellPerFrameAndReshufflesWhileTimeLasts) {
    Board board({"#.#", ".#."});
    TakeStarted(board);
    const auto animation = Template(2, 4.0f);
    const uint32_t randomState = KAV::gRandomState;
    gcBot_ElementsEffect_Random bot(1.0f, 0.0f, 0.1f, board.cells, &animation);
    // Frames of 0.125 s: one cell each from the second frame; passes of six cells end
    // at 0.75 s (keep going) and 1.5 s (beyond 1: end).
    std::vector<std::set<gcElement*>> passes(1);
    int end = 0;
    for (int frame = 1; frame <= 30 && end == 0; ++frame) {
        if (Update(bot, 0.125f) == kEnded) end = frame;
        const auto started = TakeStarted(board);
        if (frame == 1) {
            EXPECT_TRUE(started.empty());
            continue;
        }
        ASSERT_EQ(started.size(), 1u) << "frame " << frame;
        EXPECT_TRUE(passes.back().insert(started[0]).second) << "played twice in one pass: " << Name(started[0]);
        if (passes.back().size() == board.cells.size() && end == 0) passes.emplace_back();
    }
    EXPECT_EQ(end, 13);
    ASSERT_EQ(passes.size(), 2u);
    for (const auto& pass : passes) EXPECT_EQ(pass.size(), board.cells.size());
    EXPECT_EQ(bot.elapsed, 1.5f);
    EXPECT_EQ(KAV::gRandomState, randomState);
}

TEST_F(CellEffectsTest, RandomWaitsItsIntervalAcrossFrames) {
    Board board({"##"});
    TakeStarted(board);
    const auto animation = Template(2, 4.0f);
    gcBot_ElementsEffect_Random bot(0.0f, 0.0f, 0.5f, board.cells, &animation);
    std::vector<int> playFrames;
    for (int frame = 1; frame <= 12; ++frame) {
        EXPECT_EQ(Update(bot, 0.125f), 0);
        if (!TakeStarted(board).empty()) playFrames.push_back(frame);
    }
    EXPECT_EQ(playFrames, (std::vector<int>{5, 9}));  // looping: never ends by itself
}

TEST_F(CellEffectsTest, RandomOverNoCellsEndsOnceItsTimeHasPassed) {
    gcBot_ElementsEffect_Random bot(0.5f, 0.0f, 0.25f, {}, nullptr);
    int end = 0;
    for (int frame = 1; frame <= 20 && end == 0; ++frame)
        if (Update(bot, 0.25f) == kEnded) end = frame;
    EXPECT_EQ(end, 4);  // elapsed 0.75 on its third running frame
}

TEST_F(CellEffectsTest, RandomKeepsItsOwnCellsWhenTheGivenListGoes) {
    Board board({"##", "##"});
    const auto animation = Template(2, 4.0f);
    CallbackCount callback;
    auto* source = new std::vector<gcElement*>(board.cells);
    gcBot_ElementsEffect_Random bot(0.0f, 0.0f, 0.1f, *source, &animation);
    bot.finishCallback = callback.Record();
    delete source;  // as a list made on the fly for the "cell" filter
    for (int frame = 0; frame < 4; ++frame) Update(bot, 0.125f);
    bot.OnMessage(KAV::BM_FINISH, 0, 0, 0, nullptr);
    EXPECT_FALSE(AnyPlaying(board));
    EXPECT_EQ(callback.calls, 1);
}

TEST_F(CellEffectsTest, RandomShufflesAreNotAlwaysTheListOrder) {
    Board board({"########"});
    const auto animation = Template(2, 4.0f);
    const uint32_t randomState = KAV::gRandomState;
    std::set<std::string> orders;
    for (int run = 0; run < 8; ++run) {
        gcBot_ElementsEffect_Random bot(0.0f, 0.0f, 0.0f, board.cells, &animation);
        orders.insert(Names(bot.pending));
    }
    EXPECT_GT(orders.size(), 1u);  // 8 equal orders of 8 cells: 1 in 40320^7
    EXPECT_EQ(KAV::gRandomState, randomState);
}

}  // namespace
