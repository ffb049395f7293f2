#pragma once
// The level scene with the windows a level's end opens: the four questions after a loss
// and the screen cover as real confirm windows, the finish windows, a second normal pack
// ("pack2", one level "###.."), saves and lives counted as the game would make them.
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/windows/WindowConfirm.h"
#include "engine/windows/WindowManager.h"

namespace gameplay_test {

class LevelEndTest : public SceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The scene's frames with the windows updated between, as the game runs them.
    void Frames(int count);
    // Wins "pack1.01" by opening its three painted cells.
    void Win();
    // Loses "pack1.01" by crossing three painted cells (the limit is 3).
    void Lose();
    // The names of the open windows, top first.
    std::vector<std::string> OpenWindows() const;
    KAV::KCWindow_Confirm* Confirm(const std::string& name) const;
    // Clicks the button of that id on the open confirm window.
    void Answer(const std::string& name, int id);
    // The packs reloaded from the folder (after writing more of them).
    void ReloadPacks();

    std::unique_ptr<KAV::KCWindowManager> windows;
    int saves = 0;
    bool heart = true;  // lives count in this edition

private:
    KAV::gListener finished_;
};

}  // namespace gameplay_test
