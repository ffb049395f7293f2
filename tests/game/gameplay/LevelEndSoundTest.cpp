// The level's end heard through OpenAL Soft's wave-file output: a win plays "levelwin"
// with the music ducked for the sound's length, a loss plays "levelloose"; and the win
// saved: the player file written by the real writer and read back by the real reader.
#include <unistd.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "SceneFixture.h"
#include "WaveOutput.h"
#include "engine/data/Pack.h"
#include "engine/data/PlayerManager.h"
#include "engine/sound/SoundGroup.h"
#include "engine/sound/SoundLibrary.h"
#include "support/TempFolder.h"

using namespace gameplay_test;

namespace {

constexpr double kWinHz = 500.0;
constexpr double kLossHz = 1000.0;
constexpr float kSoundSeconds = 0.4f;

// The pitch of everything loud in the output, from the sign changes between its loud
// samples; 0 when silent.
double LoudPitch() {
    const std::vector<int> samples = ReadWaveLeft();
    size_t flips = 0, first = 0, last = 0;
    int sign = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < 1000) continue;
        const int now = samples[i] > 0 ? 1 : -1;
        if (sign == 0) first = i;
        if (sign != 0 && now != sign) ++flips;
        sign = now;
        last = i;
    }
    if (flips < 2 || last <= first) return 0.0;
    return double(flips) / 2.0 / (double(last - first) / 44100.0);
}

class LevelEndSound : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (HasFatalFailure()) return;
        std::string group = "<sound><group name='sounds'>";
        for (const auto& [name, hz] : {std::pair<const char*, double>{"levelwin", kWinHz}, {"levelloose", kLossHz}}) {
            const std::string path = folder_->Path() + name + ".ogg";
            const std::string command = "sox -q -n -r 44100 -c 1 '" + path + "' synth " + std::to_string(kSoundSeconds) +
                                        " sine " + std::to_string(int(hz)) + " vol 0.5";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            group += std::string("<s name='") + name + "' path='" + name + ".ogg' streamed='true'/>";
        }
        LoadRepository();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string((group + "</group><group name='music'/></sound>").c_str()));
        ASSERT_EQ(library.LoadXml(doc.document_element()), 1);
        library.FindGroup("sounds")->Acquire();
        library.FindGroup("sounds")->SetVolume(1.0f);
        player.musicVolume = 0.6f;
        library.FindGroup("music")->SetVolume(0.6f);
        record.sounds = &library;
        ApplyServices();
        MakeScene();
    }
    void TearDown() override {
        if (KAV::KCSoundGroup* group = library.FindGroup("sounds")) group->Release();
        library.Clear();
        SceneTest::TearDown();  // the device closes and the file is complete
        if (!HasFailure()) check();
    }
    // Frames at the pace of the clock, so the sound plays out as it is heard.
    void Paced(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            usleep(16667);
        }
    }
    float MusicGain() { return library.FindGroup("music")->GetVolume(); }

    KAV::KCSoundLibrary library;
    std::function<void()> check = [] {};
};

TEST_F(LevelEndSound, AWinIsHeardWithTheMusicDuckedForTheSoundsLength) {
    ASSERT_TRUE(Start("pack1.01"));
    Drag(0, 0, 2, 0, SDL_BUTTON_LEFT);
    ASSERT_TRUE(scene->IsEnded());
    EXPECT_FLOAT_EQ(MusicGain(), 0.1f);
    Paced(int(kSoundSeconds / kFrameDelta) - 8);
    EXPECT_FLOAT_EQ(MusicGain(), 0.1f);
    Paced(12);
    EXPECT_FLOAT_EQ(MusicGain(), 0.6f);
    check = [] { EXPECT_NEAR(LoudPitch(), kWinHz, kWinHz * 0.05); };
}

TEST_F(LevelEndSound, ALossIsHeardAndLeavesTheMusicAlone) {
    ASSERT_TRUE(Start("pack1.01"));
    Drag(0, 0, 2, 0, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(scene->IsEnded());
    ASSERT_FALSE(scene->won);
    EXPECT_FLOAT_EQ(MusicGain(), 0.6f);
    Paced(int(kSoundSeconds / kFrameDelta) + 10);
    check = [] { EXPECT_NEAR(LoudPitch(), kLossHz, kLossHz * 0.05); };
}

TEST_F(LevelEndSound, AWinIsSavedInThePlayerFileTheGameReadsBack) {
    KAV::test::TempFolder save;
    const std::string folder = save.Path() + "/";
    KAV::KCPlayerManager players;
    players.SetPlayerFactory(&MakeGamePlayer);
    EXPECT_FALSE(players.LoadPlayers(folder));  // none yet
    auto* saved = new gcPlayer();
    saved->name = L"Ann";
    saved->items["error"] = 3;
    saved->statistic.Set("money", 4);
    ASSERT_TRUE(players.AppendPlayer(saved));
    record.currentPlayer = [saved] { return saved; };
    record.saveAll = [&] {
        packs.StoreProgress(saved);
        EXPECT_EQ(players.SavePlayers(folder), "");
    };
    ApplyServices();
    MakeScene();
    ASSERT_TRUE(Start("pack1.01"));
    Drag(0, 0, 2, 0, SDL_BUTTON_LEFT);
    ASSERT_TRUE(scene->IsEnded());

    KAV::KCPlayerManager reread;
    reread.SetPlayerFactory(&MakeGamePlayer);
    ASSERT_TRUE(reread.LoadPlayers(folder));
    auto* ann = dynamic_cast<gcPlayer*>(reread.FindPlayer(L"Ann"));
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->statistic.GetInt("money"), 4 + 3);
    EXPECT_EQ(ann->statistic.GetInt("without_error_in_row"), 1);
    EXPECT_LT(ann->statistic.GetFloat("level_time_min"), 9999.0f);
    // The level's stars and time, and the next level open, in its pack progress.
    KAV::KCPackManager again;
    ASSERT_TRUE(again.LoadAll(nullptr, "pack.xml"));
    again.ApplyProgress(*ann);
    KAV::KCPack* pack = again.FindPack("pack1", KAV::PACK_NORMAL);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->GetLevel(0)->GetProperty("stars").GetUInt(), 3u);
    EXPECT_LT(pack->GetLevel(0)->GetProperty("time").GetFloat(), 9999.0f);
    EXPECT_TRUE(pack->GetLevel(1)->GetProperty("is_open").GetBool());
    again.UnloadAll();
}

}  // namespace
