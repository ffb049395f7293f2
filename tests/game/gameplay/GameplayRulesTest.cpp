// The level scene's rules: moves made by real presses on the board (and by puzzle moves)
// count money, errors and hints, refill hints by progress, and end the level won or lost
// once; level starts, input, pause, commands and music ducking.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/objects/MessageIds.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Input.h"
#include "engine/sound/SoundLibrary.h"
#include "support/RenderFixture.h"

using namespace gameplay_test;

namespace {

constexpr Uint8 kFill = SDL_BUTTON_LEFT;    // the fill tool while the switch is on fill
constexpr Uint8 kCross = SDL_BUTTON_RIGHT;

// One drag along the top row. Equal from and to make it a press and release on a single cell.
struct Move {
    int from, to;  // columns of row 0
    Uint8 button;
};

int Count(const std::vector<int>& ids, int id) { return int(std::count(ids.begin(), ids.end(), id)); }

TEST(GameplayTools, HeldButtonsChooseTheToolOfTheButtonHeldLongerAndTheLeftToolWithNeitherHeld) {
    struct Row {
        int8_t left, right;
        bool rightTool;
    };
    // The rows fit one rule: the right tool is chosen when right is above 0 and at least as large
    // as left. So 5 against 5 gives the right tool, while 0 against 0 and 3 against -1 give the
    // left one. Negative values count as not held.
    const Row rows[] = {
        {0, 0, false},   {0, -1, false},  {0, 1, true},   {0, 40, true},  {-1, 0, false},
        {-1, -1, false},  {-1, 7, true},   {3, -1, false}, {3, 0, false},  {9, 4, false},
        {4, 9, true},    {5, 5, true},    {125, 125, true},
    };
    // The switch swaps the types of the two sides, so the same rows must hold both ways round.
    for (bool fill : {true, false}) {
        const GEElement::Type leftTool = fill ? GEElement::FILL : GEElement::CROSS;
        const GEElement::Type rightTool = fill ? GEElement::CROSS : GEElement::FILL;
        for (const Row& row : rows) {
            EXPECT_EQ(gcGameplay::ToolForHeldButtons(row.left, row.right, fill), row.rightTool ? rightTool : leftTool)
                << "L " << int(row.left) << " R " << int(row.right) << " fill " << fill;
        }
    }
}

class GameplayRules : public SceneTest {};

TEST_F(GameplayRules, MouseButtonsGiveTheToolsOfTheSwitchLeftAndRight) {
    ASSERT_TRUE(Start("pack1.01"));
    const int buttons[] = {1, 2, 4, 0};
    for (bool fill : {true, false}) {
        scene->ExecuteCommandString(std::string("control::check_mode::tool::") + (fill ? "true" : "false"));
        ASSERT_EQ(scene->IsFillMode(), fill);
        const GEElement::Type leftTool = fill ? GEElement::FILL : GEElement::CROSS;
        const GEElement::Type rightTool = fill ? GEElement::CROSS : GEElement::FILL;
        // Only the values 1 and 2 follow the switch. 4 and 0 give FILL in both of its positions.
        const GEElement::Type expected[] = {leftTool, rightTool, GEElement::FILL, GEElement::FILL};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(scene->ToolTypeFromMouseButton(buttons[i]), expected[i]) << buttons[i];
    }
    // With the cross tool on the left button a real press crosses a painted cell: wrong.
    Tap(0, 0, kFill);
    EXPECT_EQ(scene->Result().errors, 1);
    // The loop left the switch on cross, so the right button now fills. Cell 1 is painted, which
    // makes this move right: errors stay at 1, and money reaches 2 because the wrongly crossed
    // painted cell had paid as well.
    Tap(1, 0, kCross);
    EXPECT_EQ(scene->Result().errors, 1);
    EXPECT_EQ(scene->Result().money, 2);
}

TEST_F(GameplayRules, MovesCountMoneyErrorsHintsAndEndTheLevelOnce) {
    struct Row {
        const char* name;
        const char* level;
        std::vector<Move> moves;
        int errors, money, hints;
        bool ended, won;
        const char* opened;  // cells of row 0 opened afterwards
    };
    // The board is one row of five cells: 0 to 2 are painted, 3 and 4 are empty. A pack level
    // starts with 2 hints and the tutorial with 1. A painted cell opened with the right tool can
    // bring a hint, up to 4, while one opened with the wrong tool brings none. In the row that
    // reaches the limit, cells 0 and 1 lift the hints from 2 to 4, cells 3 and 4 cost two errors,
    // and the cross on cell 2 is both the third error and the last painted cell. The level is then
    // lost: the error limit goes before completion.
    const Row rows[] = {
        {"a right painted cell", "pack1.01", {{0, 0, kFill}}, 0, 1, 3, false, false, "x----"},
        {"an empty cell", "pack1.01", {{3, 3, kCross}}, 0, 0, 2, false, false, "---x-"},
        {"a wrong painted cell", "pack1.01", {{0, 0, kCross}}, 1, 1, 2, false, false, "x----"},
        {"a wrong painted cell in a tutorial", "tutorial1.01", {{0, 0, kCross}}, 0, 0, 1, false, false, "x----"},
        {"a wrong empty cell", "pack1.01", {{4, 4, kFill}}, 1, 0, 2, false, false, "----x"},
        {"two wrong cells in one move", "pack1.01", {{3, 4, kFill}}, 2, 0, 2, false, false, "---xx"},
        {"a wrong move reaching the limit while completing", "pack1.01",
         {{0, 1, kFill}, {3, 4, kFill}, {2, 2, kCross}}, 3, 3, 4, true, false, "xxxxx"},
        {"a wrong move completing under the limit", "pack1.01", {{0, 1, kFill}, {2, 2, kCross}}, 1, 3, 4, true, true,
         "xxx--"},
        {"a wrong move completing in a tutorial", "tutorial1.01", {{0, 1, kFill}, {2, 2, kCross}}, 0, 2, 3, false,
         false, "xxx--"},
        {"a right move completing", "pack1.01", {{0, 2, kFill}}, 0, 3, 4, true, true, "xxx--"},
        {"a move after the end", "pack1.01", {{0, 2, kFill}, {3, 4, kCross}}, 0, 3, 4, true, true, "xxx--"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new scene for each row keeps the money, errors and ended state of one row out of the
        // next.
        MakeScene();
        heard.clear();
        ASSERT_TRUE(Start(row.level));
        // In the tutorial a wrong painted cell opens but costs no error and pays no coin, and
        // completing the picture with one does not end the level. That is why cells 0 and 1 right
        // and cell 2 wrong leave the money at 2.
        for (const Move& move : row.moves) Drag(move.from, 0, move.to, 0, move.button);
        const gcLevelResult& result = scene->Result();
        EXPECT_EQ(result.errors, row.errors);
        EXPECT_EQ(result.money, row.money);
        EXPECT_EQ(scene->ambient.money, row.money);
        EXPECT_EQ(result.hints, row.hints);
        EXPECT_EQ(scene->IsEnded(), row.ended);
        // The message must come exactly once. The row with a move after the end also shows that
        // cell 3 stays closed, since the finished level has locked its input.
        EXPECT_EQ(Count(heard, KAV::MSG_LEVEL_ENDED), row.ended ? 1 : 0);
        EXPECT_EQ(scene->IsInputLocked(), row.ended);
        if (row.ended) {
            EXPECT_EQ(scene->won, row.won);
        }
        std::string opened;
        for (gcElement* cell : scene->process.List(gcProcess::ALL)) opened += cell->opened ? 'x' : '-';
        EXPECT_EQ(opened, row.opened);
        // Outside tutorials the error panel keeps its own count of the same cells.
        if (!scene->IsTutorial()) {
            EXPECT_EQ(scene->ambient.errorPanel.count, row.errors);
        }
    }
}

TEST_F(GameplayRules, UndoTakesBackWhatEachCellPaidAndErrorsNeverGoBelowZero) {
    ASSERT_TRUE(Start("pack1.01"));
    Drag(0, 0, 1, 0, kFill);
    EXPECT_EQ(scene->Result().money, 2);
    EXPECT_EQ(MoneyShown(), 2);
    // One undo takes back the whole drag, both cells and both coins. The result, the surroundings
    // and the shown label each hold the amount, so all three are checked.
    scene->ExecuteCommandString("process::undo");
    EXPECT_EQ(scene->Result().money, 0);
    EXPECT_EQ(scene->ambient.money, 0);
    EXPECT_EQ(MoneyShown(), 0);
    EXPECT_FLOAT_EQ(scene->Progress(), 0.0f);

    // A wrong painted cell paid too: its undo takes the coin and the error back.
    Drag(0, 0, 0, 0, kCross);
    EXPECT_EQ(scene->Result().money, 1);
    EXPECT_EQ(scene->Result().errors, 1);
    scene->ExecuteCommandString("process::undo");
    EXPECT_EQ(scene->Result().money, 0);
    EXPECT_EQ(scene->Result().errors, 0);

    // Errors reset to 0 meanwhile (as a second chance does): the undo leaves them at 0.
    Drag(4, 0, 4, 0, kFill);
    EXPECT_EQ(scene->Result().errors, 1);
    // The error of the move is still there to be undone, so a plain subtraction would give -1
    // here.
    scene->result.errors = 0;
    scene->ExecuteCommandString("process::undo");
    EXPECT_EQ(scene->Result().errors, 0);
    EXPECT_EQ(MoneyShown(), 0);
}

TEST_F(GameplayRules, OpenedCellsShowTheirRevealsAndTheMoneyLabelCountsThem) {
    ASSERT_TRUE(Start("pack1.01"));
    Tap(0, 0, kFill);
    Tap(3, 0, kCross);
    Tap(4, 0, kFill);
    MoveTo(5, 5);  // no row or column highlighted
    DrawFrame();
    scene->Draw();
    const uint32_t painted = 0xFF00FF00, empty = 0xFFFF0000;
    // The colour depends on what the cell is, not on the tool used: cell 4 was filled wrongly and
    // still shows as empty.
    const std::pair<int, uint32_t> shown[] = {{0, painted}, {3, empty}, {4, empty}};
    for (const auto& [column, color] : shown) {
        const KAV::KS_POINT centre = CellCentre(column, 0);
        EXPECT_TRUE(KAV::test::ColorNear(Pixel(centre.x, centre.y), color, 8)) << column;
    }
    // A closed cell shows the block behind it.
    const KAV::KS_POINT closed = CellCentre(1, 0);
    EXPECT_TRUE(KAV::test::ColorNear(Pixel(closed.x, closed.y), 0xFF202020, 8));
    EndFrame();
    // Three cells are open, but only cell 0 is painted and paid a coin.
    EXPECT_EQ(MoneyShown(), 1);
}

TEST_F(GameplayRules, HintsRefillAtEachProgressStepWhileFewerThanTheMaximumAndOnlyWhenCounted) {
    struct Row {
        const char* name;
        int maxHints;  // 0: the settings' 4
        int hintStart;
        const char* inapp;
        std::vector<int> refilledAt;  // cells opened when a hint came
        int hints, refills;
    };
    // The numbers fit steps of 1 / (maximum + 1) of the 20 cells, with a hint once a step is
    // passed. A maximum of 4 gives steps of 4 cells, so hints come at 5, 9, 13 and 17. A maximum
    // of 3 gives steps of 5 cells, so they come at 6, 11 and 16. A player who starts with 3 of 4
    // is full after the first refill, and the later steps add nothing.
    const Row rows[] = {
        {"max 4", 0, 0, "", {5, 9, 13, 17}, 4, 4},
        {"max 4 holding 3", 0, 3, "", {5}, 4, 1},
        {"max 3", 3, 0, "", {6, 11, 16}, 3, 3},
        {"not counted", 0, 2, "inapp.xml", {}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        record.inapp = row.inapp;
        ApplyServices();
        MakeScene();
        // The level start reads the player's hints, so the count has to be set before it. In the
        // row that is not counted, the result shows 0 although the player holds 2.
        player.items["hint_start"] = row.hintStart;
        ASSERT_TRUE(Start("pack1.02"));
        // This changes the settings of the running level, so it follows the start.
        if (row.maxHints > 0) scene->ExecuteCommandString("max_hint::" + std::to_string(row.maxHints));
        std::vector<int> refilledAt;
        int hints = scene->Result().hints;
        for (int k = 1; k <= 20; ++k) {
            // The cell opens at the second update after the move.
            ASSERT_TRUE(scene->process.OpenCell(KAV::KS_POINT{k - 1, 0}));
            Frame(2);
            if (scene->Result().hints != hints) refilledAt.push_back(k);
            hints = scene->Result().hints;
        }
        EXPECT_EQ(refilledAt, row.refilledAt);
        EXPECT_EQ(scene->Result().hints, row.hints);
        EXPECT_EQ(scene->Result().refills, row.refills);
    }
}

TEST_F(GameplayRules, BoughtHintRefillsAddFourOnlyWhenCountedAndEveryPurchaseIsPostedAsText) {
    // A listener local to this test that keeps the text of each purchase. It stays on the bus
    // through both passes, so its list covers two scenes.
    struct TextEar : KAV::gListener {
        std::vector<std::string> texts;
    } ear;
    ear.AddHandler(KAV::MSG_COMMAND_TEXT, &ear,
                   +[](void* e, std::string text) { static_cast<TextEar*>(e)->texts.push_back(text); });
    bus.AddListener(&ear);
    for (const auto& [inapp, added] : {std::pair<const char*, int>{"", 4}, {"inapp.xml", 0}}) {
        SCOPED_TRACE(inapp);
        record.inapp = inapp;
        ApplyServices();
        MakeScene();
        ASSERT_TRUE(Start("pack1.01"));
        const int before = scene->Result().hints;
        scene->ExecuteCommandString("buy::refill_hint");
        // A purchase may go past the maximum that stops the refills by progress: the 2 hints at
        // the start become 6, although the settings allow 4.
        EXPECT_EQ(scene->Result().hints, before + added);
        scene->ExecuteCommandString("buy::something_else::extra");
        EXPECT_EQ(scene->Result().hints, before + added);
    }
    // Each pass adds two texts. They are posted whether or not hints are counted and whether or
    // not the item is known, and the word after the item name is left out.
    EXPECT_EQ(ear.texts, (std::vector<std::string>{"refill_hint", "something_else", "refill_hint", "something_else"}));

    // "error" takes the player's count again as the limit.
    player.items["error"] = 7;
    scene->ExecuteCommandString("buy::error");
    // Changing the player's items alone is not enough for a level that is already running. The
    // command carries the new limit both to the running settings and to the error panel.
    EXPECT_EQ(scene->runningSettings.maxErrors, 7);
    EXPECT_EQ(scene->ambient.errorPanel.limit, 7);
}

TEST_F(GameplayRules, LevelStartsTakeThePlayersCountsAndLiftTheTutorialBlockOnTheirMessage) {
    struct Row {
        const char* level;
        const char* inapp;
        int hints;
    };
    const Row rows[] = {
        {"pack1.01", "", 2},
        {"tutorial1.01", "", 1},
        {"pack1.01", "inapp.xml", 0},
        {"tutorial1.01", "inapp.xml", 0},
    };
    // Set once for all the rows: the error limit comes from the player in packs and tutorials
    // alike, whether or not hints are counted.
    player.items["error"] = 5;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.level) + " " + row.inapp);
        record.inapp = row.inapp;
        ApplyServices();
        MakeScene();
        heard.clear();
        ASSERT_TRUE(Start(row.level));
        EXPECT_TRUE(scene->IsRunning());
        EXPECT_EQ(scene->Result().hints, row.hints);
        EXPECT_EQ(scene->runningSettings.maxErrors, 5);
        EXPECT_EQ(scene->settings.maxErrors, 5);
        EXPECT_EQ(scene->ambient.errorPanel.limit, 5);
        EXPECT_EQ(Count(heard, KAV::MSG_LEVEL_STARTED), 1);
        // No cell may still be blocked when Start returns, in a tutorial as in a pack, or the
        // first press of a test would meet a blocked cell.
        for (gcElement* cell : scene->process.List(gcProcess::ALL)) EXPECT_FALSE(cell->blocked);
    }
}

