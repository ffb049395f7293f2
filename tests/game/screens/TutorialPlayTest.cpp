// The shipped tutorial played in the whole game with real clicks: each step of the first
// tutorial level followed as its file says (its next button, the cells it names, the rest
// of the picture on its last step) up to the tutorial's finish window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Image.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/TutorialManager.h"
#include "game/gameplay/Control.h"
#include "game/gameplay/ControlButtonHint.h"
#include "game/gameplay/Element.h"
#include "game/screens/WindowTutorialStep.h"
#include "support/OnePlayer.h"
#include "support/RenderFixture.h"
#include "support/ScreenFixture.h"

namespace {

using KAV::test::ScreenFixture;

class TutorialPlay : public ScreenFixture {
protected:
    // Screenshots of each step for a look, when KAVRO_SHOTS names a folder.
    void Shot(const std::string& name) {
        if (const char* folder = std::getenv("KAVRO_SHOTS")) Screenshot(std::string(folder) + "/" + name + ".png");
    }
    void ClickCell(gcElement& cell) { Click(int(cell.transform.posX), int(cell.transform.posY)); }
    void ClickWidget(KAV::KCWindow& window, int id) {
        KAV::KC_GUI_OBJECT* widget = window.gui->root->FindChildById(id);
        ASSERT_NE(widget, nullptr) << window.name << " " << id;
        Click(int(widget->transform->posX), int(widget->transform->posY));
    }
    // Frames until the step is the tutorial's current step and open.
    bool WaitStep(const std::vector<std::string>& steps, size_t index) {
        for (int i = 0; i < 600; ++i) {
            if (gcTutorialManager::Instance().currentStepIndex == int(index) && IsOpen(steps[index]) &&
                !Window(steps[index])->inTransition)
                return true;
            Frames(1);
        }
        return false;
    }
    // The level started as its card starts it: the menu screens gone, then the level; its
    // step names.
    std::vector<std::string> StartTutorialLevel(const std::string& level) {
        // The desktop edition makes no player on a first start.
        saves().Write(KAV::test::kProfilesFile, KAV::test::OnePlayerProfile());
        Start();
        EXPECT_TRUE(WaitOpen("Title"));
        EXPECT_TRUE(WaitIdle());
        for (KAV::KCWindow* open : std::vector<KAV::KCWindow*>(context().windows.openWindows.begin(),
                                                               context().windows.openWindows.end()))
            open->Hide(true);
        EXPECT_TRUE(WaitIdle());
        const auto found = gcTutorialManager::Instance().tutorials.find(level);
        if (found == gcTutorialManager::Instance().tutorials.end()) {
            ADD_FAILURE() << level << " has no tutorial";
            return {};
        }
        EXPECT_TRUE(game().StartLevel(level));
        TakeCommands();
        return found->second;
    }
    // Follows one step as its file says: its cells, its next button, or the rest of the
    // picture on a last step. Nothing of the step's own is taken for an error.
    void FollowStep(gcWindow_TutorialStep& step, bool last) {
        gcProcess& process = game().gameplay->process;
        Frames(20);
        Shot(step.name);
        if (step.elementsMode) {
            ASSERT_FALSE(step.requiredCells.empty());
            // The cells named are the only ones the player may open.
            for (gcElement* cell : process.List(gcProcess::ALL)) {
                const bool named = std::any_of(step.requiredCells.begin(), step.requiredCells.end(),
                                               [cell](const KAV::KS_POINT& p) { return p.x == cell->column && p.y == cell->row; });
                EXPECT_EQ(cell->blocked, !named) << cell->column << " " << cell->row;
            }
            for (const KAV::KS_POINT& point : step.requiredCells) {
                gcElement* cell = process.CellAt(point);
                ASSERT_NE(cell, nullptr);
                ClickCell(*cell);
                Frames(4);
            }
        } else if (step.HasTrigger("level_did_complete")) {
            ASSERT_TRUE(last) << "the picture is finished on the last step";
            for (gcElement* cell : std::vector<gcElement*>(process.List(gcProcess::PAINTED))) {
                if (cell->opened) continue;
                ClickCell(*cell);
                Frames(4);
            }
        } else {
            ASSERT_TRUE(step.settings.Has("button_next"));
            ClickWidget(step, step.settings.GetInt("button_next"));
        }
        const std::vector<std::string> commands = TakeCommands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "gameplay::process::undo"), 0)
            << "a move of the step's own was taken for an error";
        EXPECT_FALSE(step.errorImage != nullptr && step.errorImage->visible);
    }

    // The steps followed up to the one that waits for a hint; its index.
    size_t FollowToHintStep(const std::vector<std::string>& steps) {
        size_t index = 0;
        for (; index < steps.size(); ++index) {
            if (!WaitStep(steps, index)) {
                ADD_FAILURE() << "step " << steps[index] << " never showed";
                return steps.size();
            }
            auto* step = dynamic_cast<gcWindow_TutorialStep*>(Window(steps[index]));
            if (step == nullptr) {
                ADD_FAILURE() << steps[index] << " is no step window";
                return steps.size();
            }
            if (step->HasTrigger("use_hint")) break;
            FollowStep(*step, false);
        }
        return index;
    }

    // A real click on the hint button (its counter picture, hung on the control's transform).
    void ClickHint() {
        auto* hint = game().gameplay->controls.Hint();
        Click(int(hint->transform.posX + hint->counter.transform->posX), int(hint->transform.posY + hint->counter.transform->posY));
    }
};

