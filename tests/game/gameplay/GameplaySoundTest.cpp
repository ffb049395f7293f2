// The click of every opened cell heard through OpenAL Soft's wave-file output: a painted
// cell, a wrong cell and an empty cell, each its own tone, in the order the cells open.
#include <unistd.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "SceneFixture.h"
#include "WaveOutput.h"
#include "engine/sound/SoundGroup.h"
#include "engine/sound/SoundLibrary.h"

using namespace gameplay_test;

namespace {

// The tone of each loud stretch of the output, in order: its frequency in Hz from
// its swings.
std::vector<double> Tones() {
    const std::vector<int> samples = ReadWaveLeft();
    std::vector<double> tones;
    const size_t window = 441;  // 10 ms
    bool loud = false;
    size_t start = 0;
    for (size_t w = 0; w <= samples.size(); w += window) {
        int peak = 0;
        for (size_t i = w; i < samples.size() && i < w + window; ++i) peak = std::max(peak, std::abs(samples[i]));
        const bool now = peak > 300 && w < samples.size();
        if (now && !loud) start = w;
        if (!now && loud) {
            // Half periods between swings past a threshold either way, so the quiet ends
            // and dither add none.
            int sign = 0, flips = 0;
            size_t first = 0, last = 0;
            for (size_t i = start; i < w && i < samples.size(); ++i) {
                const int now_sign = samples[i] > 1000 ? 1 : samples[i] < -1000 ? -1 : 0;
                if (now_sign == 0 || now_sign == sign) continue;
                if (sign != 0) {
                    if (flips == 0) first = i;
                    ++flips;
                    last = i;
                }
                sign = now_sign;
            }
            if (flips > 1) tones.push_back((flips - 1) / 2.0 / (double(last - first) / 44100.0));
        }
        loud = now;
    }
    return tones;
}

class GameplaySound : public SceneTest {
protected:
    void TearDown() override {
        if (KAV::KCSoundGroup* group = library.FindGroup("sounds")) group->Release();
        library.Clear();
        SceneTest::TearDown();  // the device closes and the file is complete
        if (!HasFailure()) check();
    }

    KAV::KCSoundLibrary library;
    std::function<void()> check = [] {};
};

TEST_F(GameplaySound, EachOpenedCellClicksWithItsOwnSoundInOpeningOrder) {
    const std::pair<const char*, int> tones[] = {{"fulltileclick", 400}, {"errorclick", 800}, {"emptytileclick", 1600}};
    std::string group = "<sound><group name='sounds'>";
    for (const auto& [name, hz] : tones) {
        const std::string path = folder_->Path() + name + ".ogg";
        const std::string command =
            "sox -q -n -r 44100 -c 1 '" + path + "' synth 0.15 sine " + std::to_string(hz) + " vol 0.5";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        group += std::string("<s name='") + name + "' path='" + name + ".ogg' streamed='true'/>";
    }
    LoadRepository();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string((group + "</group></sound>").c_str()));
    ASSERT_EQ(library.LoadXml(doc.document_element()), 1);
    library.FindGroup("sounds")->Acquire();
    library.FindGroup("sounds")->SetVolume(1.0f);
    record.sounds = &library;
    ApplyServices();
    ASSERT_TRUE(Start("pack1.01"));
    // The cells of one move open 0.3 s apart; frames run at the pace of the clock.
    scene->layout.effects.Set("open_delay", 0.3f);
    const auto paced = [this](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            usleep(16667);
        }
    };
    const KAV::KS_POINT third = CellCentre(2, 0), fourth = CellCentre(3, 0), fifth = CellCentre(4, 0);
    MoveTo(third.x, third.y);
    PressButton(SDL_BUTTON_LEFT);
    MoveTo(fourth.x, fourth.y);
    ReleaseButton(SDL_BUTTON_LEFT);
    paced(40);
    MoveTo(fifth.x, fifth.y);
    PressButton(SDL_BUTTON_RIGHT);
    ReleaseButton(SDL_BUTTON_RIGHT);
    paced(30);
    EXPECT_EQ(scene->process.List(gcProcess::OPENED).size(), 1u);
    check = [] {
        const std::vector<double> heard = Tones();
        ASSERT_EQ(heard.size(), 3u);
        const double expected[] = {400, 800, 1600};
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(heard[i], expected[i], expected[i] * 0.1) << i;
    };
}

}  // namespace
