// Click sounds heard through OpenAL Soft's wave-file output: the manager's sound callback
// installed as the game installs it (the named sound of the library's "sounds" group),
// a real click on a control with a "sounds" item, and one on a control without.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <pugixml.hpp>

#include "engine/platform/Clock.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/SoundGroup.h"
#include "engine/sound/SoundLibrary.h"
#include "tests/engine/windows/WindowFixture.h"

namespace KAV::test {
namespace {

const std::string& WaveDir() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("kavro-window-sound-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

std::string WavePath() { return WaveDir() + "/out.wav"; }

// OpenAL reads its configuration at its first call: set it before main. Every engine
// this program starts then writes what it plays into the file.
struct WaveOutput {
    WaveOutput() {
        std::ofstream conf(WaveDir() + "/alsoft.conf");
        conf << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
                "[wave]\nfile = "
             << WavePath() << "\n";
        conf.close();
        setenv("ALSOFT_CONF", (WaveDir() + "/alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    ~WaveOutput() {
        std::error_code ignored;
        std::filesystem::remove_all(WaveDir(), ignored);
    }
} gWaveOutput;

// Seconds of 16-bit stereo output louder than a quiet threshold, in 10 ms windows; -1
// without a wave file.
double LoudSeconds() {
    std::ifstream in(WavePath(), std::ios::binary);
    std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), {});
    if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0) return -1.0;
    size_t pos = 12;
    while (pos + 8 <= f.size() && std::memcmp(&f[pos], "data", 4) != 0) {
        const uint32_t size = f[pos + 4] | f[pos + 5] << 8 | f[pos + 6] << 16 | uint32_t(f[pos + 7]) << 24;
        pos += 8 + size + (size & 1);
    }
    pos += 8;
    const size_t window = 441 * 2 * 2;  // 10 ms
    double loud = 0.0;
    for (size_t start = pos; start + 2 <= f.size(); start += window) {
        int peak = 0;
        for (size_t i = start; i + 2 <= f.size() && i < start + window; i += 2)
            peak = std::max(peak, std::abs(int(int16_t(f[i] | f[i + 1] << 8))));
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