TEST_F(GameplayRules, EachStartCountsAPlayAndASecondStartClosesTheFirst) {
    ASSERT_TRUE(Start("pack1.01"));
    const KAV::KCLevel* level = packs.currentPack->currentLevel;
    EXPECT_EQ(level->GetProperty("play_count").GetInt(), 1);
    Drag(0, 0, 0, 0, kCross);
    EXPECT_EQ(scene->Result().errors, 1);
    // The first level is still running with one error. The second start must drop all of its
    // state: were its cells kept, the list below would hold 10 instead of 5.
    ASSERT_TRUE(Start("pack1.01"));
    EXPECT_EQ(level->GetProperty("play_count").GetInt(), 2);
    EXPECT_EQ(scene->Result().errors, 0);
    EXPECT_EQ(scene->Result().money, 0);
    EXPECT_EQ(scene->Result().hints, 2);
    EXPECT_EQ(scene->ambient.errorPanel.count, 0);
    EXPECT_EQ(scene->process.List(gcProcess::ALL).size(), 5u);
    EXPECT_TRUE(scene->process.List(gcProcess::OPENED).empty());
    // A restart counts as a play of its own, just as a new start does.
    scene->ExecuteCommandString("restart");
    EXPECT_EQ(level->GetProperty("play_count").GetInt(), 3);
    EXPECT_TRUE(scene->IsRunning());
}

