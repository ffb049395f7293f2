// A level start heard through OpenAL Soft's wave-file output: "levelshow" plays when a
// level starts under its first tutorial step or its start window, and stays silent when
// the start fails or the tutorial question comes first.
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "GameSceneFlowFixture.h"
#include "engine/sound/SoundGroup.h"
#include "engine/sound/SoundLibrary.h"
#include "support/WaveOutput.h"

namespace scene_flow_test {
namespace {

constexpr float kToneSeconds = 0.3f;

// The loudest sample of the whole output.
int Loudest() {
    int loudest = 0;
    for (int sample : KAV::test::ReadWaveLeft()) loudest = std::max(loudest, std::abs(sample));
    return loudest;
}

class LevelShowSound : public GameFlow {
protected:
    void SetUp() override {
        KAV::test::WavePath();  // before the device opens
        GameFlow::SetUp();
        if (HasFatalFailure()) return;
        const std::string path = folder_->Path() + "levelshow.ogg";
        const std::string command =
            "sox -q -n -r 44100 -c 1 '" + path + "' synth " + std::to_string(kToneSeconds) + " sine 660 vol 0.5";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        WriteStep("s00.xml", "step_a");
        WriteWindow("GP_Start");
    }
    // The game, with the one sound of its "sounds" group.
    void StartWithSound() {
        Start();
        if (HasFatalFailure()) return;
        pugi::xml_document sounds;
        ASSERT_TRUE(sounds.load_string(
            "<sound><group name='sounds'><s name='levelshow' path='levelshow.ogg' streamed='true'/></group></sound>"));
        ASSERT_EQ(context->sounds.LoadXml(sounds.document_element()), 1);
        context->sounds.FindGroup("sounds")->Acquire();
        context->sounds.FindGroup("sounds")->SetVolume(1.0f);
    }
    // Frames at the clock's pace until the tone would have played out.
    void PlayOut() {
        for (int i = 0; i < int(kToneSeconds / kFrameDelta) + 15; ++i) {
            Frames(1);
            usleep(16667);
        }
    }
    void TearDown() override {
        if (context) {
            if (KAV::KCSoundGroup* group = context->sounds.FindGroup("sounds")) group->Release();
            context->sounds.Clear();
        }
        GameFlow::TearDown();  // the device closes and the file is complete
        if (!HasFailure()) check();
    }
    std::function<void()> check = [] {};
};

TEST_F(LevelShowSound, ATutorialLevelIsHeardUnderItsFirstStep) {
    StartWithSound();
    ASSERT_TRUE(game->StartLevel("tutorial1.01"));
    EXPECT_TRUE(IsOpen("step_a"));
    PlayOut();
    check = [] { EXPECT_GT(Loudest(), 2000); };
}

TEST_F(LevelShowSound, ANormalLevelIsHeardUnderItsStartWindow) {
    StartWithSound();
    ASSERT_TRUE(game->StartLevel("pack1.02"));
    EXPECT_TRUE(IsOpen("GP_Start"));
    PlayOut();
    check = [] { EXPECT_GT(Loudest(), 2000); };
}

// The answer "no" then plays it: that half is heard in the test below.
TEST_F(LevelShowSound, AFailedStartAndTheTutorialQuestionAreSilent) {
    WriteWindow("GP_Tutorial_Question", "G_WINDOW_CONFIRM");
    StartWithSound();
    EXPECT_FALSE(game->StartLevel("pack1.77"));
    ASSERT_TRUE(game->StartLevel("pack1.01"));
    EXPECT_TRUE(IsOpen("GP_Tutorial_Question"));
    PlayOut();
    check = [] {
        ASSERT_FALSE(KAV::test::ReadWaveLeft().empty()) << "no wave output";
        EXPECT_LT(Loudest(), 300);
    };
}

TEST_F(LevelShowSound, TheQuestionAnsweredNoIsHeard) {
    WriteWindow("GP_Tutorial_Question", "G_WINDOW_CONFIRM");
    StartWithSound();
    ASSERT_TRUE(game->StartLevel("pack1.01"));
    game->OpenLevelStart(-1);
    EXPECT_TRUE(IsOpen("GP_Start"));
    PlayOut();
    check = [] { EXPECT_GT(Loudest(), 2000); };
}

}  // namespace
}  // namespace scene_flow_test
