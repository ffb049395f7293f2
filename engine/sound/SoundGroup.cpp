/*
 * Turns XML entries into named definitions, borrows their sounds from the repository and plays
 * them at one group volume. LoadXml comes first, then Acquire, which fills in the sound pointers
 * that Restart, SetVolume and the playlist work on; Release hands them back. The playlist keeps
 * its place as a name, not an iterator, so the place can be looked up again after the map has
 * changed.
 */
#include "engine/sound/SoundGroup.h"

#include <pugixml.hpp>

#include <mutex>

#include "engine/resources/Repository.h"
#include "engine/resources/Resource.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundLock.h"

namespace KAV {

void KCSoundGroup::LoadXml(const pugi::xml_node& group) {
    for (pugi::xml_node element : group.children()) {
        if (element.type() != pugi::node_element) continue;
        auto def = std::make_unique<KSSoundDef>();
        def->path = element.attribute("path").as_string();
        def->streamed = element.attribute("streamed").as_bool() ? 1 : 0;
        (void)element.attribute("cnt_buffers").as_int();  // read, not applied
        def->name = element.attribute("name").as_string();
        (void)element.attribute("looped").as_bool();  // read, not applied: nothing loops by itself
        std::string key = def->name;
        mSounds[key] = std::move(def);
    }
}

void KCSoundGroup::Acquire() {
    if (!gRepository) return;
    for (auto& entry : mSounds) {
        KSSoundDef* def = entry.second.get();
        // A repeated Acquire takes no second reference; it only retries definitions still without
        // a sound.
        if (def->sound) continue;
        KCResource* resource = gRepository->Find(def->path);
        if (!resource) continue;
        // A sound already loaded is shared as it is, so the streamed flag counts only when this
        // call has to load it.
        KCSound* sound = (resource->loaded && resource->kind == RK_SOUND) ? static_cast<KCSound*>(resource->payload)
                                                                          : resource->GetSound(def->streamed != 0);
        if (!sound) continue;
        ++resource->refCount;
        def->sound = sound;
    }
}

void KCSoundGroup::Release() {
    for (auto& entry : mSounds) {
        KSSoundDef* def = entry.second.get();
        if (!def->sound) continue;
        // The reference is found again through the sound itself. The pointer is cleared even when
        // no resource matches, so a second Release does nothing.
        if (KCResource* resource = gRepository ? gRepository->FindByObject(def->sound) : nullptr;
            resource && resource->refCount > 0) {
            --resource->refCount;
        }
        def->sound = nullptr;
    }
}

void KCSoundGroup::SetVolume(float volume) {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    mVolume = volume;
    for (auto& entry : mSounds) {
        if (KCSound* sound = entry.second->sound; sound && sound->HasSource()) sound->SetGain(volume);
    }
}

void KCSoundGroup::Restart(KSSoundDef* def) {
    // At volume 0 this leaves before Stop, so a sound already playing is not cut off. The negated
    // test also turns away NaN.
    if (!def->sound || !(mVolume > 0.0f)) return;
    // One locked step, so the sound thread cannot end the sound between the calls.
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    // Play does not rewind a sound that is already playing, hence the Stop first.
    def->sound->Stop();
    def->sound->SetGain(mVolume);
    def->sound->Play();
}

int KCSoundGroup::StartPlaylist() {
    if (mSounds.empty()) return -1;
    auto first = mSounds.begin();
    mHasCurrent = true;
    mCurrent = first->first;
    Restart(first->second.get());
    mPlaylist = 1;
    return 1;
}

void KCSoundGroup::PlaylistNext() {
    if (!mPlaylist || mSounds.empty()) return;
    auto current = mHasCurrent ? mSounds.find(mCurrent) : mSounds.end();
    if (current != mSounds.end() && current->second->sound && current->second->sound->IsPlaying()) return;
    // With names a, b, c and current b this finds c; after c it wraps to a. A current entry
    // without a sound counts as ended, so it is passed over on the next call.
    auto next = mHasCurrent ? mSounds.upper_bound(mCurrent) : mSounds.begin();
    if (next == mSounds.end()) next = mSounds.begin();
    mHasCurrent = true;
    mCurrent = next->first;
    Restart(next->second.get());
}

const KSSoundDef* KCSoundGroup::GetCurrent() const {
    if (!mHasCurrent) return nullptr;
    auto it = mSounds.find(mCurrent);
    return it == mSounds.end() ? nullptr : it->second.get();
}

KSSoundDef* KCSoundGroup::FindSound(const std::string& name) const {
    auto it = mSounds.find(name);
    return it == mSounds.end() ? nullptr : it->second.get();
}

void KCSoundGroup::Clear() {
    mSounds.clear();
    mHasCurrent = false;
    mCurrent.clear();
}

}  // namespace KAV
