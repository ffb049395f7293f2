/*
 * Holds one profile in memory and moves it to and from two forms. The XML form carries everything,
 * including progress maps and whatever elements or attributes this class does not understand; the
 * binary form carries only name, volumes, flags and item counts. LoadXml sets the unknown parts
 * aside in kept_, with ReadsName deciding what is unknown, and SaveXml appends them after its own
 * output. Values from either form pass the same limits: volumes through ClampVolume, negative
 * counts to 0.
 */
#include "engine/data/Player.h"

#include <cmath>
#include <pugixml.hpp>

#include "engine/data/BinaryStream.h"
#include "engine/runtime/TextConvert.h"

namespace KAV {

namespace {

const char* FlagText(bool value) { return value ? "true" : "false"; }

// Each entry element's "param" children into a map under its "name"; the first of a
// name stays.
void ReadProgress(const pugi::xml_node& list, std::map<std::string, KCPropertyMap>& progress) {
    // The tag of an entry is not checked, so any element in the list counts; comments and text
    // between them are skipped.
    for (pugi::xml_node entry = list.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element) continue;
        KCPropertyMap map;
        map.LoadXml(entry);
        // emplace does nothing when the key is present, which is what lets the first of two equal
        // names win.
        progress.emplace(entry.attribute("name").value(), std::move(map));
    }
}

void WriteProgress(pugi::xml_node parent, const char* listName, const char* entryName,
                   const std::map<std::string, KCPropertyMap>& progress) {
    // An empty map leaves no list element at all, and LoadXml treats a missing list as nothing to
    // read.
    if (progress.empty()) return;
    pugi::xml_node list = parent.append_child(listName);
    for (const auto& [key, map] : progress) {
        pugi::xml_node entry = list.append_child(entryName);
        entry.append_attribute("name").set_value(key.c_str());
        map.SaveXml(entry);
    }
}

}  // namespace

float ClampVolume(float volume) {
    // Every comparison with NaN is false, so the negated test catches it where "volume <= 0" would
    // let it through. -0.5 gives 0, 0.3 stays, 1.7 gives 1.
    if (!(volume > 0.0f)) return 0.0f;  // NaN too
    return volume > 1.0f ? 1.0f : volume;
}

KCPlayer::KCPlayer() = default;

// Written out because kept_ is a unique_ptr to a document, neither of which can be copied; reset
// clones the tree, so the two profiles share no nodes. A new member must be added here and in
// operator=.
KCPlayer::KCPlayer(const KCPlayer& other)
    : items(other.items),
      packProgress(other.packProgress),
      levelProgress(other.levelProgress),
      name(other.name),
      soundVolume(other.soundVolume),
      musicVolume(other.musicVolume),
      passedTutorial(other.passedTutorial),
      gameCursor(other.gameCursor) {
    if (other.kept_) {
        kept_ = std::make_unique<pugi::xml_document>();
        kept_->reset(*other.kept_);
    }
}

KCPlayer& KCPlayer::operator=(const KCPlayer& other) {
    if (this == &other) return *this;
    // The copy is complete before any member changes, so an allocation that throws while copying
    // leaves this profile as it was.
    KCPlayer copy(other);
    items = std::move(copy.items);
    packProgress = std::move(copy.packProgress);
    levelProgress = std::move(copy.levelProgress);
    name = std::move(copy.name);
    soundVolume = copy.soundVolume;
    musicVolume = copy.musicVolume;
    passedTutorial = copy.passedTutorial;
    gameCursor = copy.gameCursor;
    kept_ = std::move(copy.kept_);
    return *this;
}

KCPlayer::~KCPlayer() = default;

// Must agree with LoadXml and SaveXml. A name saved but not listed here would be kept as well and
// written twice; a name listed but not read would be lost at the next save.
bool KCPlayer::ReadsName(std::string_view name, bool attribute) const {
    if (attribute)
        return name == "name" || name == "sound_volume" || name == "music_volume" || name == "passed_tutorial" ||
               name == "game_cursor";
    return name == "playeritems" || name == "levels" || name == "packs";
}

// Entries are added on top of what the maps already hold, so a result that mirrors the element
// needs a newly made profile, as LoadPlayers supplies.
void KCPlayer::LoadXml(const pugi::xml_node& element) {
    name = Utf8ToWide(element.attribute("name").value());
    soundVolume = ClampVolume(ReadFloat(element.attribute("sound_volume").value()));
    musicVolume = ClampVolume(ReadFloat(element.attribute("music_volume").value()));
    passedTutorial = element.attribute("passed_tutorial").as_bool();
    gameCursor = element.attribute("game_cursor").as_bool();

    if (pugi::xml_node list = element.child("playeritems")) {
        for (pugi::xml_node item = list.child("item"); item; item = item.next_sibling()) {
            if (item.type() != pugi::node_element) continue;
            const int count = ReadInt(item.attribute("count").value());
            // Assignment lets the last of two equal names win: counts 3 then 5 for one item leave
            // 5.
            items[item.attribute("name").value()] = count < 0 ? 0 : count;
        }
    }
    if (pugi::xml_node list = element.child("levels")) ReadProgress(list, levelProgress);
    if (pugi::xml_node list = element.child("packs")) ReadProgress(list, packProgress);

    kept_.reset();
    pugi::xml_node kept;
    // Makes the document at the first unknown part only, so a null kept_ means there is nothing to
    // give back. The kept handle points into kept_ and is good only as long as that document
    // lives.
    const auto keeper = [&]() {
        if (!kept) {
            kept_ = std::make_unique<pugi::xml_document>();
            kept = kept_->append_child("player");
        }
        return kept;
    };
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute())
        if (!ReadsName(attribute.name(), true)) keeper().append_copy(attribute);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && !ReadsName(child.name(), false)) keeper().append_copy(child);
}

