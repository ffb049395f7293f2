#pragma once
// One player profile: name, volumes, two flags, item counts and the saved progress of
// packs and levels, with its "player" element in "players.xml" and a binary form.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/objects/PropertyMap.h"

namespace pugi {
class xml_document;
class xml_node;
}

namespace KAV {

class KCBinaryStream;

class KCPlayer {
public:
    KCPlayer();
    // Every member, the maps deep.
    KCPlayer(const KCPlayer& other);
    KCPlayer& operator=(const KCPlayer& other);
    virtual ~KCPlayer();

    // Reads the attributes and "playeritems", "levels" and "packs" of a "player" element.
    // Absent values read as empty name, volume 0, flags off; volumes are clamped to 0..1
    // and negative counts read as 0. The attributes and child elements this kind of
    // player does not read (ReadsName) are kept as they are, for SaveXml to give back:
    // a profile written by a player type that knows more loses nothing.
    virtual void LoadXml(const pugi::xml_node& element);
    // Attributes "name", "sound_volume", "music_volume", "passed_tutorial", "game_cursor",
    // then the kept ones; "playeritems" always, "levels" and "packs" only when they hold
    // something, then the kept children.
    virtual void SaveXml(pugi::xml_node element) const;
    // Name, volumes, flags and item counts. False on the first failed read or write; a
    // failed read leaves the profile as it was.
    virtual bool LoadBinary(KCBinaryStream& stream);
    virtual bool SaveBinary(KCBinaryStream& stream) const;

    std::string GetNameUtf8() const;
    // 0 when the item is absent.
    int GetItemCount(const std::string& item) const;
    // Stores a copy under the name, replacing an earlier one.
    void SetPackProgress(const std::string& pack, const KCPropertyMap& progress);
    void SetLevelProgress(const std::string& level, const KCPropertyMap& progress);
    // The stored progress, or null.
    const KCPropertyMap* FindPackProgress(const std::string& pack) const;
    const KCPropertyMap* FindLevelProgress(const std::string& level) const;

protected:
    // Whether this kind of player reads the attribute or child element of that name (a
    // derived player adds its own names); the others are kept.
    virtual bool ReadsName(std::string_view name, bool attribute) const;

public:
    std::map<std::string, int> items;                    // "life", "error", "hint_start", ...
    std::map<std::string, KCPropertyMap> packProgress;   // by pack name
    std::map<std::string, KCPropertyMap> levelProgress;  // by level name
    std::wstring name;                                   // told apart case-exactly
    // Gains of the sound groups, 0..1.
    float soundVolume = 0.5f;
    float musicVolume = 0.5f;
    bool passedTutorial = false;
    bool gameCursor = true;

private:
    // A "player" element holding what LoadXml did not read.
    std::unique_ptr<pugi::xml_document> kept_;
};

// A volume read from a file: 0..1, and 0 for what is no number.
float ClampVolume(float volume);

}  // namespace KAV
