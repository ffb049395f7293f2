// The game object's part in a level: the -level start option, the gameplay commands of
// the command router, the frame, and real presses, releases and moves passed to the level
// scene as the engine's input delegates pass them, releases only while the level runs,
// is not paused and not locked; the pause on focus loss.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/objects/PropertyMap.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Input.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/gameplay/GameplayServices.h"
#include "support/GuiFixture.h"
#include "support/LevelSceneFiles.h"

namespace {

class GameLevel : public KAV::test::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        if (HasFatalFailure()) return;
        current_ = this;
        KAV::test::WriteLevelSceneFiles(*folder_);
        LoadRepository();
        services_ = std::make_unique<gcGameplayServicesScope>(GameplayServices());
        gcConfig& config = gcConfig::Instance();
        savedSettings_ = config.gameplaySettings;
        for (const auto& [key, name] : KAV::test::LevelSceneResourceNames()) config.gameplaySettings.Set(key, name);
        context = std::make_unique<gcContext>();
        ASSERT_TRUE(context->packs.LoadAll(nullptr, "pack.xml"));
        game = std::make_unique<gcGame>(*context);
        // The level scene's part of the game's loading; the rest needs a whole game's files.
        game->gameplay->LoadSettings();
        game->gameplay->controls.LoadAll();
        game->gameplay->LoadEffects();
        player.items["error"] = 3;
        context->players.currentPlayer = &player;
        KAV::InstallDelegate(KAV::EngineDelegate::OnKeyDown, +[](intptr_t) {
            return current_->game->OnButtonDown(KAV::gInput->pressCode);
        });
        KAV::InstallDelegate(KAV::EngineDelegate::OnKeyUp, +[](intptr_t) {
            return current_->game->OnButtonUp(KAV::gInput->releaseCode);
        });
        KAV::InstallDelegate(KAV::EngineDelegate::OnMouseMove, +[](intptr_t) { return current_->game->OnMouseMove(); });
        savedCommandLine_ = KAV::gCommandLine;
        KAV::gCommandLine = &commandLine;
    }
    void TearDown() override {
        KAV::test::ClearDelegates();
        KAV::gCommandLine = savedCommandLine_;
        if (game) {
            game->gameplay->CloseLevel();
            game->gameplay->Leave();
        }
        game.reset();
        if (context) context->players.currentPlayer = nullptr;
        context.reset();
        gcConfig::Instance().gameplaySettings = savedSettings_;
        services_.reset();
        current_ = nullptr;
        GuiFixture::TearDown();
    }

    // Frames as the draw step runs them: the game's update, then the engine's input step.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            KAV::gFrameDelta = kFrameDelta;
            game->Update();
            Step();
        }
    }
    // A real press on cell (column, 0) and, when `release`, the release there.
    void PressCell(int column, bool release = true) {
        const gcBoardLayout& layout = game->gameplay->layout;
        MoveTo(int(layout.originX) + 15 + 30 * column, int(layout.originY) + 15);
        PressButton(SDL_BUTTON_LEFT);
        if (release) ReleaseButton(SDL_BUTTON_LEFT);
    }
    size_t Opened() const { return game->gameplay->process.List(gcProcess::OPENED).size(); }

    std::unique_ptr<gcContext> context;
    std::unique_ptr<gcGame> game;
    gcPlayer player;
    KAV::KCPropertyMap commandLine;

    static GameLevel* current_;

private:
    std::unique_ptr<gcGameplayServicesScope> services_;
    KAV::KCPropertyMap savedSettings_;
    KAV::KCPropertyMap* savedCommandLine_ = nullptr;
};

GameLevel* GameLevel::current_ = nullptr;

TEST_F(GameLevel, TheLevelOptionStartsThatLevelAndAnUnknownOneSaysSo) {
    EXPECT_FALSE(game->StartCommandLineLevel());  // no option
    commandLine.Set("level", "pack1.77");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game->StartCommandLineLevel());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("pack1.77"), std::string::npos) << said;
    EXPECT_FALSE(game->gameplay->IsRunning());

    commandLine.Set("level", "pack1.01");
    ASSERT_TRUE(game->StartCommandLineLevel());
    EXPECT_TRUE(game->gameplay->IsRunning());
    EXPECT_EQ(game->gameplay->LevelName(), "pack1 01.xml");
    EXPECT_EQ(context->packs.currentPack->currentLevel->GetProperty("name").GetString(), "pack1.01");
}

TEST_F(GameLevel, GameplayCommandsReachTheSceneAndOtherWordsAreIgnored) {
    ASSERT_TRUE(game->StartLevel("pack1.01"));
    EXPECT_EQ(game->RouteEvent(""), 0);
    game->RouteEvent("other::pause");
    game->RouteEvent("pause");
    EXPECT_FALSE(game->gameplay->IsPaused());
    game->RouteEvent("gameplay::pause");
    EXPECT_TRUE(game->gameplay->IsPaused());
    game->RouteEvent("gameplay::resume");
    EXPECT_FALSE(game->gameplay->IsPaused());
    // The scene's own commands come back through the router too.
    RouteGameplayCommand("gameplay::close");
    EXPECT_FALSE(game->gameplay->IsRunning());
}

TEST_F(GameLevel, PressesAndReleasesMakeMovesOnlyWhileTheLevelRunsUnpausedAndUnlocked) {
    ASSERT_TRUE(game->StartLevel("pack1.01"));
    PressCell(0);
    Frames(3);
    EXPECT_EQ(Opened(), 1u);
    EXPECT_EQ(game->gameplay->Result().money, 1);
    EXPECT_GT(game->gameplay->Result().time, 0.0f);

    // Paused between the press and the release: no move.
    PressCell(1, false);
    game->RouteEvent("gameplay::pause");
    ReleaseButton(SDL_BUTTON_LEFT);
    game->RouteEvent("gameplay::resume");
    Frames(3);
    EXPECT_EQ(Opened(), 1u);
    game->gameplay->process.ResetSelection(true);

    // Locked between the press and the release: no move; unlocked: the next one is.
    PressCell(1, false);
    game->gameplay->inputLocked = true;
    ReleaseButton(SDL_BUTTON_LEFT);
    Frames(3);
    EXPECT_EQ(Opened(), 1u);
    game->gameplay->UnlockInput();
    game->gameplay->process.ResetSelection(true);
    PressCell(1);
    Frames(3);
    EXPECT_EQ(Opened(), 2u);

    // Idle: presses and releases do nothing.
    game->RouteEvent("gameplay::close");
    PressCell(2);
    Frames(3);
    EXPECT_EQ(Opened(), 0u);
}

TEST_F(GameLevel, FocusLossPausesARunningUnfinishedLevelOnly) {
    game->PauseLevelOnFocusLoss();
    EXPECT_FALSE(game->gameplay->IsPaused());
    ASSERT_TRUE(game->StartLevel("pack1.01"));
    game->PauseLevelOnFocusLoss();
    EXPECT_TRUE(game->gameplay->IsPaused());
    game->RouteEvent("gameplay::resume");
    for (int column = 0; column < 3; ++column) {
        PressCell(column);
        Frames(3);
    }
    ASSERT_FLOAT_EQ(game->gameplay->Progress(), 1.0f);
    game->PauseLevelOnFocusLoss();
    EXPECT_FALSE(game->gameplay->IsPaused());
}

}  // namespace
