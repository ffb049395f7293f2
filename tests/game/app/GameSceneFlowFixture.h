#pragma once
// A game object over the small level scene of the test resources, with windows made from
// files the test writes: plain windows by name, three-button questions and tutorial steps.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/objects/PropertyMap.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/gameplay/GameplayServices.h"
#include "support/GuiFixture.h"
#include "support/TempFolder.h"

namespace scene_flow_test {

class GameFlow : public KAV::test::GuiFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes these files before the game loads; call from SetUp overrides or before Start.
    void WriteWindow(const std::string& name, const std::string& type = "G_WINDOW_SIMPLE",
                     const std::string& inside = std::string());
    // A step window of tutorial "tutorial1.01" as file `file` of its folder; each show
    // sends the command "gameplay::shown::" + name.
    void WriteStep(const std::string& file, const std::string& name, bool inStack = false);
    // Saves go to a fresh folder of their own and each write of "players.xml" is
    // counted; call before Start.
    void SaveToFolder();
    // The repository, the packs, the game and the windows written so far.
    void Start();
    void Frames(int count);
    bool IsOpen(const std::string& name) const;
    // Window names opened or hidden since the last call, "+name" / "-name", in order.
    std::vector<std::string> TakeEvents();
    // With SaveToFolder: how often "players.xml" was replaced since the last call, and
    // what it holds now ("" before the first save).
    int TakePlayerSaves();
    std::string SavedPlayers() const;

    std::unique_ptr<gcContext> context;
    std::unique_ptr<gcGame> game;
    gcPlayer* player = nullptr;  // the current one, owned by the player manager
    std::vector<std::string> windowFiles;
    // What makes the windows of the files; set before Start.
    KAV::KCWindowManager::Factory windowFactory = nullptr;

private:
    static void OnWindowEvent(uintptr_t user, const std::string& event);
    std::unique_ptr<gcGameplayServicesScope> services_;
    KAV::KCPropertyMap savedSettings_;
    KAV::KCPropertyMap savedEdition_;
    std::vector<std::string> events_;
    std::unique_ptr<KAV::test::TempFolder> saves_;
    std::string saveFolder_;
    int watch_ = -1;  // inotify descriptor on the save folder
    std::optional<std::string> savedXdg_;
    KAV::KCPropertyMap savedGame_;
};

}  // namespace scene_flow_test