TEST_F(GameplayRules, FailedStartsLeaveTheSceneIdleWithAnEmptyPuzzle) {
    // No player.
    havePlayer = false;
    EXPECT_FALSE(Start("pack1.01"));
    EXPECT_FALSE(scene->IsRunning());
    havePlayer = true;

    // No such level file.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(scene->StartLevel("pack1 77.xml"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("pack1 77.xml"), std::string::npos) << said;
    // The failure is reported once, on a single line that names the file.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(scene->IsRunning());
    EXPECT_EQ(scene->LevelName(), "");

    // Surroundings that fail after the cells loaded.
    record.resources["ambient"] = "settings.xml";
    ApplyServices();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Start("pack1.02"));
    // The capture only keeps the expected complaint out of the test output. Its wording is not
    // checked.
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(scene->IsRunning());
    EXPECT_EQ(scene->LevelName(), "");
    // By now the cells of pack1.02 had been loaded and must be gone again. Left behind, they would
    // be added to the 5 cells of the next level.
    EXPECT_TRUE(scene->process.List(gcProcess::ALL).empty());

    // The next good level has exactly its own cells.
    record.resources["ambient"] = "ambient.xml";
    ApplyServices();
    ASSERT_TRUE(Start("pack1.01"));
    EXPECT_EQ(scene->process.List(gcProcess::ALL).size(), 5u);
    EXPECT_TRUE(scene->CloseLevel());
    // With no level left to close, the second call reports false.
    EXPECT_FALSE(scene->CloseLevel());
}

