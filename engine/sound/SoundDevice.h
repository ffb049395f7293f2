#pragma once
// The OpenAL output device, its one context and listener, and the list of every sound.
#include <cstddef>
#include <vector>

namespace KAV {

class KCSound;

class KCSoundDevice {
public:
    KCSoundDevice() = default;
    ~KCSoundDevice();
    KCSoundDevice(const KCSoundDevice&) = delete;
    KCSoundDevice& operator=(const KCSoundDevice&) = delete;

    // Opens the default device, creates and selects a context and sets the listener:
    // 1, or -1 when there is no device (the engine then goes on without audio).
    int Init();

    // Leaves the context, destroys it and closes the device; the list is emptied but the
    // sounds themselves stay with their owners (their OpenAL objects are released first).
    void Destroy();

    // True between a successful Init and Destroy.
    bool IsOpen() const;

    // A new sound over the Ogg Vorbis bytes (not copied: they must outlive the sound),
    // decoded whole at once when `whole`, otherwise streamed while it plays. Null without
    // a device or when the bytes do not decode.
    KCSound* CreateSound(const void* bytes, size_t size, bool whole);

    // Destroys a sound of the list under the sound lock: 1, or -1 when it is not listed.
    // Once this returns, no thread reads the sound's Ogg bytes any more.
    int DestroySound(KCSound* sound);

    // One service pass of the sound thread: every sound's Update under the sound lock.
    // Nothing without a device or without sounds. `elapsed` is the time since the last pass.
    void UpdateSounds(float elapsed);

    size_t GetSoundCount() const;
    int GetLastError() const { return mLastError; }

private:
    void* mDevice = nullptr;   // ALCdevice*
    void* mContext = nullptr;  // ALCcontext*
    float mListenerPosition[3] = {1.0f, 1.0f, 1.0f};
    float mListenerVelocity[3] = {0.0f, 0.0f, 0.0f};
    float mListenerOrientation[6] = {1.0f, 1.0f, 2.0f, 0.0f, 0.0f, 0.0f};
    int mLastError = 0;
    std::vector<KCSound*> mSounds;
};

// The engine's sound device; null until the engine creates it.
extern KCSoundDevice* gSoundDevice;

}  // namespace KAV
