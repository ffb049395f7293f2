// Click sounds heard through OpenAL Soft's wave-file output: the manager's sound callback
// installed as the game installs it (the named sound of the library's "sounds" group),
// a real click on a control with a "sounds" item, and one on a control without.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <pugixml.hpp>

#include "engine/platform/Clock.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/SoundGroup.h"
#include "engine/sound/SoundLibrary.h"
#include "support/WaveOutput.h"
#include "tests/engine/windows/WindowFixture.h"

namespace KAV::test {
namespace {

// Seconds of output louder than a quiet threshold, in 10 ms windows; -1 without a wave
// file.
double LoudSeconds() {
    const std::vector<int> samples = ReadWaveLeft();
    if (samples.empty()) return std::filesystem::exists(WavePath()) ? 0.0 : -1.0;
    const size_t window = 441;  // 10 ms
    double loud = 0.0;
    for (size_t start = 0; start < samples.size(); start += window) {
        int peak = 0;
        for (size_t i = start; i < samples.size() && i < start + window; ++i) peak = std::max(peak, std::abs(samples[i]));
        if (peak > 300) loud += 0.01;
    }
    return loud;
}

struct Played {
    KCSoundLibrary* library = nullptr;
    std::vector<std::pair<std::string, int>> calls;  // name, PlaySound's answer
};

struct SoundCase {
    const char* what;
    int x;         // the button clicked
    bool heard;
};

void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.what; }

class WindowSoundTest : public WindowTest, public testing::WithParamInterface<SoundCase> {
protected:
    void TearDown() override {
        if (KCSoundGroup* group = library_.FindGroup("sounds")) group->Release();
        library_.Clear();
        const bool checked = checkOutput_;
        WindowTest::TearDown();  // the device closes and the file is complete
        if (!checked) return;
        const double loud = LoudSeconds();
        ASSERT_GE(loud, 0.0) << "no wave output in " << WavePath();
        if (GetParam().heard) {
            EXPECT_GT(loud, 0.2);  // the 0.3 s tone
            EXPECT_LT(loud, 0.45);
        } else {
            EXPECT_EQ(loud, 0.0);
        }
    }

    KCSoundLibrary library_;
    bool checkOutput_ = false;
};

TEST_P(WindowSoundTest, ClickSoundThroughTheManagersCallback) {
    const SoundCase& c = GetParam();
    ASSERT_NE(gSoundDevice, nullptr);
    const std::string tone = folder_->Path() + "ding.ogg";
    ASSERT_EQ(std::system(("sox -q -n -r 44100 -c 1 '" + tone + "' synth 0.3 sine 440 vol 0.5").c_str()), 0);
    WriteStrip("button.png", 40, 20, std::vector<uint32_t>(5, 0xFF00FF00));
    WriteFile("w.xml", "<w _type='PROBE' _name='W' _typeOpen='SH_MOMENTAL' _typePos='POS_IN_PIX' _position='0 0'>"
                       "<GUI><BUTTON5 ID='3' TEXTURE='button.png'><POSITION>100 100</POSITION></BUTTON5>"
                       "<BUTTON5 ID='4' TEXTURE='button.png'><POSITION>300 100</POSITION></BUTTON5></GUI>"
                       "<sounds><item id='3' sound='ding'/></sounds></w>");
    LoadRepository();
    pugi::xml_document sounds;
    ASSERT_TRUE(sounds.load_string(
        "<sound><group name='sounds'><s name='ding' path='ding.ogg' streamed='true'/></group></sound>"));
    ASSERT_EQ(library_.LoadXml(sounds.document_element()), 1);
    library_.FindGroup("sounds")->Acquire();
    ASSERT_NE(library_.FindGroup("sounds")->FindSound("ding")->sound, nullptr);

    // Effects are decoded whole, as the game's are, so no stream thread is needed.
    // As the game does it: the manager's callback plays the named sound; windows made
    // afterwards take a copy.
    Played played{&library_, {}};
    manager_->sound = {reinterpret_cast<uintptr_t>(&played), [](uintptr_t u, const std::string& name) {
                           auto* p = reinterpret_cast<Played*>(u);
                           p->calls.emplace_back(name, p->library->PlaySound(name));
                       }};
    ASSERT_NE(manager_->CreateWindowFromFile("w.xml"), nullptr);
    manager_->Open("W");
    Frames(1);
    MoveTo(c.x, 100);
    MoveTo(c.x, 100);
    PressButton();
    ReleaseButton();
    ASSERT_EQ(played.calls.size(), 1u);
    EXPECT_EQ(played.calls[0].first, c.heard ? "ding" : "");
    EXPECT_EQ(played.calls[0].second, c.heard ? 1 : -1);
    // The wave output runs in real time: the whole tone, then some silence.
    platform::SleepSystemMilliseconds(500);
    checkOutput_ = true;
}

INSTANTIATE_TEST_SUITE_P(Controls, WindowSoundTest,
                         testing::Values(SoundCase{"with a sound item", 100, true},
                                         SoundCase{"without one", 300, false}));

}  // namespace
}  // namespace KAV::test