TEST_F(GameplayRules, BothButtonsHeldAndAPressResetTheSelectionAndTheReleasesMakeNoMove) {
    ASSERT_TRUE(Start("pack1.01"));
    const KAV::KS_POINT first = CellCentre(0, 0);
    const KAV::KS_POINT second = CellCentre(1, 0);
    MoveTo(first.x, first.y);
    PressButton(kFill);
    EXPECT_EQ(lastDown, 0);
    MoveTo(second.x, second.y);
    ASSERT_EQ(scene->process.List(gcProcess::SELECTED).size(), 2u);
    PressButton(kCross);
    // The second press answers -109 because it found a selection of two cells to reset. The same
    // pair of presses at 5,5, where no selection starts, answers 0 further down.
    EXPECT_EQ(lastDown, -109);
    EXPECT_FALSE(scene->process.selecting);
    EXPECT_TRUE(scene->process.List(gcProcess::SELECTED).empty());
    ReleaseButton(kCross);
    ReleaseButton(kFill);
    // A cell opens at the second update after its move, so four frames are enough for an unwanted
    // move to show.
    Frame(4);
    EXPECT_TRUE(scene->process.List(gcProcess::OPENED).empty());
    EXPECT_EQ(scene->Result().errors, 0);

    // Both held with no selection to reset: the press goes on.
    MoveTo(5, 5);
    PressButton(kFill);
    PressButton(kCross);
    EXPECT_EQ(lastDown, 0);
    ReleaseButton(kCross);
    ReleaseButton(kFill);
}

