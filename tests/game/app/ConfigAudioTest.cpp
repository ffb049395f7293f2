// Muting and restoring the two sound groups, heard through OpenAL Soft's wave-file
// output: a tone that plays on falls silent when muted, comes back at 0.8 without a
// player and at the player's volume with one; a group that is missing is passed over.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/sound/SoundDevice.h"
#include "engine/sound/SoundGroup.h"
#include "engine/sound/SoundLibrary.h"
#include "engine/resources/Repository.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "support/EngineFixture.h"
#include "support/ResourcesFolder.h"
#include "support/WaveOutput.h"

namespace {

constexpr double kPhase = 0.5;  // seconds of each volume step

void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The loudest sample of each 20 ms of the output, from the first loud one on.
std::vector<int> PeaksFromStart() {
    const std::vector<int> samples = KAV::test::ReadWaveLeft();
    const size_t window = 882;
    std::vector<int> peaks;
    bool started = false;
    for (size_t w = 0; w + window <= samples.size(); w += window) {
        int peak = 0;
        for (size_t i = w; i < w + window; ++i) peak = std::max(peak, std::abs(samples[i]));
        started = started || peak > 1000;
        if (started) peaks.push_back(peak);
    }
    return peaks;
}

// The median peak of the middle of phase `n`.
int PhasePeak(const std::vector<int>& peaks, int n) {
    const size_t perPhase = size_t(kPhase / 0.02);
    const size_t from = size_t(n) * perPhase + perPhase / 4, to = size_t(n) * perPhase + perPhase * 3 / 4;
    if (to > peaks.size()) return -1;
    std::vector<int> middle(peaks.begin() + ptrdiff_t(from), peaks.begin() + ptrdiff_t(to));
    std::sort(middle.begin(), middle.end());
    return middle[middle.size() / 2];
}

class ConfigAudio : public KAV::test::EngineTest {
protected:
    void SetUp() override {
        // Set before the engine opens its device.
        KAV::test::WavePath();
        KAV::test::EngineTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(KAV::gSoundDevice, nullptr) << "the wave output did not open";
        res_ = std::make_unique<KAV::test::ResourcesFolder>();
    }
    void TearDown() override {
        if (config_) {
            for (const char* name : {"music", "sounds"}) {
                if (KAV::KCSoundGroup* group = config_->GetContext()->sounds.FindGroup(name)) group->Release();
            }
            config_->GetContext()->sounds.Clear();
            config_.reset();
        }
        res_.reset();
        KAV::test::EngineTest::TearDown();  // the device closes and the file is complete
        if (!HasFailure()) check_();
    }

    // One group of one long tone, the only group there is.
    KAV::KCSoundGroup& LoadGroup(const std::string& group) {
        const std::string path = res_->Path() + "tone.ogg";
        const std::string command = "sox -q -n -r 44100 -c 1 '" + path + "' synth 3 sine 440 vol 0.5";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        KAV::gRepository->LoadMain();
        pugi::xml_document doc;
        doc.load_string(("<sound><group name='" + group + "'><s name='tone' path='tone.ogg' streamed='true'/>"
                         "</group></sound>").c_str());
        config_ = std::make_unique<gcConfig>();
        KAV::KCSoundLibrary& library = config_->GetContext()->sounds;
        library.LoadXml(doc.document_element());
        KAV::KCSoundGroup& found = *library.FindGroup(group);
        found.Acquire();
        return found;
    }

    // Full volume, muted, restored without a player, restored with one.
    void RunSteps(float playerVolume) {
        Wait(kPhase);
        config_->MuteAudio();
        Wait(kPhase);
        config_->RestoreAudioVolumes();
        Wait(kPhase);
        gcPlayer* player = new gcPlayer;
        player->musicVolume = playerVolume;
        player->soundVolume = playerVolume;
        ASSERT_TRUE(config_->GetContext()->players.AppendPlayer(player));
        config_->RestoreAudioVolumes();
        Wait(kPhase);
        check_ = [playerVolume] {
            const std::vector<int> peaks = PeaksFromStart();
            const int full = PhasePeak(peaks, 0);
            ASSERT_GT(full, 3000);
            EXPECT_LT(PhasePeak(peaks, 1), 300) << "muted";
            EXPECT_NEAR(PhasePeak(peaks, 2) / double(full), 0.8, 0.06) << "restored without a player";
            EXPECT_NEAR(PhasePeak(peaks, 3) / double(full), playerVolume, 0.06) << "restored with the player's";
        };
    }

    std::unique_ptr<KAV::test::ResourcesFolder> res_;
    std::unique_ptr<gcConfig> config_;
    std::function<void()> check_ = [] {};
};

TEST_F(ConfigAudio, MusicIsMutedAndRestoredWithoutASoundsGroup) {
    KAV::KCSoundGroup& music = LoadGroup("music");
    music.Restart(music.FindSound("tone"));
    RunSteps(0.4f);
}

TEST_F(ConfigAudio, SoundsAreMutedAndRestoredWithoutAMusicGroup) {
    LoadGroup("sounds");
    // The window sound plays through the same group.
    EXPECT_EQ(PlayWindowSound(config_.get(), "none"), -1);
    EXPECT_EQ(PlayWindowSound(config_.get(), "tone"), 1);
    RunSteps(0.5f);
}

// The game applies the template's volumes while there is no player, the player's once one
// is current; a click sound goes through the same group.
TEST_F(ConfigAudio, WithoutAPlayerTheTemplatesVolumeAppliesWithOneThePlayers) {
    LoadGroup("sounds");
    gcConfig& shared = gcConfig::Instance();
    const KAV::KCPropertyMap edition = shared.editionSettings;
    shared.editionSettings.Set("default_player", false);
    gcContext& context = *config_->GetContext();
    auto game = std::make_unique<gcGame>(context);
    context.players.listener = game.get();
    game->templatePlayer.soundVolume = 0.3f;
    ASSERT_EQ(PlayWindowSound(config_.get(), "tone"), 1);
    Wait(kPhase);
    game->OnPlayersLoaded(&context.players);
    EXPECT_TRUE(context.players.Players().empty());
    Wait(kPhase);
    gcPlayer* player = game->CreatePlayer(L"Ann");
    ASSERT_NE(player, nullptr);
    player->soundVolume = 0.6f;
    gcGame::ApplySoundVolume(game.get());
    Wait(kPhase);
    context.players.listener = nullptr;
    game.reset();
    shared.editionSettings = edition;
    check_ = [] {
        const std::vector<int> peaks = PeaksFromStart();
        const int full = PhasePeak(peaks, 0);
        ASSERT_GT(full, 3000);
        EXPECT_NEAR(PhasePeak(peaks, 1) / double(full), 0.3, 0.06) << "the template's volume";
        EXPECT_NEAR(PhasePeak(peaks, 2) / double(full), 0.6, 0.06) << "the player's volume";
    };
}

}  // namespace
