// The options window in the whole game, driven by real pointer events: the sliders follow a
// drag on the bus, cancel puts back and applies again what the profile held (heard in OpenAL
// Soft's wave output), OK saves, the full-screen box goes on a small desktop, the cursor box
// swaps the game's cursor and the system's, and without a player nothing is changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/CheckBox.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/SimpleSlider.h"
#include "engine/objects/MessageBus.h"
#include "engine/objects/MessageIds.h"
#include "engine/runtime/AppWindow.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Threads.h"
#include "engine/sound/SoundGroup.h"
#include "engine/sound/SoundLibrary.h"
#include "engine/sound/SoundThread.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/screens/WindowOptions.h"
#include "support/RenderFixture.h"
#include "support/ScreenFixture.h"
#include "support/WaveOutput.h"

namespace {

using KAV::test::ColorNear;
using namespace KAV;  // the message ids

// Where the options file puts its controls.
constexpr int kTitleOptionsX = 512, kTitleOptionsY = 510;
constexpr int kSliderX = 512, kSoundY = 232, kMusicY = 318;
constexpr float kSliderTravel = 320.0f - 40.0f;  // the track less the runner
constexpr int kBoxX = 372, kFullscreenY = 380, kCursorY = 432;
constexpr int kCreditsX = 632, kCreditsY = 514;
constexpr int kOkX = 392, kCancelX = 632, kButtonsY = 600;
constexpr int kCreditsCloseX = 512, kCreditsCloseY = 650;
constexpr uint32_t kPanelCream = 0xFFFFF7EC;
constexpr uint32_t kBoxWhite = 0xFFFFFFFF;
constexpr uint32_t kCursorCoral = 0xFFFF8A5B;

int RunnerX(float value) { return int(std::lround(kSliderX - kSliderTravel / 2.0f + value * kSliderTravel)); }

// Counts the payload-free messages of the options on the game's bus.
class BusCounter : public KAV::gListener {
public:
    BusCounter() {
        for (int id : {MSG_SOUND_VOLUME, MSG_MUSIC_VOLUME, MSG_FULLSCREEN, MSG_GAME_CURSOR})
            AddHandler(id, &counts[size_t(id)], +[](void* count) { ++*static_cast<int*>(count); });
    }
    void Clear() { counts.fill(0); }
    std::array<int, 4> counts{};  // by message id
};

class OptionsScreen : public KAV::test::ScreenFixture {
protected:
    void SetUp() override {
        KAV::test::WavePath();  // the wave output, before the engine opens its device
        ScreenFixture::SetUp();
        // Measured by the game window the set-up made.
        desktopWidth_ = KAV::gDesktopWidth;
        desktopHeight_ = KAV::gDesktopHeight;
        // The streaming thread the program's main loop runs: without it only the frames
        // refill the music, which a slow build's frames do too late.
        if (KAV::gApplication != nullptr && KAV::gApplication->soundThread == nullptr) {
            KAV::ResetSoundStreamThreadStop();
            KAV::gApplication->soundThread = KAV::StartThread(&KAV::SoundStreamThread, nullptr);
        }
    }
    void TearDown() override {
        if (Started()) context().bus.RemoveListener(&bus);
        if (KAV::gApplication != nullptr && KAV::gApplication->soundThread != nullptr) {
            KAV::KSThread* thread = KAV::gApplication->soundThread;
            KAV::RequestSoundStreamThreadStop();
            if (thread->handle) thread->handle->Join();
            KAV::RemoveThread(thread);
            KAV::gApplication->soundThread = nullptr;
        }
        KAV::gDesktopWidth = desktopWidth_;
        KAV::gDesktopHeight = desktopHeight_;
        ScreenFixture::TearDown();
    }

    // The game with one profile, the options opened from the title as a player opens them.
    void StartWithOptions() {
        StartWithPlayer();
        if (!HasFatalFailure()) OpenOptions();
    }
    void StartWithPlayer() {
        edition().Set("default_player", true);
        Start();
        ASSERT_TRUE(WaitOpen("Title"));
        ASSERT_NE(Player(), nullptr);
        context().bus.AddListener(&bus);
    }
    void OpenOptions() {
        ClickButton(kTitleOptionsX, kTitleOptionsY);
        ASSERT_TRUE(WaitOpen("Options"));
        ASSERT_TRUE(WaitIdle());
        bus.Clear();
    }