TEST_F(GameplayRules, PressesWhilePausedOrLockedDoNothingAndLockedMovesStillExtendTheSelection) {
    ASSERT_TRUE(Start("pack1.01"));
    scene->Pause();
    Tap(0, 0);
    EXPECT_FALSE(scene->process.selecting);
    EXPECT_TRUE(scene->process.List(gcProcess::OPENED).empty());
    scene->Resume();

    const KAV::KS_POINT first = CellCentre(0, 0);
    const KAV::KS_POINT third = CellCentre(2, 0);
    // The flag is set directly, so the level is locked without having ended and UnlockInput can
    // lift the lock again.
    scene->inputLocked = true;
    MoveTo(first.x, first.y);
    PressButton(kFill);
    EXPECT_FALSE(scene->process.selecting);
    ReleaseButton(kFill);
    scene->UnlockInput();
    EXPECT_FALSE(scene->IsInputLocked());

    // The pointer still rests on cell 0, so this press starts a selection there.
    PressButton(kFill);
    ASSERT_TRUE(scene->process.selecting);
    // Locking in the middle of a drag leaves the selection alive. Motion still extends it to cells
    // 0 to 2, but the release makes no move and no cell opens.
    scene->inputLocked = true;
    MoveTo(third.x, third.y);
    EXPECT_EQ(scene->process.List(gcProcess::SELECTED).size(), 3u);
    ReleaseButton(kFill);
    Frame(4);
    EXPECT_TRUE(scene->process.List(gcProcess::OPENED).empty());
}

