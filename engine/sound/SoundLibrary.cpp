/*
 * Keeps the sound groups by name, starts effects from the group "sounds" and paces the playlists.
 * LoadXml only creates definitions: each group's Acquire has to run before PlaySound finds a sound
 * to start.
 */
#include "engine/sound/SoundLibrary.h"

#include <pugixml.hpp>

#include "engine/runtime/FrameTimer.h"

namespace KAV {

KCSoundLibrary::~KCSoundLibrary() {
    Clear();
}

int KCSoundLibrary::LoadXml(const pugi::xml_node& root) {
    for (pugi::xml_node element : root.children()) {
        if (element.type() != pugi::node_element) continue;
        auto group = std::make_unique<KCSoundGroup>();
        group->LoadXml(element);
        mGroups[element.attribute("name").as_string()] = std::move(group);
    }
    return 1;
}

KCSoundGroup* KCSoundLibrary::FindGroup(const std::string& name) const {
    auto it = mGroups.find(name);
    return it == mGroups.end() ? nullptr : it->second.get();
}

int KCSoundLibrary::PlaySound(const std::string& name) {
    KCSoundGroup* group = FindGroup("sounds");
    if (!group) return -1;
    KSSoundDef* def = group->FindSound(name);
    if (!def || !def->sound) return -1;
    // An effect that is already playing starts again from the beginning.
    group->Restart(def);
    return 1;
}

void KCSoundLibrary::Update(float frameDelta) {
    if (!mPlaylistService) return;
    mElapsed += frameDelta;
    if (mElapsed < mInterval) return;
    // The surplus is dropped, not carried over: with an interval of 1 second, a frame of 2.5
    // seconds moves each running playlist on once, not twice. While the service is off no time is
    // counted.
    mElapsed = 0.0f;
    for (auto& entry : mGroups) {
        if (entry.second->IsPlaylist()) entry.second->PlaylistNext();
    }
}

void KCSoundLibrary::Update() {
    Update(gFrameDelta);
}

void KCSoundLibrary::Clear() {
    mGroups.clear();
}

}  // namespace KAV
