#pragma once
// Where the engine frame meets services built elsewhere in the engine (sound device,
// repository, command-line map). Each service fills its entries from a static
// initialiser in its own source; an empty entry means "not there": the frame then goes
// on without it.
#include <cstdint>
#include <string>

namespace KAV {

struct KSEngineSeams {
    // Creates gSoundDevice and opens it; returns KCSoundDevice::Init's result (1 = open).
    int (*createSoundDevice)() = nullptr;
    // KCSoundDevice::Destroy, deletes gSoundDevice and sets it to null.
    void (*destroySoundDevice)() = nullptr;
    // True when the sound device has an open device and at least one sound.
    bool (*soundsNeedService)() = nullptr;
    // KCSound::Update for every sound of the device in list order, re-reading the list
    // size after each; the sound thread holds gSoundLock around it.
    void (*serviceSounds)() = nullptr;

    // Creates gRepository; deletes it and sets it to null.
    void (*createRepository)() = nullptr;
    void (*destroyRepository)() = nullptr;
    // Drops one reference of the resource whose payload is the object (texture or XML).
    int (*releaseResourceByObject)(void* object) = nullptr;

    // Creates gCommandLine (empty); stores an option as the boolean true or as a text
    // value; deletes gCommandLine and sets it to null.
    void (*createCommandLine)() = nullptr;
    void (*setCommandLineBool)(const std::string& name) = nullptr;
    void (*setCommandLineText)(const std::string& name, const std::string& value) = nullptr;
    void (*destroyCommandLine)() = nullptr;
};

// Constant-initialised, so static initialisers elsewhere may fill it in any order.
extern constinit KSEngineSeams gEngineSeams;

}  // namespace KAV