TEST_F(GameplayRules, AnEndedLevelKeepsItsInputLocked) {
    ASSERT_TRUE(Start("pack1.01"));
    Drag(0, 0, 2, 0, kFill);
    ASSERT_TRUE(scene->IsEnded());
    // On an ended level this call has no effect. Only a new start lifts the lock.
    scene->UnlockInput();
    EXPECT_TRUE(scene->IsInputLocked());
    // A second ending is refused with 0 and cannot turn the win into a loss.
    EXPECT_EQ(scene->EndLevel(false), 0);
    EXPECT_TRUE(scene->won);
    // The next start clears both.
    ASSERT_TRUE(Start("pack1.01"));
    EXPECT_FALSE(scene->IsEnded());
    EXPECT_FALSE(scene->IsInputLocked());
}

TEST_F(GameplayRules, CursorMessagesFollowTheBoardsEdgesBothWays) {
    ASSERT_TRUE(Start("pack1.01"));
    heard.clear();
    const gcBoardLayout& b = scene->layout;
    const int left = int(b.originX), top = int(b.originY);
    // The far edges belong to the board: left + width is still on it and one pixel further is off.
    // The same holds for top + height.
    const int right = left + b.width, bottom = top + b.height;
    const std::pair<KAV::KS_POINT, bool> path[] = {
        {{left, top}, true},        {{left - 1, top}, false},   {{right, bottom}, true},
        {{right + 1, bottom}, false}, {{right, bottom + 1}, false}, {{left + 3, top + 3}, true},
    };
    // A message is due only when the pointer crosses an edge. The six points give five messages,
    // because the two outside points in a row are a single departure. The count starts from a
    // pointer that is off the board.
    std::vector<int> expected;
    bool on = false;
    for (const auto& [point, inside] : path) {
        MoveTo(point.x, point.y);
        if (inside != on) expected.push_back(inside ? KAV::MSG_CURSOR_ON_BOARD : KAV::MSG_CURSOR_OFF_BOARD);
        on = inside;
        EXPECT_EQ(scene->cursorOnBoard, inside) << point.x << "," << point.y;
    }
    EXPECT_EQ(heard, expected);
}