    // A pointer reaches a button over more than one move: the first move out of a box is
    // the box's leave, which ends that move's walk before the button hears it.
    void ClickButton(int x, int y) {
        MoveTo(x - 20, y);
        Click(x, y);
    }

    gcPlayer* Player() { return dynamic_cast<gcPlayer*>(context().players.currentPlayer); }
    gcWindow_Options& Options() { return *dynamic_cast<gcWindow_Options*>(Window("Options")); }
    template <class Widget>
    Widget* Control(int id) {
        return dynamic_cast<Widget*>(Options().gui->root->FindChildById(id));
    }
    float MusicGain() { return context().sounds.FindGroup("music")->GetVolume(); }

    // A press on the runner, `moves` pointer moves to x, then the release; the count of
    // music messages after each move and after the release.
    std::vector<int> DragMusic(float from, int x, int moves) {
        std::vector<int> seen;
        MoveTo(RunnerX(from), kMusicY);
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
        Frames(1);
        const int start = RunnerX(from);
        for (int i = 1; i <= moves; ++i) {
            MoveTo(start + (x - start) * i / moves, kMusicY);
            seen.push_back(bus.counts[MSG_MUSIC_VOLUME]);
        }
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
        Frames(1);
        seen.push_back(bus.counts[MSG_MUSIC_VOLUME]);
        return seen;
    }

    BusCounter bus;
    int desktopWidth_ = 0;
    int desktopHeight_ = 0;
};

// ---- Sliders ----

TEST_F(OptionsScreen, ADragOfTheMusicSliderPostsAtEachMoveAndOnceAtTheRelease) {
    StartWithOptions();
    gcPlayer& player = *Player();
    const float before = player.musicVolume;
    const float soundBefore = player.soundVolume;
    const std::vector<int> seen = DragMusic(before, RunnerX(0.1f), 4);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(bus.counts[MSG_SOUND_VOLUME], 0);
    EXPECT_NEAR(player.musicVolume, 0.1f, 1.0f / kSliderTravel);
    EXPECT_FLOAT_EQ(MusicGain(), player.musicVolume) << "the gain follows the drag";
    EXPECT_FLOAT_EQ(player.soundVolume, soundBefore);

    // Moves with the button up are no drag: nothing more is posted.
    MoveTo(RunnerX(0.8f), kMusicY);
    MoveTo(RunnerX(0.9f), kSoundY);
    EXPECT_EQ(bus.counts[MSG_MUSIC_VOLUME], 5);
    EXPECT_EQ(bus.counts[MSG_SOUND_VOLUME], 0);
}

// The level of the music, from a restart of its piece, at the volumes before the drag, while
// dragged down and after cancel: cancel gives back the level the music had before.
TEST_F(OptionsScreen, CancelRestoresTheProfileAndTheMusicLevelHeard) {
    StartWithOptions();
    KAV::KCSoundGroup* music = context().sounds.FindGroup("music");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->GetCurrent(), nullptr) << "no music plays at the title";
    KAV::KSSoundDef* piece = music->FindSound(music->GetCurrent()->name);
    ASSERT_NE(piece, nullptr);
    gcPlayer& player = *Player();
    const float musicBefore = player.musicVolume, soundBefore = player.soundVolume;
    const bool cursorBefore = player.gameCursor;
    ASSERT_GT(musicBefore, 0.3f);

