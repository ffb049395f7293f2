/*
 * Opens the default OpenAL output with a single context and keeps the list of sounds that the
 * sound thread services. CreateSound gives null until Init has succeeded; its sounds enter the
 * list under gSoundLock, UpdateSounds walks the list under the same lock and DestroySound takes
 * them out. Destroy has the sounds drop their OpenAL objects while the context still exists, then
 * takes down context and device in that order.
 */
#include "engine/sound/SoundDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <mutex>

#include "engine/sound/Sound.h"
#include "engine/sound/SoundLock.h"

namespace KAV {

KCSoundDevice* gSoundDevice = nullptr;

KCSoundDevice::~KCSoundDevice() {
    Destroy();
}

int KCSoundDevice::Init() {
    if (mDevice) return 1;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return -1;
    // The library's default is 256 sources, each voice with its mixing state made up
    // front (megabytes); no more than the sounds' own cap can ever play. No effect sends.
    const ALCint attributes[] = {ALC_MONO_SOURCES,  KCSound::kMaxSources, ALC_STEREO_SOURCES,
                                 KCSound::kMaxSources, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    mLastError = alcGetError(device);
    if (!context) {
        alcCloseDevice(device);
        return -1;
    }
    // Stored only once both calls have succeeded, so after a failed Init IsOpen stays false and
    // Init can be tried again.
    mDevice = device;
    mContext = context;
    alcMakeContextCurrent(context);
    alListenerfv(AL_POSITION, mListenerPosition);
    alListenerfv(AL_VELOCITY, mListenerVelocity);
    alListenerfv(AL_ORIENTATION, mListenerOrientation);
    // Reading the error also clears it, so one left by the listener calls is not taken for the
    // failure of a later call.
    alGetError();
    mLastError = alcGetError(device);
    return 1;
}

void KCSoundDevice::Destroy() {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    for (KCSound* sound : mSounds) sound->ReleaseOpenAL();
    mSounds.clear();
    if (mContext) {
        if (alcGetCurrentContext() == static_cast<ALCcontext*>(mContext)) alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(mContext));
        mContext = nullptr;
    }
    if (mDevice) {
        alcCloseDevice(static_cast<ALCdevice*>(mDevice));
        mDevice = nullptr;
    }
}

bool KCSoundDevice::IsOpen() const {
    return mDevice != nullptr;
}

KCSound* KCSoundDevice::CreateSound(const void* bytes, size_t size, bool whole) {
    if (!mDevice || !bytes || size == 0) return nullptr;
    auto* sound = new KCSound();
    // Decoding happens before the lock is taken, so a long sound decoded whole does not hold up
    // the service pass.
    if (sound->Open(bytes, size, whole) != 1) {
        delete sound;
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    mSounds.push_back(sound);
    return sound;
}

int KCSoundDevice::DestroySound(KCSound* sound) {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    // The pointer is only compared, so null or a sound already destroyed gives -1 without being
    // read.
    auto it = std::find(mSounds.begin(), mSounds.end(), sound);
    if (it == mSounds.end()) return -1;
    mSounds.erase(it);
    delete sound;
    return 1;
}

void KCSoundDevice::UpdateSounds(float elapsed) {
    std::unique_lock<std::recursive_mutex> guard(gSoundLock, std::try_to_lock);
    if (!guard.owns_lock()) guard.lock();
    if (!mDevice) return;
    // An Update may not add or remove sounds, but the size is re-read each time anyway.
    for (size_t i = 0; i < mSounds.size(); ++i) mSounds[i]->Update(elapsed);
}

size_t KCSoundDevice::GetSoundCount() const {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    return mSounds.size();
}

}  // namespace KAV
