#pragma once
// The whole game in the test's process, as the program starts it: the configuration and
// the loading work over the built Resources (the shipped window list and windows), a save
// folder of the test's own (XDG_DATA_HOME), then frames at the fixed delta with real SDL
// pointer and key events reaching the game's input slots, and the drawn frame read back.
// Settings may be changed between SetUp and Start; Restart keeps the save folder.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/PropertyMap.h"
#include "support/GuiFixture.h"
#include "support/TempFolder.h"

namespace KAV {
class KCWindow;
}
class gcContext;
class gcGame;
class gcGameplayServicesScope;

namespace KAV::test {

class ScreenFixture : public GuiFixture {
protected:
    ScreenFixture();
    ~ScreenFixture() override;
    void SetUp() override;
    void TearDown() override;

    // Loads the game as start-up does; with openTitle the first screen opens as after
    // loading ("Title", or the packs where the edition has none). A failed load is a
    // fatal test failure.
    void Start(bool openTitle = true);
    // Ends the game (it saves) and loads it again over the same save folder.
    void Restart();
    // Ends the game and empties the save folder: the next Start is a first run.
    void Reset();
    bool Started() const { return started_; }

    // Update and draw steps at the fixed delta; the last frame stays open for Pixel.
    void Frames(int count = 1);
    // Off: the steps update without drawing (far quicker under software GL) for tests
    // that read no pixels.
    bool drawing = true;
    // Frames until no window is in a transition or waiting to open (at most maxFrames);
    // false when that many did not settle.
    bool WaitIdle(int maxFrames = 600);
    // Frames until the window is open (hidden); false after maxFrames.
    bool WaitOpen(const std::string& window, int maxFrames = 600);
    bool WaitHidden(const std::string& window, int maxFrames = 600);
    bool IsOpen(const std::string& window) const;
    // The named window (open or not), or null.
    KAV::KCWindow* Window(const std::string& window) const;
    // The open windows a press reaches, top first: down to the first modal one.
    std::vector<KAV::KCWindow*> InputWindows() const;

    // Real events, each pumped by one frame.
    void MoveTo(int x, int y);
    void Click(int x, int y, Uint8 sdlButton = SDL_BUTTON_LEFT);
    void PressKey(SDL_Scancode key);
    // Each character of the ASCII text as a key press delivering it as text.
    void Type(const std::string& text);

    // A pixel of the last drawn frame (ARGB), in screen pixels.
    uint32_t Pixel(int x, int y);
    // The last drawn frame as a PNG file (for looking at a failure); true when written.
    bool Screenshot(const std::string& path);
    // The last drawn frame's pixels (ARGB, rows from the top); empty with no frame open.
    std::vector<uint32_t> Picture();

    // Window names opened and hidden since the last call: "+name" / "-name", in order.
    std::vector<std::string> TakeWindowEvents();
    // Clicks the windows took since the last call: "name.id".
    std::vector<std::string> TakeClicks();
    // Every command the game routed since the last call, as routed.
    std::vector<std::string> TakeCommands();

    gcGame& game();
    gcContext& context();
    // Applied over the loaded edition, gameplay and game settings at each Start.
    KAV::KCPropertyMap& edition() { return editionOverrides_; }
    KAV::KCPropertyMap& gameplay() { return gameplayOverrides_; }
    KAV::KCPropertyMap& settings() { return settingsOverrides_; }
    // The language to play in ("ru"); empty keeps the settings' own. Its strings replace the
    // loaded ones before any window is made, at each Start.
    std::string language;
    // Runs after the game has loaded and before the first screen opens, at each Start.
    std::function<void(ScreenFixture&)> afterLoading;

    // The save folder (XDG_DATA_HOME) and the game's own folder inside it.
    TempFolder& saves() { return saves_; }
    std::string SaveFolder() const;

private:
    static void OnWindowEvent(uintptr_t user, const std::string& event);
    void Stop();
    void EndOpenFrame();

    TempFolder saves_;
    std::filesystem::path savedDir_;
    std::string savedXdg_;
    bool hadXdg_ = false;
    bool started_ = false;
    KAV::KCPropertyMap editionOverrides_;
    KAV::KCPropertyMap gameplayOverrides_;
    KAV::KCPropertyMap settingsOverrides_;
    std::unique_ptr<gcGameplayServicesScope> services_;
    std::vector<std::string> windowEvents_;
    std::vector<std::string> clicks_;
    std::vector<std::string> commands_;
};

}  // namespace KAV::test