    // The same opening of the piece each time, so the levels compare sample for sample.
    auto level = [&] {
        music->Restart(piece);
        const size_t mark = KAV::test::ReadWaveLeft().size();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1300);
        while (std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::vector<int> samples = KAV::test::ReadWaveLeft();
        const size_t from = mark + 44100 * 3 / 10, to = mark + 44100 * 9 / 10;
        if (samples.size() < to) return -1.0;
        double sum = 0.0;
        for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(to - from));
    };
    const double before = level();
    ASSERT_GT(before, 300.0) << "the music is not heard";

    const float dragged = 0.1f;
    DragMusic(musicBefore, RunnerX(dragged), 3);
    Click(kBoxX, kCursorY);
    ASSERT_NE(player.gameCursor, cursorBefore);
    const double down = level();
    EXPECT_NEAR(down / before, player.musicVolume / musicBefore, 0.06) << "the drag is heard";

    bus.Clear();
    ClickButton(kCancelX, kButtonsY);
    EXPECT_FLOAT_EQ(player.musicVolume, musicBefore);
    EXPECT_FLOAT_EQ(player.soundVolume, soundBefore);
    EXPECT_EQ(player.gameCursor, cursorBefore);
    EXPECT_FLOAT_EQ(MusicGain(), musicBefore);
    EXPECT_EQ(game().drawGameCursor, cursorBefore) << "the cursor is put back too";
    EXPECT_EQ(bus.counts[MSG_SOUND_VOLUME], 1);
    EXPECT_EQ(bus.counts[MSG_MUSIC_VOLUME], 1);
    EXPECT_EQ(bus.counts[MSG_GAME_CURSOR], 1);
    EXPECT_EQ(bus.counts[MSG_FULLSCREEN], 1);
    const double after = level();
    // The gain itself is checked exactly above; what is heard moves with the stream's timing
    // on a loaded machine (one late chunk is a tenth), while a cancel that left the dragged
    // volume would be heard at about a sixth of the level.
    EXPECT_NEAR(after / before, 1.0, 0.2) << "after cancel the music is as loud as before the drag";
    EXPECT_TRUE(WaitHidden("Options"));
}

// ---- OK and its files ----

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(OptionsScreen, OkSavesTheVolumesToThePlayersAndFullScreenToTheUsersSettings) {
    settings().Set("fullscreen", false);
    StartWithOptions();
    gcPlayer& player = *Player();
    DragMusic(player.musicVolume, RunnerX(0.25f), 2);
    const float music = player.musicVolume;
    Click(kBoxX, kFullscreenY);
    EXPECT_EQ(bus.counts[MSG_FULLSCREEN], 1);
    EXPECT_TRUE(gcConfig::Instance().gameSettings.GetBool("fullscreen"));
    ASSERT_NE(KAV::gApplication, nullptr);
    EXPECT_EQ(KAV::gApplication->fullscreen, 1) << "the screen mode follows the box";
    // Full screen maps the pointer anew: the OK button's logical place through that mapping.
    ASSERT_NE(KAV::gAppWindow, nullptr);
    const KAV::KCAppWindow& window = *KAV::gAppWindow;
    Click(int(std::lround(kOkX * window.mouseScale + window.mouseOffsetX)),
          int(std::lround(kButtonsY * window.mouseScale + window.mouseOffsetY)));
    EXPECT_TRUE(WaitHidden("Options"));

    const std::string players = ReadFile(SaveFolder() + "players.xml");
    const std::string settings = ReadFile(SaveFolder() + "game.xml");
    gcConfig::Instance().SetFullscreen(false);
    gcConfig::Instance().ApplyFullscreen();
    EXPECT_NE(players.find("music_volume=\"" + std::to_string(music).substr(0, 4)), std::string::npos) << players;
    EXPECT_NE(settings.find("key=\"fullscreen\" value=\"1\""), std::string::npos) << settings;
}

// ---- The full-screen box and the desktop ----

TEST_F(OptionsScreen, TheFullScreenBoxAndItsLabelGoOnADesktopBelow1024By768) {
    struct Case {
        int width, height;
        bool shown;
    };
    const Case cases[] = {{1280, 720, false}, {1024, 768, true}, {1023, 1080, false}, {1920, 1080, true}};
    StartWithPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Measured when the game window was made; the options read it when they show.
        KAV::gDesktopWidth = c.width;
        KAV::gDesktopHeight = c.height;
        ASSERT_NE(context().windows.Open("Options"), nullptr);
        ASSERT_TRUE(WaitOpen("Options"));
        ASSERT_TRUE(WaitIdle());
        auto* box = Control<KAV::KC_GUI_CHECKBOX_INTERFACE>(gcWindow_Options::kFullscreenBox);
        auto* label = Control<KAV::KC_GUI_OBJECT>(gcWindow_Options::kFullscreenLabel);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(box->visible, c.shown);
        EXPECT_EQ(box->enabled, c.shown);
        EXPECT_EQ(label->visible, c.shown);
        // The box's white face, or the panel where it would be.
        EXPECT_TRUE(ColorNear(Pixel(kBoxX, kFullscreenY), c.shown ? kBoxWhite : kPanelCream, 4));
        // The game cursor box beside it stays.
        EXPECT_TRUE(ColorNear(Pixel(kBoxX - 10, kCursorY - 10), kBoxWhite, 4));
        // The real desktop again before cancel applies the screen mode: on a small one
        // the game goes full screen, which would move every later pixel.
        KAV::gDesktopWidth = desktopWidth_;
        KAV::gDesktopHeight = desktopHeight_;
        ClickButton(kCancelX, kButtonsY);
        ASSERT_TRUE(WaitHidden("Options"));
    }
}