TEST_F(TutorialPlay, TheFirstLevelFollowedStepByStepEndsInTheTutorialsFinishWindow) {
    const std::vector<std::string> steps = StartTutorialLevel("tutorial01.01");
    ASSERT_FALSE(steps.empty());
    for (size_t index = 0; index < steps.size(); ++index) {
        SCOPED_TRACE(steps[index]);
        ASSERT_TRUE(WaitStep(steps, index));
        auto* step = dynamic_cast<gcWindow_TutorialStep*>(Window(steps[index]));
        ASSERT_NE(step, nullptr);
        FollowStep(*step, index + 1 == steps.size());
    }
    ASSERT_TRUE(WaitOpen("Tutorial_Finish", 900));
    Frames(60);
    Shot("Tutorial_Finish");
    EXPECT_TRUE(game().gameplay->won);
    EXPECT_EQ(gcTutorialManager::Instance().currentStep, nullptr) << "the step closed with the level";
}

// The hint opens its cell as a move of its own: the step waiting for the hint goes on and
// the next one, which punishes moves, does not take that cell for one.
TEST_F(TutorialPlay, ARealHintFinishesTheHintStepWithoutAnError) {
    const std::vector<std::string> steps = StartTutorialLevel("tutorial01.04");
    const size_t index = FollowToHintStep(steps);
    if (HasFailure()) return;
    ASSERT_LT(index + 1, steps.size()) << "a hint step with a step after it";
    Frames(20);
    gcGameplay& scene = *game().gameplay;
    const size_t opened = scene.process.List(gcProcess::OPENED).size();
    auto* hint = scene.controls.Hint();
    ASSERT_GT(hint->count, 0);
    ClickHint();
    ASSERT_TRUE(WaitStep(steps, index + 1));
    Frames(60);
    Shot("hint_used");
    EXPECT_EQ(scene.process.List(gcProcess::OPENED).size(), opened + 1) << "the hint opened its cell";
    EXPECT_EQ(hint->count, 0) << "the store step after it needs the store button, which shows without hints";
    const std::vector<std::string> commands = TakeCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "gameplay::process::undo"), 0);
    for (size_t s : {index, index + 1}) {
        auto* step = dynamic_cast<gcWindow_TutorialStep*>(Window(steps[s]));
        EXPECT_FALSE(step->errorImage != nullptr && step->errorImage->visible) << steps[s];
    }
}

// The step that asks to close the store shows over the store the step before it opened: its
// card's top, where the store has its night title band, is the card's cream.
TEST_F(TutorialPlay, TheStepAskingToCloseTheStoreIsSeenOverTheStore) {
    const std::vector<std::string> steps = StartTutorialLevel("tutorial01.04");
    const size_t index = FollowToHintStep(steps);
    if (HasFailure()) return;
    ASSERT_LT(index + 2, steps.size()) << "a hint step, a store step and a close step";
    Frames(20);
    ClickHint();
    ASSERT_TRUE(WaitStep(steps, index + 1));
    auto* storeStep = dynamic_cast<gcWindow_TutorialStep*>(Window(steps[index + 1]));
    ASSERT_TRUE(storeStep != nullptr && storeStep->HasTrigger("use_store")) << steps[index + 1];
    Frames(60);  // the store button slides into the hint button's place
    Click(112, 336);
    ASSERT_TRUE(WaitOpen("Shop"));
    ASSERT_TRUE(WaitStep(steps, index + 2));
    auto* closeStep = dynamic_cast<gcWindow_TutorialStep*>(Window(steps[index + 2]));
    ASSERT_TRUE(closeStep != nullptr && closeStep->HasTrigger("close_store")) << steps[index + 2];
    ASSERT_TRUE(WaitIdle());
    MoveTo(1000, 760);
    Frames(2);
    Shot("store_open_close_step");
    EXPECT_TRUE(KAV::test::ColorNear(Pixel(300, 60), 0xFFFFF7EC, 8)) << std::hex << Pixel(300, 60);
}

}  // namespace
