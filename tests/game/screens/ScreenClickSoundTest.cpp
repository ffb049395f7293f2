// Clicks heard in the whole game through OpenAL Soft's wave output, found in the file by
// correlation with the decoded sound: a button, check box or list row on the title, the
// options, the player list, the pack grid and its side bar, a question, the store, the
// start card and the pause menu plays the click, the page arrows the slide and a store card
// bought the coins; a plain picture or label, the bare background and a disabled button
// stay silent, and with the sound volume at 0 every click is silent while it still does
// what it does. The music is at 0 throughout, so only effects reach the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/Button5.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/resources/ZipArchive.h"
#include "engine/sound/SoundGroup.h"
#include "engine/sound/SoundLibrary.h"
#include "engine/windows/Window.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/Gameplay.h"
#include "game/screens/WindowTrophy.h"
#include "support/OnePlayer.h"
#include "support/ScreenFixture.h"
#include "support/WaveOutput.h"

// Last: its decoder states are macros (OPENED among them) that clash with the game's names.
#include <vorbis/vorbisfile.h>

namespace {

constexpr int kRate = 44100;
// Below this peak the output holds no sound (OpenAL's dither stays within a few steps).
constexpr int kSilentPeak = 64;
// A correlation this high is the sound itself, not another one or noise.
constexpr double kHeardLikeness = 0.8;

// ---- the sounds as shipped ----

struct MemoryOgg {
    const uint8_t* data;
    size_t size, position;
};

size_t ReadOgg(void* out, size_t size, size_t count, void* source) {
    auto* ogg = static_cast<MemoryOgg*>(source);
    const size_t bytes = std::min(size * count, ogg->size - ogg->position);
    std::memcpy(out, ogg->data + ogg->position, bytes);
    ogg->position += bytes;
    return size != 0 ? bytes / size : 0;
}

// The left channel of a sound of the built sound archive; empty when it cannot be read.
std::vector<float> ShippedSound(const std::string& name) {
    KAV::KCZipArchive archive;
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;
    if (!archive.Open(std::string(KAVRO_BINARY_DIR) + "/Resources/data/share/sound.zip") ||
        !archive.Locate(name + ".ogg") || archive.ReadCurrent("", bytes, size) != 1)
        return {};
    MemoryOgg source{bytes.get(), size, 0};
    OggVorbis_File file;
    const ov_callbacks callbacks{&ReadOgg, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) return {};
    std::vector<float> left;
    const vorbis_info* info = ov_info(&file, -1);
    const int channels = info != nullptr ? info->channels : 0;
    if (channels > 0 && info->rate == kRate) {
        char buffer[8192];
        int section = 0;
        long got = 0;
        std::vector<int16_t> frame;
        while ((got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
            const size_t samples = size_t(got) / 2;
            frame.resize(samples);
            std::memcpy(frame.data(), buffer, samples * 2);
            for (size_t i = 0; i < samples; i += size_t(channels)) left.push_back(float(frame[i]));
        }
    }
    ov_clear(&file);
    return left;
}

// ---- reading the output ----

// The best normalised correlation of the sound with the heard samples from `from` on, over
// every lag: 1 for the sound alone at any volume, near 0 for silence or another sound.
double Likeness(const std::vector<int>& heard, size_t from, const std::vector<float>& sound) {
    const size_t m = sound.size();
    if (m == 0 || heard.size() < from + m) return 0.0;
    const size_t n = heard.size() - from;
    double soundEnergy = 0.0;
    for (float s : sound) soundEnergy += double(s) * s;
    std::vector<double> energy(n + 1, 0.0);  // running sums of the heard samples' squares
    for (size_t i = 0; i < n; ++i) energy[i + 1] = energy[i] + double(heard[from + i]) * heard[from + i];
    auto at = [&](size_t lag) {
        const double window = energy[lag + m] - energy[lag];
        if (window <= 0.0) return 0.0;
        double dot = 0.0;
        for (size_t i = 0; i < m; ++i) dot += double(heard[from + lag + i]) * sound[i];
        return dot / std::sqrt(window * soundEnergy);
    };
    // Every fourth lag first (the click's tone is slow enough), then the best one's neighbours.
    constexpr size_t kStep = 4;
    size_t bestLag = 0;
    double best = -1.0;
    for (size_t lag = 0; lag + m <= n; lag += kStep) {
        const double value = at(lag);
        if (value > best) best = value, bestLag = lag;
    }
    const size_t low = bestLag >= kStep ? bestLag - kStep : 0;
    for (size_t lag = low; lag <= bestLag + kStep && lag + m <= n; ++lag) best = std::max(best, at(lag));
    return best;
}

int Peak(const std::vector<int>& heard, size_t from) {
    int peak = 0;
    for (size_t i = from; i < heard.size(); ++i) peak = std::max(peak, std::abs(heard[i]));
    return peak;
}

void WaitReal(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// ---- the walks ----

class ClickSound;

// One click of a walk: where, what it should sound like at full volume (null: nothing),
// and the window it opens or hides (null: neither; "": no window opens or closes at all).
struct ClickStep {
    const char* what;
    int x, y;
    const char* sound;
    const char* opens;
    const char* hides;
    void (*before)(ClickSound&) = nullptr;
};

struct Walk {
    const char* name;
    void (*start)(ClickSound&);
    std::vector<ClickStep> steps;
};

struct Case {
    const Walk* walk;
    bool muted;  // the player's sound volume at 0
};

class ClickSound : public KAV::test::ScreenFixture, public ::testing::WithParamInterface<Case> {
public:
    // For the walks' set-up steps.
    using ScreenFixture::Click;
    using ScreenFixture::context;
    using ScreenFixture::Frames;
    using ScreenFixture::game;
    using ScreenFixture::Start;
    using ScreenFixture::WaitOpen;
    using ScreenFixture::Window;

    void SetUp() override {
        KAV::test::WavePath();  // the wave output, before the engine opens its device
        ScreenFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        drawing = false;  // heard, not seen
        // The one player, the music silent and the effects at full volume or at none.
        std::string profile = KAV::test::OnePlayerProfile();
        auto set = [&profile](const std::string& key, const char* value) {
            const size_t at = profile.find(key + "=\"");
            ASSERT_NE(at, std::string::npos) << key;
            const size_t valueAt = at + key.size() + 2;
            profile.replace(valueAt, profile.find('"', valueAt) - valueAt, value);
        };
        set("music_volume", "0");
        set("sound_volume", GetParam().muted ? "0" : "1");
        set("key=\"money\" value", "1000");  // coins for the store
        saves().Write(KAV::test::kProfilesFile, profile);
    }

    gcPlayer* Player() { return dynamic_cast<gcPlayer*>(context().players.currentPlayer); }

    // Frames until no open window is in a transition (a queued window, the start card,
    // keeps the manager busy for as long as it is open).
    bool WaitShown() {
        auto still = [this] {
            for (const KAV::KCWindow* window : context().windows.openWindows)
                if (window->inTransition) return true;
            return false;
        };
        for (int i = 0; i < 600 && still(); ++i) Frames(1);
        return !still();
    }

    // Real time with frames until the last tenth of a second of the output is silent.
    bool WaitQuiet() {
        for (int i = 0; i < 800; ++i) {
            const std::vector<int> heard = KAV::test::ReadWaveLeft();
            if (heard.size() > size_t(kRate) && Peak(heard, heard.size() - kRate / 10) < kSilentPeak) return true;
            Frames(1);
            WaitReal(10);
        }
        return false;
    }

    // The click as a player makes it, then the output of the next moments: the game is not
    // stepped meanwhile, so what the click led to (a page opening) plays after it.
    void ClickAndListen(const ClickStep& step, int listenMs, std::vector<int>& heard, size_t& from) {
        MoveTo(step.x - 20, step.y);  // a move into the control, not only onto it
        from = KAV::test::ReadWaveLeft().size();
        Click(step.x, step.y);
        WaitReal(listenMs);
        heard = KAV::test::ReadWaveLeft();
    }

    void RunStep(const ClickStep& step) {
        SCOPED_TRACE(step.what);
        if (step.before != nullptr) step.before(*this);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitShown());
        ASSERT_TRUE(WaitQuiet()) << "something still plays before the click";
        TakeWindowEvents();
        const char* expected = GetParam().muted ? nullptr : step.sound;
        // Long enough for the whole sound the click should play.
        const int length = step.sound != nullptr ? int(Sound(step.sound).size() * 1000 / kRate) : 0;
        std::vector<int> heard;
        size_t from = 0;
        ClickAndListen(step, 400 + length, heard, from);
        ASSERT_GT(heard.size(), from + kRate / 4) << "the wave output does not grow";
        if (expected == nullptr) {
            EXPECT_LT(Peak(heard, from), kSilentPeak) << "the click is heard";
        } else {
            const std::vector<float>& sound = Sound(expected);
            ASSERT_FALSE(sound.empty()) << expected << " is not in the built sounds";
            EXPECT_GT(Likeness(heard, from, sound), kHeardLikeness)
                << expected << " not heard (peak " << Peak(heard, from) << ")";
        }
        // The click did what it does, heard or not.
        if (step.opens != nullptr && *step.opens != '\0') {
            EXPECT_TRUE(WaitOpen(step.opens)) << step.opens;
        }
        if (step.hides != nullptr) {
            EXPECT_TRUE(WaitHidden(step.hides)) << step.hides;
        }
        if (step.opens != nullptr && *step.opens == '\0') {
            Frames(30);
            EXPECT_TRUE(TakeWindowEvents().empty()) << "the click changed the windows";
        }
    }

    const std::vector<float>& Sound(const std::string& name) {
        std::vector<float>& decoded = sounds_[name];
        if (decoded.empty()) decoded = ShippedSound(name);
        return decoded;
    }

private:
    std::map<std::string, std::vector<float>> sounds_;
};

// Card and button centres of the shipped windows.
constexpr int kMiddleX = 512;
constexpr int kFirstCardX = 384, kFirstCardY = 324;

void ToTitle(ClickSound& game) {
    game.Start();
    ASSERT_TRUE(game.WaitOpen("Title"));
}

// The level under its start card, as the -level option starts one (the first level would
// ask about the tutorial first).
void ToLevelStart(ClickSound& game) {
    ToTitle(game);
    if (game.HasFatalFailure()) return;
    game.Window("Title")->Hide(true);
    game.Frames(1);
    ASSERT_TRUE(game.game().StartLevel("pack01.02"));
    ASSERT_TRUE(game.WaitOpen("GP_Start"));
}

// The pause menu without a heart left: its restart is disabled.
void PauseWithoutHearts(ClickSound& game) {
    ASSERT_TRUE(game.game().gameplay->IsRunning());
    game.Player()->health.refillPeriod = 36000;
    game.Player()->health.count = 0;
    game.Click(52, 52);  // the level's pause button
    ASSERT_TRUE(game.WaitOpen("GP_Menu"));
    const auto* restart = dynamic_cast<const KAV::KC_GUI_BUTTON5*>(game.Window("GP_Menu")->gui->root->FindChildById(2));
    ASSERT_NE(restart, nullptr);
    ASSERT_FALSE(restart->enabled);
    // The pause button's own click plays out before the next step listens.
    WaitReal(800);
}

const Walk kTitleWalk = {"TitleOptionsAndPlayers",
                         &ToTitle,
                         {
                             {"the title's logo, a plain picture", kMiddleX, 190, nullptr, "", nullptr},
                             {"the title's exit button", kMiddleX, 590, "buttonclick", "Confirm_Exit", nullptr},
                             {"the exit question's no", 632, 450, "buttonclick", nullptr, "Confirm_Exit"},
                             {"the title's options button", kMiddleX, 510, "buttonclick", "Options", nullptr},
                             {"the options' game cursor box", 372, 432, "buttonclick", "", nullptr},
                             {"the options' cancel", 632, 600, "buttonclick", nullptr, "Options"},
                             {"the title's change-player line", kMiddleX, 358, "buttonclick", "Players", nullptr},
                             {"the player list's row", kMiddleX, 191, "buttonclick", "", nullptr},
                             {"the player list's back", 632, 634, "buttonclick", nullptr, "Players"},
                         }};

const Walk kPackWalk = {"PackGrid",
                        &ToTitle,
                        {
                            {"the title's play button", kMiddleX, 430, "buttonclick", "Packs", nullptr},
                            {"the grid's bare background", 880, 120, nullptr, "", nullptr},
                            {"the page arrow to the next page", 962, 700, "pageslide", nullptr, nullptr},
                            {"the page arrow back", 302, 700, "pageslide", nullptr, nullptr},
                            {"the first pack's card", kFirstCardX, kFirstCardY, "buttonclick", "Levels", nullptr},
                            {"the side bar's tutorial button", 120, 237, "buttonclick", "Tutorial", nullptr},
                        }};

// The trophy screen's arrow has turned to the second page.
void TrophiesOnTheSecondPage(ClickSound& game) {
    auto* trophies = dynamic_cast<gcWindow_Trophy*>(game.Window("Trophy"));
    ASSERT_NE(trophies, nullptr);
    for (int i = 0; i < 120 && trophies->grid.currentPage != 1; ++i) game.Frames(1);
    EXPECT_EQ(trophies->grid.currentPage, 1);
}

// The trophies from the packs' side bar and the help from the options, paged alike.
const Walk kPagedWalk = {"TrophiesAndHelp",
                         &ToTitle,
                         {
                             {"the title's play button", kMiddleX, 430, "buttonclick", "Packs", nullptr},
                             {"the side bar's trophies button", 120, 320, "buttonclick", "Trophy", nullptr},
                             {"the trophies' next page arrow", 962, 700, "pageslide", nullptr, nullptr},
                             {"the side bar's options button", 120, 480, "buttonclick", "Options", nullptr,
                              &TrophiesOnTheSecondPage},
                             {"the options' help button", 392, 514, "buttonclick", "Help", nullptr},
                             {"the help's how-to-solve button", kMiddleX, 436, "buttonclick", "Help_Solving", nullptr},
                             {"the how-to-solve next page arrow", 842, 590, "pageslide", nullptr, nullptr},
                             {"the how-to-solve close button", 632, 650, "buttonclick", nullptr, "Help_Solving"},
                         }};

// The store from the packs' side bar with 1000 coins and every heart: a heart is bought
// and the hint refill, which belongs to a running level, is greyed.
const Walk kStoreWalk = {"Store",
                         &ToTitle,
                         {
                             {"the title's play button", kMiddleX, 430, "buttonclick", "Packs", nullptr},
                             {"the side bar's store button", 120, 400, "buttonclick", "Shop", nullptr},
                             {"a heart's buy button", 216, 352, "coins", "", nullptr},
                             {"the hint refill's buy button, greyed", kMiddleX, 608, nullptr, "", nullptr},
                             {"the store's close button", kMiddleX, 684, "buttonclick", nullptr, "Shop"},
                         }};

const Walk kPauseWalk = {"StartCardAndPauseMenu",
                         &ToLevelStart,
                         {
                             {"the start card's play button", kMiddleX, 480, "buttonclick", nullptr, "GP_Start"},
                             {"the pause menu's title, a plain label", kMiddleX, 200, nullptr, "", nullptr,
                              &PauseWithoutHearts},
                             {"restart without a heart, disabled", kMiddleX, 340, nullptr, "", nullptr},
                             {"the pause menu's leave", kMiddleX, 410, "buttonclick", "Confirm_Close_Lvl", nullptr},
                             {"the leave question's no", 632, 450, "buttonclick", nullptr, "Confirm_Close_Lvl"},
                             {"the pause menu's resume", kMiddleX, 270, "buttonclick", nullptr, "GP_Menu"},
                         }};

// The controls over the board click as the screens' buttons do.
const Walk kControlsWalk = {"LevelControls",
                            &ToLevelStart,
                            {
                                {"the start card's play button", kMiddleX, 480, "buttonclick", nullptr, "GP_Start"},
                                {"the tool switch", 112, 176, "buttonclick", "", nullptr},
                                {"the reset button with nothing to reset", 172, 52, "buttonclick", "GP_FeedBack_Reset",
                                 nullptr},
                                {"the pause button", 52, 52, "buttonclick", "GP_Menu", nullptr},
                                {"the pause menu's resume", kMiddleX, 270, "buttonclick", nullptr, "GP_Menu"},
                            }};

TEST_P(ClickSound, EachClickIsHeardAsItsOwnSoundOrNotAtAll) {
    GetParam().walk->start(*this);
    if (HasFatalFailure()) return;
    ASSERT_NE(Player(), nullptr);
    const KAV::KCSoundGroup* effects = context().sounds.FindGroup("sounds");
    const KAV::KCSoundGroup* music = context().sounds.FindGroup("music");
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(music, nullptr);
    ASSERT_FLOAT_EQ(effects->GetVolume(), GetParam().muted ? 0.0f : 1.0f) << "the profile's sound volume";
    ASSERT_FLOAT_EQ(music->GetVolume(), 0.0f);
    for (const ClickStep& step : GetParam().walk->steps) {
        RunStep(step);
        if (HasFatalFailure()) return;
    }
}

const Case kCases[] = {{&kTitleWalk, false}, {&kTitleWalk, true}, {&kPackWalk, false},
                       {&kPackWalk, true},   {&kPagedWalk, false}, {&kPagedWalk, true},
                       {&kStoreWalk, false}, {&kStoreWalk, true},
                       {&kPauseWalk, false}, {&kPauseWalk, true},
                       {&kControlsWalk, false}, {&kControlsWalk, true}};

INSTANTIATE_TEST_SUITE_P(Walks, ClickSound, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.walk->name) + (info.param.muted ? "Muted" : "Heard");
                         });

}  // namespace