TEST_F(GameplayRules, PauseAndResumeReachListenersAtTheNextFlushAndTimeGrowsOnlyWhileRunning) {
    // No level has started yet, so these frames must not add to the time.
    Frame(6);
    EXPECT_EQ(scene->Result().time, 0.0f);
    scene->ExecuteCommandString("pause");
    EXPECT_FALSE(scene->IsPaused());  // idle: no pause

    ASSERT_TRUE(Start("pack1.01"));
    Frame(6);
    const float played = scene->Result().time;
    EXPECT_NEAR(played, 6 * kFrameDelta, 1e-5f);
    heard.clear();
    // Words after the command name are ignored.
    scene->ExecuteCommandString("pause::extra::words");
    EXPECT_TRUE(scene->IsPaused());
    // The scene is paused at once, but its message waits in the bus until the flush.
    EXPECT_EQ(Count(heard, KAV::MSG_GAMEPLAY_PAUSED), 0);
    // Pausing again returns 0 and queues nothing, which the single message after the flush
    // confirms.
    EXPECT_EQ(scene->Pause(), 0);
    bus.Flush();
    EXPECT_EQ(heard, std::vector<int>{KAV::MSG_GAMEPLAY_PAUSED});
    Frame(6);
    EXPECT_EQ(scene->Result().time, played);
    scene->ExecuteCommandString("resume");
    EXPECT_FALSE(scene->IsPaused());
    bus.Flush();
    EXPECT_EQ(heard, (std::vector<int>{KAV::MSG_GAMEPLAY_PAUSED, KAV::MSG_GAMEPLAY_RESUMED}));
    Frame(6);
    EXPECT_GT(scene->Result().time, played);
    // The scene is already running, so this must not announce a second resume.
    scene->ExecuteCommandString("resume");
    bus.Flush();
    EXPECT_EQ(Count(heard, KAV::MSG_GAMEPLAY_RESUMED), 1);
}

TEST_F(GameplayRules, AddMoneyPaysOnTheFirstPlayOnlyAndReadsWholeNumbers) {
    const auto money = [this] { return player.statistic.Get("money").GetInt(); };
    ASSERT_TRUE(Start("pack1.01"));
    const int before = money();
    // Text that is no number, a negative number and a missing number each add nothing, so the
    // command cannot take money away. Only the first word after the name is read: 2::x adds 2.
    const std::pair<const char*, int> rows[] = {
        {"add_money::5", 5}, {"add_money::abc", 0}, {"add_money::-3", 0}, {"add_money", 0}, {"add_money::2::x", 2}};
    int expected = before;
    for (const auto& [command, added] : rows) {
        scene->ExecuteCommandString(command);
        expected += added;
        EXPECT_EQ(money(), expected) << command;
    }
    ASSERT_TRUE(Start("pack1.01"));  // play_count 2
    // The same command paid 5 on the first play. On the second one the player's money must stay as
    // it was.
    scene->ExecuteCommandString("add_money::5");
    EXPECT_EQ(money(), expected);
}