// ---- The game cursor box ----

TEST_F(OptionsScreen, TheCursorBoxSwapsTheGamesCursorAndTheSystemCursor) {
    StartWithOptions();
    ASSERT_NE(KAV::gAppWindow, nullptr);
    gcPlayer& player = *Player();
    ASSERT_TRUE(player.gameCursor);
    // The cursor's orange stripe, a few pixels below its tip, over the dim screen.
    const int x = 100, y = 700;
    auto stripe = [&] {
        MoveTo(x, y);
        Frames(1);
        return Pixel(x + 4, y + 12);
    };
    EXPECT_TRUE(ColorNear(stripe(), kCursorCoral, 32)) << "the game cursor is drawn";

    Click(kBoxX, kCursorY);
    EXPECT_FALSE(player.gameCursor);
    EXPECT_EQ(bus.counts[MSG_GAME_CURSOR], 1);
    EXPECT_EQ(KAV::gAppWindow->systemCursor, 1) << "the system cursor shows";
    EXPECT_FALSE(game().drawGameCursor);
    EXPECT_FALSE(ColorNear(stripe(), kCursorCoral, 60)) << "no game cursor under the pointer";

    Click(kBoxX, kCursorY);
    EXPECT_TRUE(player.gameCursor);
    EXPECT_EQ(bus.counts[MSG_GAME_CURSOR], 2);
    EXPECT_EQ(KAV::gAppWindow->systemCursor, 0) << "the system cursor is hidden";
    EXPECT_TRUE(ColorNear(stripe(), kCursorCoral, 32)) << "the game cursor is back";
}

// ---- Without a player ----

TEST_F(OptionsScreen, WithoutAPlayerTheBoxesAndSlidersChangeNothing) {
    edition().Set("default_player", false);
    Start();
    ASSERT_TRUE(WaitOpen("Title"));
    ASSERT_EQ(context().players.currentPlayer, nullptr);
    context().bus.AddListener(&bus);
    const gcPlayer& model = game().templatePlayer;
    const float music = model.musicVolume, sound = model.soundVolume;
    const bool cursor = model.gameCursor;
    const bool fullscreen = gcConfig::Instance().gameSettings.GetBool("fullscreen");
    ASSERT_NE(context().windows.Open("Options"), nullptr);
    ASSERT_TRUE(WaitOpen("Options"));
    ASSERT_TRUE(WaitIdle());

    DragMusic(0.5f, RunnerX(0.2f), 2);
    Click(RunnerX(0.5f), kSoundY);
    Click(kBoxX, kCursorY);
    Click(kBoxX, kFullscreenY);
    ClickButton(kCancelX, kButtonsY);
    EXPECT_TRUE(WaitHidden("Options"));
    EXPECT_EQ(bus.counts, (std::array<int, 4>{})) << "no message is posted";
    EXPECT_FLOAT_EQ(model.musicVolume, music);
    EXPECT_FLOAT_EQ(model.soundVolume, sound);
    EXPECT_EQ(model.gameCursor, cursor);
    EXPECT_EQ(gcConfig::Instance().gameSettings.GetBool("fullscreen"), fullscreen);
}

// ---- Credits ----

TEST_F(OptionsScreen, TheCreditsCloseButtonClosesTheCreditsAndLeavesTheOptions) {
    StartWithOptions();
    Click(kCreditsX, kCreditsY);
    ASSERT_TRUE(WaitOpen("Credits"));
    ASSERT_TRUE(WaitIdle());
    TakeWindowEvents();
    Click(kCreditsCloseX, kCreditsCloseY);
    EXPECT_TRUE(WaitHidden("Credits"));
    EXPECT_TRUE(IsOpen("Options"));
    EXPECT_EQ(TakeWindowEvents(), (std::vector<std::string>{"-Credits"}));
}

}  // namespace
