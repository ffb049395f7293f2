#pragma once
// The level scene over the running engine: a resources folder with small levels in a
// normal pack ("pack1": 01 "###..", 02 twenty painted cells) and a tutorial pack
// ("tutorial1": 01 "###.."), the board's resources, a
// player, the services record filled as the game fills it, and the engine's press,
// release and move delegates feeding the scene as the game does. Real SDL events are
// pumped by the update steps; frames run at a fixed delta.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/PackManager.h"
#include "engine/objects/MessageBus.h"
#include "engine/render/FontList.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/GameplayServices.h"
#include "support/GuiFixture.h"

namespace gameplay_test {

class SceneTest : public KAV::test::GuiFixture {
protected:
    static constexpr uint32_t kMoneyColor = 0xFF00FFFF;  // the money label's ink
    static constexpr int kDigitHeight = 4;

    void SetUp() override;
    void TearDown() override;

    // The record as the game fills it; tests change it, then call ApplyServices.
    void ApplyServices();
    // A new scene on the current record (the old one first goes), settings loaded.
    void MakeScene();

    // Selects and starts "pack1.NAME" or "tutorial1.NAME", entering the scene.
    bool Start(const std::string& level);
    // Update steps of the scene and the bus as the game runs them, then the engine's.
    void Frame(int count = 1);
    // The screen centre of the cell.
    KAV::KS_POINT CellCentre(int column, int row) const;
    // A real press on one cell, a drag to another and the release there, then enough
    // frames for every cell of the move to open.
    void Drag(int c0, int r0, int c1, int r1, Uint8 button = SDL_BUTTON_LEFT);
    void Tap(int column, int row, Uint8 button = SDL_BUTTON_LEFT) { Drag(column, row, column, row, button); }
    // The number the money label shows in a drawn frame, -1 when none reads.
    int MoneyShown();

    KAV::KCMessageBus bus;
    KAV::KCFontList fonts;
    KAV::KCPackManager packs;
    gcPlayer player;
    bool havePlayer = true;
    gcGameplayServices record;
    std::unique_ptr<gcGameplayServicesScope> scope;
    std::unique_ptr<gcGameplay> scene;
    int lastDown = 0;  // the scene's answer to the last real press
    std::vector<int> heard;  // the plain scene messages the bus delivered, in order

private:
    static void Hear(void* test, int id);
    static int OnDown(intptr_t);
    static int OnUp(intptr_t);
    static int OnMove(intptr_t);
    static SceneTest* current_;
    pugi::xml_document fontDoc_;
    KAV::gListener ear_;
};

}  // namespace gameplay_test