TEST_F(GameplayRules, UnknownCommandsAndBadNumbersChangeNothing) {
    ASSERT_TRUE(Start("pack1.01"));
    const uint32_t maxHints = scene->runningSettings.maxHints;
    // Command names are case sensitive, so PAUSE is unknown. A command that lacks its argument,
    // such as max_hint alone, leaves the settings as they are.
    for (const char* command : {"", "::", "nothing", "PAUSE", "max_hint", "tutorial", "tutorial::other", "buy"})
        scene->ExecuteCommandString(command);
    EXPECT_FALSE(scene->IsPaused());
    EXPECT_EQ(scene->runningSettings.maxHints, maxHints);
    EXPECT_TRUE(scene->IsRunning());
    scene->ExecuteCommandString("max_hint::abc");
    // A number that is given but cannot be read does count: it sets the maximum to 0, unlike a
    // missing one.
    EXPECT_EQ(scene->runningSettings.maxHints, 0u);
    scene->ExecuteCommandString("max_hint::6");
    EXPECT_EQ(scene->runningSettings.maxHints, 6u);
    scene->ExecuteCommandString("max_hint::-3");
    // The maximum is unsigned, so -3 has to become 0 and not wrap round to a huge number.
    EXPECT_EQ(scene->runningSettings.maxHints, 0u);
    scene->ExecuteCommandString("close");
    EXPECT_FALSE(scene->IsRunning());
}

TEST_F(GameplayRules, DuckedMusicComesBackToThePlayersVolumeAfterTheGivenTime) {
    KAV::KCSoundLibrary library;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<sound><music name='music'/><sounds name='sounds'/></sound>"));
    library.LoadXml(doc.document_element());
    record.sounds = &library;
    ApplyServices();
    KAV::KCSoundGroup* music = library.FindGroup("music");
    ASSERT_NE(music, nullptr);
    player.musicVolume = 0.5f;
    music->SetVolume(0.5f);
    // The volume drops to 0.1 at once and comes back after the given half second. At about 0.42 s
    // it is still low. Ten frames later, at about 0.58 s, it is 0.5 again and the scene has no bot
    // left waiting.
    scene->DuckMusic(0.5f);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.1f);
    Frame(25);  // 0.42 s
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.1f);
    Frame(10);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.5f);
    EXPECT_TRUE(scene->bots.Empty());

    // Music that is already quieter than the ducked level stays as it is. Raising it to 0.1 would
    // make ducking louder, and with nothing to restore no bot is queued.
    music->SetVolume(0.05f);
    scene->DuckMusic(0.5f);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.05f);
    EXPECT_TRUE(scene->bots.Empty());
    // The library is local to this test and ends before the fixture does, so the services must let
    // go of it first.
    record.sounds = nullptr;
    ApplyServices();
}

TEST_F(GameplayRules, ResultTextsAreDecimalAndTheTimeIsMinutesAndSeconds) {
    gcLevelResult result;
    result.time = 75.4f;
    result.errors = 2;
    result.hintsUsed = 11;
    result.money = -4;
    // 75.4 seconds are one minute and 15.4 seconds. The fraction is not shown and the minutes are
    // padded to two digits.
    EXPECT_EQ(result.TimeText(), L"01:15");
    EXPECT_EQ(result.ErrorsText(), L"2");
    EXPECT_EQ(result.HintsUsedText(), L"11");
    EXPECT_EQ(result.MoneyText(), L"-4");
}

}  // namespace
