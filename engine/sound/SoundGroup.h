#pragma once
// A named set of sounds read from the sound XML, with one volume, that can run its
// sounds one after another as a playlist (in name order).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace pugi {
class xml_node;
}

namespace KAV {

class KCSound;

// One sound of a group; `sound` belongs to the repository resource named by `path`.
struct KSSoundDef {
    std::string name;
    std::string path;
    uint8_t streamed = 0;  // true: decoded whole when acquired; false: streamed in chunks
    KCSound* sound = nullptr;
};

class KCSoundGroup {
public:
    using DefMap = std::map<std::string, std::unique_ptr<KSSoundDef>>;

    // One definition per child element ("name", "path", "streamed"; "cnt_buffers" and
    // "looped" are read and not applied). A later name replaces an earlier one.
    void LoadXml(const pugi::xml_node& group);

    // Gets every definition's sound from the repository (one reference each); a
    // definition whose file is missing or does not decode stays without a sound.
    void Acquire();
    // Gives every held sound back to the repository.
    void Release();

    // Stores the volume (gain 0..1) and applies it to every sound of the group now playing.
    void SetVolume(float volume);
    float GetVolume() const { return mVolume; }

    // Starts the playlist at the first name: -1 for an empty group, else 1.
    int StartPlaylist();
    // With the playlist on and the current sound ended, moves on to the next name
    // (after the last comes the first) and plays it unless the volume is 0.
    void PlaylistNext();
    bool IsPlaylist() const { return mPlaylist != 0; }
    // The current playlist entry, or null.
    const KSSoundDef* GetCurrent() const;

    // Plays the sound of `def` from its start at the group volume, stopping it first when
    // it plays; nothing at volume 0 or without a sound.
    void Restart(KSSoundDef* def);

    KSSoundDef* FindSound(const std::string& name) const;
    const DefMap& GetSounds() const { return mSounds; }
    void Clear();

private:
    DefMap mSounds;
    float mVolume = 1.0f;
    uint8_t mPlaylist = 0;
    bool mHasCurrent = false;
    std::string mCurrent;
};

}  // namespace KAV
