#pragma once
// Every sound group of the game, by name; plays effects of the group "sounds" and
// services the playlists.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/sound/SoundGroup.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class KCSoundLibrary {
public:
    KCSoundLibrary() = default;
    ~KCSoundLibrary();
    KCSoundLibrary(const KCSoundLibrary&) = delete;
    KCSoundLibrary& operator=(const KCSoundLibrary&) = delete;

    // One group per child element of `root`, keyed by its "name": 1.
    int LoadXml(const pugi::xml_node& root);

    // The group of that name, or null.
    KCSoundGroup* FindGroup(const std::string& name) const;

    // Restarts the sound `name` of the group "sounds" at the group volume: -1 when the
    // group, the definition or its sound is missing; 1 otherwise (nothing plays at volume 0).
    int PlaySound(const std::string& name);

    // Once per frame: with the playlist service on, every `interval` seconds the groups
    // running a playlist move on (see KCSoundGroup::PlaylistNext).
    void Update(float frameDelta);
    // The same with the engine's frame delta.
    void Update();

    void SetPlaylistService(bool on) { mPlaylistService = on ? 1 : 0; }
    bool GetPlaylistService() const { return mPlaylistService != 0; }
    void SetInterval(float seconds) { mInterval = seconds; }
    float GetInterval() const { return mInterval; }

    void Clear();

private:
    std::map<std::string, std::unique_ptr<KCSoundGroup>> mGroups;
    uint8_t mPlaylistService = 0;
    float mInterval = 1.0f;
    float mElapsed = 0.0f;
};

}  // namespace KAV
