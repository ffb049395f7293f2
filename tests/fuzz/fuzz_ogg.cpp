// Any bytes as an Ogg Vorbis sound, decoded whole and streamed on a real OpenAL device
// (OpenAL Soft's silent backend). Must never crash, overrun or loop without end.
#include <cstdlib>

#include "engine/sound/Sound.h"
#include "engine/sound/SoundDevice.h"

namespace {

KAV::KCSoundDevice& Device() {
    static KAV::KCSoundDevice* device = [] {
        // Before OpenAL's first call, which reads them.
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("ALSOFT_CONF", "/dev/null", 1);
        auto* made = new KAV::KCSoundDevice;
        if (made->Init() != 1) std::abort();
        std::atexit([] { delete device; });
        return made;
    }();
    return *device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KAV::KCSoundDevice& device = Device();
    for (const bool whole : {true, false}) {
        KAV::KCSound* sound = device.CreateSound(data, size, whole);
        // Not Ogg Vorbis; whole, also a stream too long to hold.
        if (sound == nullptr) continue;
        if (sound->GetChannels() < 1 || sound->GetSampleRate() < 1) std::abort();
        if (sound->GetLength() < 0.0) std::abort();
        sound->Play();
        // A streamed sound decodes its next chunks as the device takes them.
        for (int step = 0; step < 8 && sound->IsPlaying(); ++step) sound->Update(0.05f);
        sound->Stop();
        if (device.DestroySound(sound) != 1) std::abort();
    }
    return 0;
}
