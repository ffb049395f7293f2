// Moving between the menu pages and into a level: which windows open and hide, in order;
// a level start with its tutorial question, its first tutorial step or its start window.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameSceneFlowFixture.h"
#include "engine/windows/WindowConfirm.h"
#include "game/app/TutorialManager.h"
#include "game/screens/WindowTutorialStep.h"

namespace scene_flow_test {
namespace {

using Events = std::vector<std::string>;

const char* const kPages[] = {"Back", "Sidebar", "Sumie", "Stars", "Heart", "Pack_Title",
                              "Packs", "Level_Title", "Levels", "Tutorial", "Trophy"};

class Pages : public GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        if (HasFatalFailure()) return;
        for (const char* name : kPages) WriteWindow(name);
        Start();
    }
};

TEST_F(Pages, PacksThenLevelsOpenTheirPagesAndHideTheOthers) {
    game->ShowPacks();
    EXPECT_EQ(TakeEvents(), (Events{"open.Back", "open.Sidebar", "open.Sumie", "open.Stars", "open.Heart",
                                    "open.Pack_Title", "open.Packs"}));
    Frames(20);
    TakeEvents();

    game->ShowLevels(false);
    Frames(20);
    // The bars stay as they are; the pack page hides (its windows end from the top down).
    EXPECT_EQ(TakeEvents(), (Events{"open.Level_Title", "open.Levels", "close.Packs", "close.Pack_Title"}));
    for (const char* open : {"Back", "Sidebar", "Sumie", "Stars", "Heart", "Level_Title", "Levels"})
        EXPECT_TRUE(IsOpen(open)) << open;
    for (const char* hidden : {"Pack_Title", "Packs"}) EXPECT_FALSE(IsOpen(hidden)) << hidden;

    // And back: the level page hides and the pack page is there again.
    game->ShowPacks();
    Frames(20);
    EXPECT_EQ(TakeEvents(), (Events{"open.Pack_Title", "open.Packs", "close.Levels", "close.Level_Title"}));
}

TEST_F(Pages, AnyPageClosesARunningLevelFirst) {
    for (void (*show)(gcGame&) : {+[](gcGame& g) { g.ShowLevels(true); }, +[](gcGame& g) { g.ShowTutorial(); },
                                  +[](gcGame& g) { g.ShowTrophies(); }, +[](gcGame& g) { g.ShowPacks(); }}) {
        ASSERT_TRUE(game->StartLevel("pack1.02"));
        ASSERT_TRUE(game->gameplay->IsRunning());
        show(*game);
        EXPECT_FALSE(game->gameplay->IsRunning());
        Frames(20);
    }
    EXPECT_TRUE(IsOpen("Packs"));
    for (const char* hidden : {"Levels", "Tutorial", "Trophy"}) EXPECT_FALSE(IsOpen(hidden)) << hidden;
}

// Without any page or bar window every page operation does nothing at all.
TEST_F(GameFlow, PagesWithoutTheirWindowsAreSkipped) {
    Start();
    game->ShowPacks();
    game->ShowLevels(false);
    game->ShowTrophies();
    game->ShowTutorial();
    game->ReturnToMenu();
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_TRUE(context->windows.openWindows.empty());
}

class LevelStart : public GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        if (HasFatalFailure()) return;
        WriteWindow("Tutorial");
        WriteWindow("Other");
        WriteStep("s00.xml", "step_a");
        WriteStep("s01.xml", "step_b");
    }
    void WithQuestionAndStart() {
        WriteWindow("GP_Tutorial_Question", "G_WINDOW_CONFIRM");
        WriteWindow("GP_Start");
    }
};

TEST_F(LevelStart, ALevelThatDoesNotStartOpensNothing) {
    WithQuestionAndStart();
    Start();
    for (const char* name : {"pack1.77", "nopack.01", ""}) {
        EXPECT_FALSE(game->StartLevel(name)) << name;
        EXPECT_FALSE(game->gameplay->IsRunning()) << name;
        EXPECT_TRUE(TakeEvents().empty()) << name;
    }
}

