#pragma once
// The five in-level controls over a running engine: their resources written into a
// temporary resources folder (each picture a strip of solid colours), the services' bus
// and resource names set, a window manager holding "GP_Menu", "Shop" and
// "GP_FeedBack_Reset", a sound library, and the engine's input delegates feeding the
// set as the level scene does (press -> MouseDownAll, release -> ButtonUpAll, move ->
// MouseMoveAll), so real SDL events reach the controls.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/MessageBus.h"
#include "engine/sound/SoundLibrary.h"
#include "engine/windows/WindowManager.h"
#include "game/gameplay/ControlSet.h"
#include "game/gameplay/GameplayServices.h"
#include "support/FrameDeltaTest.h"
#include "support/GuiFixture.h"
#include "support/RenderFixture.h"

namespace gameplay_test {

// Where the fixture's controls stand and what their pictures show.
namespace controls {
// The switch's track (80 x 30) centred at (100, 100), its knob 30 x 30.
inline constexpr int kSwitchX = 100, kSwitchY = 100;
// The counter: 20 x 20 frames centred at (300, 200); the hint animation 40 x 40 at (300, 150).
inline constexpr int kCounterX = 300, kCounterY = 200, kCounterSide = 20;
inline constexpr int kHintX = 300, kHintY = 150;
// The pause button: 40 x 40 frames centred at (500, 100).
inline constexpr int kPauseX = 500, kPauseY = 100;
// The store button: 40 x 20 frames centred where the counter is.
inline constexpr int kStoreX = 300, kStoreY = 200;
// The reset button: 40 x 40 white, upper-left corner at (700, 100).
inline constexpr int kResetLeft = 700, kResetTop = 100, kResetSide = 40;
inline constexpr uint32_t kBegin = 0xFF808080, kMid = 0xFF00FF00, kEnd = 0xFF0000FF;
// Counter frame colours, frame n = kCounterColors[n].
extern const std::vector<uint32_t> kCounterColors;
inline constexpr uint32_t kHintColor = 0xFFFFFF00;
inline constexpr uint32_t kStoreColor = 0xFFFF00FF;
}  // namespace controls

// Writes the events the controls send.
struct EventLog : gcControl_Delegate {
    void OnControlEvent(int id) override { heard.push_back(id); }
    std::vector<int> heard;
};

class ControlTest : public KAV::test::GuiFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The fixture's resources with `xml` (key -> document text) in place of its own,
    // the repository loaded, the set made and (when `load`) LoadAll run; LoadAll's
    // answer. Then resources in and the level started unless `start` is false.
    bool Build(bool load = true, bool start = true);
    // MSG_LEVEL_STARTED on the bus.
    void StartLevel();
    // One frame as the scene runs it: the controls' and windows' updates, then the
    // input step (keys aged, events pumped) of the GUI fixture.
    void Frames(int count = 1);
    // A frame cleared to black with the controls (and the open windows) drawn.
    void DrawControls();
    // Writes the open frame as a PNG under the build folder.
    void SaveFrame(const std::string& name);

    // The default document of each key.
    static std::map<std::string, std::string> DefaultXml();

    static int UseHint(void* self);

    std::map<std::string, std::string> xml = DefaultXml();
    KAV::KCMessageBus bus;
    std::unique_ptr<gcGameplayServicesScope> scope;
    std::unique_ptr<KAV::KCWindowManager> windows;
    KAV::KCSoundLibrary sounds;
    std::unique_ptr<gcControlSet> set;
    EventLog events;
    std::vector<float> hintsUsedAt;  // seconds since Build at each use of a hint
    float elapsed = 0.0f;
    int hintCountAfterUse = -1;  // the action sets this count, as the scene does; -1 none
    // The set's answers to the last press and release the delegates passed on.
    int downAnswer = 0;
    int upAnswer = 0;

private:
    static int OnDown(intptr_t code);
    static int OnUp(intptr_t code);
    static int OnMove(intptr_t);
    static ControlTest* current_;
};

}  // namespace gameplay_test