// Expects a new, empty element: append_attribute does not look for an existing attribute of the
// same name.
void KCPlayer::SaveXml(pugi::xml_node element) const {
    element.append_attribute("name").set_value(GetNameUtf8().c_str());
    element.append_attribute("sound_volume").set_value(FloatToString(soundVolume).c_str());
    element.append_attribute("music_volume").set_value(FloatToString(musicVolume).c_str());
    element.append_attribute("passed_tutorial").set_value(FlagText(passedTutorial));
    element.append_attribute("game_cursor").set_value(FlagText(gameCursor));

    pugi::xml_node list = element.append_child("playeritems");
    for (const auto& [item, count] : items) {
        pugi::xml_node node = list.append_child("item");
        node.append_attribute("name").set_value(item.c_str());
        node.append_attribute("count").set_value(IntToString(count).c_str());
    }
    WriteProgress(element, "levels", "level", levelProgress);
    WriteProgress(element, "packs", "pack", packProgress);

    // Kept names were filtered through ReadsName, so they do not repeat the attributes and lists
    // written above.
    if (!kept_) return;
    const pugi::xml_node kept = kept_->first_child();
    for (pugi::xml_attribute attribute = kept.first_attribute(); attribute; attribute = attribute.next_attribute())
        element.append_copy(attribute);
    for (pugi::xml_node child = kept.first_child(); child; child = child.next_sibling()) element.append_copy(child);
}

// Reads the fields in exactly the order SaveBinary writes them. The item count is checked against
// the bytes left before the loop: with 80 bytes remaining, 10 items pass and 11 are refused.
bool KCPlayer::LoadBinary(KCBinaryStream& stream) {
    std::string utf8;
    float sound = 0.0f;
    float music = 0.0f;
    uint8_t tutorial = 0;
    uint8_t cursor = 0;
    uint32_t itemCount = 0;
    if (!stream.ReadText(utf8) || !stream.ReadF32(sound) || !stream.ReadF32(music) || !stream.ReadU8(tutorial) ||
        !stream.ReadU8(cursor) || !stream.ReadU32(itemCount))
        return false;
    // Each item takes at least eight bytes: a count beyond that is damage, not a size.
    if (itemCount > stream.Remaining() / 8) return false;
    // Items gather in a local map, so a read that fails halfway leaves the profile's own items
    // alone.
    std::map<std::string, int> read;
    for (uint32_t i = 0; i < itemCount; ++i) {
        std::string item;
        int32_t count = 0;
        if (!stream.ReadText(item) || !stream.ReadI32(count)) return false;
        read[item] = count < 0 ? 0 : count;
    }
    // Nothing can fail to read from here on, so the members change together. Progress maps and
    // kept_ are not in this form and keep their values.
    name = Utf8ToWide(utf8);
    soundVolume = ClampVolume(sound);
    musicVolume = ClampVolume(music);
    passedTutorial = tutorial != 0;
    gameCursor = cursor != 0;
    items = std::move(read);
    return true;
}

// A false return may leave part of the record already written to the stream.
bool KCPlayer::SaveBinary(KCBinaryStream& stream) const {
    if (!stream.WriteText(GetNameUtf8()) || !stream.WriteF32(soundVolume) || !stream.WriteF32(musicVolume) ||
        !stream.WriteU8(passedTutorial ? 1 : 0) || !stream.WriteU8(gameCursor ? 1 : 0) ||
        !stream.WriteU32(uint32_t(items.size())))
        return false;
    for (const auto& [item, count] : items) {
        if (!stream.WriteText(item) || !stream.WriteI32(count)) return false;
    }
    return true;
}

std::string KCPlayer::GetNameUtf8() const { return WideToUtf8(name); }

int KCPlayer::GetItemCount(const std::string& item) const {
    // find instead of operator[], which would insert a zero entry and is not available on a const
    // map.
    auto it = items.find(item);
    return it == items.end() ? 0 : it->second;
}

void KCPlayer::SetPackProgress(const std::string& pack, const KCPropertyMap& progress) {
    packProgress[pack] = progress;
}

void KCPlayer::SetLevelProgress(const std::string& level, const KCPropertyMap& progress) {
    levelProgress[level] = progress;
}

// The pointer refers into the map: adding other packs leaves it valid, storing the same pack again
// changes what it shows, and assigning a whole profile over this one ends its use.
const KCPropertyMap* KCPlayer::FindPackProgress(const std::string& pack) const {
    auto it = packProgress.find(pack);
    return it == packProgress.end() ? nullptr : &it->second;
}

const KCPropertyMap* KCPlayer::FindLevelProgress(const std::string& level) const {
    auto it = levelProgress.find(level);
    return it == levelProgress.end() ? nullptr : &it->second;
}

}  // namespace KAV