// The first level of the first normal pack, no tutorial level played: the question, the
// level paused behind it; each answer as the window gives it.
TEST_F(LevelStart, TheTutorialQuestionAndItsThreeAnswers) {
    WithQuestionAndStart();
    Start();
    struct Row {
        int button;  // the confirm window's yes 3, no 4, third 5
        Events after;
        bool running;
    };
    const Row rows[] = {
        {4, {"open.GP_Start"}, true},
        {5, {"open.GP_Start"}, true},
        {3, {"open.Tutorial"}, false},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(game->ShouldAskTutorial() || !game->gameplay->IsRunning());
        ASSERT_TRUE(game->StartLevel("pack1.01"));
        EXPECT_TRUE(game->gameplay->IsPaused());
        EXPECT_EQ(TakeEvents(), (Events{"open.GP_Tutorial_Question"})) << row.button;
        auto* question = dynamic_cast<KAV::KCWindow_Confirm*>(context->windows.FindWindow("GP_Tutorial_Question"));
        ASSERT_NE(question, nullptr);
        question->OnClick(row.button);
        Events after = TakeEvents();
        std::erase(after, "close.GP_Tutorial_Question");
        EXPECT_EQ(after, row.after) << row.button;
        EXPECT_EQ(game->gameplay->IsRunning(), row.running) << row.button;
        Frames(20);
        if (KAV::KCWindow* start = context->windows.FindOpenWindow("GP_Start")) start->Hide(true);
        if (KAV::KCWindow* page = context->windows.FindOpenWindow("Tutorial")) page->Hide(true);
        Frames(2);
        TakeEvents();
    }
}

TEST_F(LevelStart, WhenNoQuestionIsAskedTheStartWindowOrTheFirstStep) {
    WithQuestionAndStart();
    Start();
    // Another level of the pack: no question, the start window queued.
    ASSERT_TRUE(game->StartLevel("pack1.02"));
    EXPECT_FALSE(game->gameplay->IsPaused());
    EXPECT_EQ(TakeEvents(), (Events{"open.GP_Start"}));
    context->windows.FindOpenWindow("GP_Start")->Hide(true);
    Frames(2);
    TakeEvents();

    // A tutorial level: its first step, no start window.
    ASSERT_TRUE(game->StartLevel("tutorial1.01"));
    EXPECT_EQ(TakeEvents(), (Events{"open.step_a"}));
    EXPECT_EQ(gcTutorialManager::Instance().currentTutorial, "tutorial1.01");

    // A star in the tutorial: the first normal level asks no more.
    context->packs.FindPack("tutorial1", 1)->GetFirstLevel()->properties.Set("stars", 1);
    gcTutorialManager::Instance().CloseStep();
    Frames(20);
    TakeEvents();
    ASSERT_TRUE(game->StartLevel("pack1.01"));
    EXPECT_FALSE(game->gameplay->IsPaused());
    EXPECT_EQ(TakeEvents(), (Events{"open.GP_Start"}));
}

TEST_F(LevelStart, WithoutTheQuestionOrStartWindowTheLevelSimplyRuns) {
    Start();
    ASSERT_TRUE(game->StartLevel("pack1.01"));
    EXPECT_TRUE(game->gameplay->IsRunning());
    EXPECT_FALSE(game->gameplay->IsPaused());
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(LevelStart, TheWaitingQueueIsEmptiedBeforeTheStartWindowIsQueued) {
    WithQuestionAndStart();
    Start();
    context->windows.Queue("Other");  // opens: the queue was empty
    context->windows.Queue("Tutorial");
    ASSERT_EQ(context->windows.queue.size(), 2u);
    TakeEvents();
    ASSERT_TRUE(game->StartLevel("pack1.02"));
    // The queue held the open window and the waiting one: both forgotten, so the start
    // window opens at once and the dropped one never does.
    ASSERT_EQ(context->windows.queue.size(), 1u);
    EXPECT_EQ(context->windows.queue.front()->name, "GP_Start");
    EXPECT_EQ(TakeEvents(), (Events{"open.GP_Start"}));
    EXPECT_TRUE(IsOpen("Other"));
    context->windows.FindOpenWindow("Other")->Hide(true);
    context->windows.FindOpenWindow("GP_Start")->Hide(true);
    Frames(2);
    Events after = TakeEvents();
    EXPECT_EQ(std::count(after.begin(), after.end(), "open.Tutorial"), 0);
}

}  // namespace
}  // namespace scene_flow_test
