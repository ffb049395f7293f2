// The content's sounds through the whole sound path the game uses: the sound XML into the
// sound library, every sound acquired from the repository by the device, and an effect and
// the music played through OpenAL Soft's wave-file output.
#include "MountedResources.h"
#include "engine/platform/Clock.h"
#include "engine/resources/Repository.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/SoundGroup.h"
#include "engine/sound/SoundLibrary.h"
#include "engine/sound/SoundThread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

std::string WorkDir() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("kavro-content-sound-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

// OpenAL reads its configuration at its first call: set it before main.
struct WaveOutput {
  WaveOutput() {
    std::ofstream conf(WorkDir() + "/alsoft.conf");
    conf << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
            "[wave]\nfile = " << WorkDir() << "/out.wav\n";
    conf.close();
    setenv("ALSOFT_CONF", (WorkDir() + "/alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  ~WaveOutput() {
    std::error_code ignored;
    std::filesystem::remove_all(WorkDir(), ignored);
  }
} gWaveOutput;

// Seconds of output louder than a quiet threshold (in 5 ms windows), the number of loud
// stretches apart by more than 0.1 s, and the peak.
struct Loudness {
  double seconds = 0;
  int stretches = 0;
  int peak = 0;
};

Loudness MeasureOutput() {
  std::ifstream in(WorkDir() + "/out.wav", std::ios::binary);
  std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), {});
  Loudness out;
  size_t pos = 12;
  while (pos + 8 <= f.size() && std::memcmp(&f[pos], "data", 4) != 0) {
    uint32_t size = f[pos + 4] | f[pos + 5] << 8 | f[pos + 6] << 16 | uint32_t(f[pos + 7]) << 24;
    pos += 8 + size + (size & 1);
  }
  pos += 8;
  const size_t window = 441 * 2;  // 5 ms of stereo samples
  double quiet = 1.0;
  for (size_t start = pos; start + 2 <= f.size(); start += window * 2) {
    int peak = 0;
    for (size_t i = start; i + 2 <= f.size() && i < start + window * 2; i += 2)
      peak = std::max(peak, std::abs(int(int16_t(f[i] | f[i + 1] << 8))));
    if (peak > 300) {
      if (quiet > 0.1) ++out.stretches;
      out.seconds += 0.005;
      quiet = 0;
    } else {
      quiet += 0.005;
    }
    out.peak = std::max(out.peak, peak);
  }
  return out;
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    KAV::platform::SleepSystemMilliseconds(5);
  }
  return true;
}

TEST(ContentSoundDevice, LibraryAcquiresEverySoundAndPlaysAnEffectAndTheMusic) {
  content::MountedResources files;
  files.Mount();
  KAV::KCSoundDevice device;
  ASSERT_EQ(device.Init(), 1) << "the wave output did not open";
  KAV::gSoundDevice = &device;
  KAV::ResetSoundStreamThreadStop();
  std::thread thread([] { KAV::SoundStreamThread(nullptr); });

  KAV::KCSoundLibrary library;
  pugi::xml_document* doc = files.Xml("data/share/main/other sound.xml");
  ASSERT_NE(doc, nullptr);
  library.LoadXml(doc->document_element());
  for (const char* name : {"sounds", "music"}) {
    KAV::KCSoundGroup* group = library.FindGroup(name);
    ASSERT_NE(group, nullptr) << name;
    group->Acquire();
    for (const auto& [key, def] : group->GetSounds()) {
      ASSERT_NE(def->sound, nullptr) << name << "/" << key << " did not decode";
      EXPECT_EQ(def->sound->IsWhole(), def->streamed != 0) << key;
    }
  }

  KAV::KCSound* show = library.FindGroup("sounds")->FindSound("levelshow")->sound;
  EXPECT_EQ(library.PlaySound("levelshow"), 1);
  EXPECT_TRUE(WaitFor([&] { return !show->IsPlaying(); }, 5.0)) << "levelshow never ended";
  KAV::KCSoundGroup* music = library.FindGroup("music");
  ASSERT_EQ(music->StartPlaylist(), 1);
  ASSERT_NE(music->GetCurrent(), nullptr);
  KAV::KCSound* theme = music->GetCurrent()->sound;
  EXPECT_TRUE(WaitFor([&] { return theme->IsPlaying(); }, 1.0));
  KAV::platform::SleepSystemMilliseconds(600);
  EXPECT_TRUE(theme->IsPlaying()) << "the music stopped after half a second";
  theme->Stop();

  KAV::RequestSoundStreamThreadStop();
  thread.join();
  KAV::platform::SleepSystemMilliseconds(80);
  for (const char* name : {"sounds", "music"}) library.FindGroup(name)->Release();
  library.Clear();
  files.Unmount();  // frees the sounds through the device
  device.Destroy();
  KAV::gSoundDevice = nullptr;

  Loudness heard = MeasureOutput();
  // levelshow rings most of a second, then the music is heard on its own.
  EXPECT_GT(heard.seconds, 0.7);
  EXPECT_GE(heard.stretches, 2);
  EXPECT_GT(heard.peak, 3000);
}

} // namespace
