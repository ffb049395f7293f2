// The tutorial manager: which step files belong to the edition, and what showing a step
// does to the step on screen, the queue and the current step.
#include <gtest/gtest.h>

#include "GameSceneFlowFixture.h"
#include "game/app/TutorialManager.h"
#include "game/screens/WindowTutorialStep.h"

namespace scene_flow_test {
namespace {

using Events = std::vector<std::string>;

TEST(TutorialFilter, OnlyTheFilePartAfterTheBlankDecides) {
    struct Row {
        const char* resource;
        const char* ending;
        bool kept;
    };
    const Row rows[] = {
        {"levels/tutorial01/tutorial/01 s00.xml", "_pc", true},  // no "_": every edition's
        {"levels/tutorial01/tutorial/01 s00.xml", "", true},
        {"levels/tutorial01/tutorial/01 s00_pc.xml", "_pc", true},
        {"levels/tutorial01/tutorial/01 s00_ios.xml", "_pc", false},
        {"levels/tutorial01/tutorial/01 s00_pc.xml", "", false},  // the compared part starts with "_"
        {"levels/tutorial01/tutorial/01 s00_pc.xml", "_p", false},
        {"levels/tutorial01/tutorial/01 s00_pc.xml", "_pc.xml", false},
        {"levels/tutorial01/tutorial/01 s00_pc.old.xml", "_pc", true},  // up to the first "."
        {"levels/tutorial01/tutorial/01 s00_pc_touch.xml", "_pc", false},
        {"levels/tutorial01/tutorial/01 s00_pc", "_pc", true},  // no "." after the "_": the rest
        {"levels/tutorial01/tutorial/01 s00_pc", "", false},
        // A "_" or "." of the pack or level folder is not the file's.
        {"levels/my_tutorial/tutorial/01 s00.xml", "_pc", true},
        {"levels/my_tutorial/tutorial/01 s00_pc.xml", "_pc", true},
        {"levels/my_tutorial/tutorial/01 s00_ios.xml", "_pc", false},
        {"levels/tutorial.v2/tutorial/01 s00.xml", "", true},
        {"levels/tutorial.v2/tutorial/01 s00_pc.xml", "_pc", true},
        {"levels/tutorial.v2/tutorial/0_1 s00.xml", "_pc", true},
        {"s00_pc.xml", "_pc", true},  // no folder at all
        {"s00.xml", "_pc", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(gcTutorialManager::KeepsFile(row.resource, row.ending), row.kept)
            << row.resource << " / \"" << row.ending << "\"";
}

// Three steps of "tutorial1.01", the third one stacked, and a start window to stack behind.
class ShowStep : public GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        if (HasFatalFailure()) return;
        WriteWindow("GP_Start");
        WriteStep("s00.xml", "step_a");
        WriteStep("s01.xml", "step_b");
        WriteStep("s02.xml", "step_c", true);
        WriteStep("s03_ios.xml", "step_other");  // another edition's: never made
        Start();
    }
};

TEST_F(ShowStep, LoadMakesEachKeptStepOnceInNameOrder) {
    const gcTutorialManager& tutorials = gcTutorialManager::Instance();
    ASSERT_EQ(tutorials.tutorials.count("tutorial1.01"), 1u);
    EXPECT_EQ(tutorials.tutorials.at("tutorial1.01"), (std::vector<std::string>{"step_a", "step_b", "step_c"}));
    EXPECT_EQ(context->windows.FindWindow("step_other"), nullptr);
    for (const char* name : {"step_a", "step_b", "step_c"}) {
        auto* step = dynamic_cast<gcWindow_TutorialStep*>(context->windows.FindWindow(name));
        ASSERT_NE(step, nullptr) << name;
    }
    // Only levels with steps have a tutorial.
    EXPECT_EQ(tutorials.tutorials.size(), 1u);
}

TEST_F(ShowStep, EachShowHidesTheStepBeforeOpensReplaysOrQueuesAndPastTheEndNone) {
    gcTutorialManager& tutorials = gcTutorialManager::Instance();
    struct Row {
        const char* what;
        const char* tutorial;
        int step;
        Events events;        // opened and closed windows, in order, until all is still
        Events shown;         // the steps that began to show
        const char* current;  // the current step window after it, "" for none
        int index;            // the current step number after it
    };
    const Row rows[] = {
        {"open", "tutorial1.01", 0, {"open.step_a"}, {"step_a"}, "step_a", 0},
        // Shown again in place: hidden at once and faded in anew, never closed.
        {"replay", "tutorial1.01", 0, {}, {"step_a"}, "step_a", 0},
        {"hide and open", "tutorial1.01", 1, {"open.step_b", "close.step_a"}, {"step_b"}, "step_b", 1},
        // Queued behind the start window, it opens once that one has closed.
        {"stacked", "tutorial1.01", 2, {"close.step_b", "close.GP_Start", "open.step_c"}, {"step_c"}, "step_c", 2},
        {"past the end", "tutorial1.01", 3, {"close.step_c"}, {}, "", 2},
        {"back to the first", "tutorial1.01", 0, {"open.step_a"}, {"step_a"}, "step_a", 0},
        {"below the start", "tutorial1.01", -1, {"close.step_a"}, {}, "", 0},
        {"unknown tutorial", "tutorial1.99", 0, {}, {}, "", 0},
    };
    Events shown;
    game->commandObserver = [&shown](const std::string& command) {
        if (command.rfind("gameplay::shown::", 0) == 0) shown.push_back(command.substr(17));
    };
    for (const Row& row : rows) {
        shown.clear();
        if (row.step == 2) {
            context->windows.Queue("GP_Start");
            ASSERT_TRUE(IsOpen("GP_Start"));
            TakeEvents();
        }
        tutorials.ShowStep(row.tutorial, row.step);
        const std::string current = tutorials.currentStep != nullptr ? tutorials.currentStep->name : std::string();
        EXPECT_EQ(current, row.current) << row.what;
        EXPECT_EQ(tutorials.currentStepIndex, row.index) << row.what;
        // Only a step shown sets the current tutorial; showing none leaves it.
        EXPECT_EQ(tutorials.currentTutorial, "tutorial1.01") << row.what;
        Frames(2);
        if (row.step == 2) {
            EXPECT_FALSE(IsOpen("step_c"));
            context->windows.FindOpenWindow("GP_Start")->Hide(true);
        }
        Frames(20);
        EXPECT_EQ(TakeEvents(), row.events) << row.what;
        EXPECT_EQ(shown, row.shown) << row.what;
        for (const char* name : {"step_a", "step_b", "step_c"})
            EXPECT_EQ(IsOpen(name), current == name) << row.what << ": " << name;
    }
}

// A closing level forgets its step; the level's restart shows the first step again and its
// command the next one.
TEST_F(ShowStep, TheLevelClosesRestartsAndStepsOnThroughTheServices) {
    ASSERT_TRUE(game->StartLevel("tutorial1.01"));
    EXPECT_EQ(TakeEvents(), (Events{"open.step_a"}));
    game->RouteEvent("gameplay::tutorial::next_step");
    Frames(20);
    EXPECT_EQ(TakeEvents(), (Events{"open.step_b", "close.step_a"}));
    game->gameplay->Restart();
    Frames(20);
    EXPECT_EQ(TakeEvents(), (Events{"open.step_a", "close.step_b"}));
    game->gameplay->CloseLevel();
    Frames(2);
    gcTutorialManager& tutorials = gcTutorialManager::Instance();
    EXPECT_EQ(tutorials.currentStep, nullptr);
    EXPECT_TRUE(tutorials.currentTutorial.empty());
    EXPECT_FALSE(IsOpen("step_a"));
}

// A step file that is no window file is left out with a line naming it; the steps around
// it keep their order.
TEST_F(GameFlow, AStepFileThatDoesNotLoadIsLeftOut) {
    WriteStep("s00.xml", "step_a");
    folder_->Write("tutorial1/tutorial/01/s01.xml", "<window _type='TWindow_TutorialStep' _name='broken'");
    WriteStep("s02.xml", "step_c");
    testing::internal::CaptureStderr();
    Start();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(said.find("s01.xml"), std::string::npos) << said;
    EXPECT_EQ(gcTutorialManager::Instance().tutorials.at("tutorial1.01"),
              (std::vector<std::string>{"step_a", "step_c"}));
    EXPECT_EQ(context->windows.FindWindow("broken"), nullptr);
}

TEST_F(GameFlow, ALevelWhoseOnlyStepDoesNotLoadHasNoTutorial) {
    folder_->Write("tutorial1/tutorial/01/s00.xml", "not a window");
    testing::internal::CaptureStderr();
    Start();
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(gcTutorialManager::Instance().tutorials.empty());
    // Its level starts all the same, with nothing shown.
    ASSERT_TRUE(game->StartLevel("tutorial1.01"));
    EXPECT_EQ(gcTutorialManager::Instance().currentStep, nullptr);
    EXPECT_TRUE(TakeEvents().empty());
}

}  // namespace
}  // namespace scene_flow_test
