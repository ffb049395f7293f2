/*
 * Fills one sequence of packs per type from the folders listed under the resources path, and moves
 * lock, star, score and time values between those packs and a player. LoadAll comes first and
 * refuses a second run until UnloadAll has been called. ApplyProgress and StoreProgress then work
 * on the loaded packs, matching packs and levels by their "name" property. SelectLevel goes by
 * folder instead and sets the current pack, from which HasNextPack and GetNextPack find their
 * place by comparing addresses.
 */
#include "engine/data/PackManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/data/Player.h"
#include "engine/resources/FileSystem.h"
#include "engine/runtime/TextConvert.h"

namespace KAV {

namespace {

// Stands for "no usable time", so a level always has a number to show and to store.
constexpr float kNoTime = 9999.0f;

// Profiles are edited by hand: out-of-range values read as their nearest sound value.
unsigned StoredStars(const KCPropertyMap& stored) {
    // The clamp comes before the cast, so a stored -1 becomes 0 rather than a huge unsigned, and 7
    // becomes 3.
    const KCProperty* stars = stored.Find("stars");
    if (!stars) return 0;
    return unsigned(std::clamp(stars->GetInt(), 0, 3));
}

// A negative score ("-5" would read as an unsigned of four billion) is no score.
unsigned StoredScore(const KCPropertyMap& stored) {
    const KCProperty* score = stored.Find("score");
    if (!score) return 0;
    const std::string& text = score->GetString();
    // Blanks and tabs before the sign are skipped, so "  -5" is caught as well as "-5".
    const size_t first = text.find_first_not_of(" \t");
    if (first != std::string::npos && text[first] == '-') return 0;
    return score->GetUInt();
}

// Takes a pointer, unlike the two above, because a level without any stored entry must also get
// kNoTime. A stored 12.5 or 0 is kept, while -1 gives 9999.
float StoredTime(const KCPropertyMap* stored) {
    const KCProperty* time = stored ? stored->Find("time") : nullptr;
    if (!time) return kNoTime;
    float value = 0.0f;
    if (!TryParseFloat(time->GetString(), value)) return kNoTime;  // "nan", "inf", words
    return std::isfinite(value) && value >= 0.0f ? value : kNoTime;
}

}  // namespace

// Indexing the map creates an empty sequence for both types, so lookups by type succeed before
// anything is loaded.
KCPackManager::KCPackManager() {
    packs_[PACK_NORMAL];
    packs_[PACK_TUTORIAL];
}

KCPackManager::~KCPackManager() { UnloadAll(); }

bool KCPackManager::LoadAll(const KCStringTable* table, const std::string& packFile) {
    if (loaded_) return false;
    // UnloadAll clears the whole map, so a later load has to create both sequences again.
    packs_[PACK_NORMAL];
    packs_[PACK_TUTORIAL];
    std::vector<std::string> folders;
    KCFileSystem::ListFolder(KCFileSystem::Get()->resourcesPath, folders, 1, "*");
    for (const std::string& folder : folders) {
        const int type = PackTypeOfFolder(folder);
        if (type < 0) continue;
        // Resource names are "group entry" and level names "folder.file".
        if (folder.find(' ') != std::string::npos || folder.find('.') != std::string::npos) {
            std::fprintf(stderr, "pack folder \"%s\" has a blank or a \".\" and is left out\n", folder.c_str());
            continue;
        }
        std::deque<KCPack>& sequence = packs_[type];
        // Growing a deque at its end leaves the existing elements where they are, so pointers to
        // earlier packs hold while later ones are added.
        KCPack& pack = sequence.emplace_back();
        pack.Load(folder, table, type, packFile);
        // The size is taken after the append, so numbers start at 1 and run separately for each
        // type: the third normal pack gets 3 however many tutorials came before it.
        pack.properties.Set("number", unsigned(sequence.size()));
    }
    loaded_ = true;
    return true;
}

bool KCPackManager::UnloadAll() {
    if (!loaded_) return false;
    for (auto& [type, sequence] : packs_) {
        for (KCPack& pack : sequence) pack.Unload();
    }
    packs_.clear();
    // It pointed into the packs just destroyed; the empty pack lives on.
    if (currentPack != &gEmptyPack) currentPack = nullptr;
    loaded_ = false;
    return true;
}

// A stored "is_lock" replaces the pack's own, and without one the pack keeps what it has. Level
// values are overwritten in every case, so nothing of a previously applied player remains.
void KCPackManager::ApplyProgress(const KCPlayer& player) {
    for (auto& [type, sequence] : packs_) {
        for (KCPack& pack : sequence) {
            const KCPropertyMap* packStored = player.FindPackProgress(pack.GetProperty("name").GetString());
            if (packStored && packStored->Has("is_lock")) {
                pack.properties.Set("is_lock", packStored->GetString("is_lock"));
            }
            bool anyOpen = false;
            for (KCPagesItem* level : pack.GetLevels().items) {
                const KCPropertyMap* stored = player.FindLevelProgress(level->GetProperty("name").GetString());
                // Without a stored "is_open", tutorial levels start open and the others closed.
                bool open = type == PACK_TUTORIAL;
                unsigned stars = 0;
                unsigned score = 0;
                if (stored) {
                    if (const KCProperty* isOpen = stored->Find("is_open")) open = isOpen->GetBool();
                    stars = StoredStars(*stored);
                    score = StoredScore(*stored);
                }
                level->properties.Set("is_open", open);
                level->properties.Set("stars", stars);
                level->properties.Set("score", score);
                // Without this the next save writes no time, or the previous player's.
                level->properties.Set("time", StoredTime(stored));
                anyOpen = anyOpen || open;
            }
            // The pack's flag is derived and not read from the player: one open level is enough,
            // and a pack without levels ends up closed.
            pack.properties.Set("is_open", anyOpen);
        }
    }
}

// Writes under the same "name" keys that ApplyProgress reads. The pack's "is_open" is left out
// because ApplyProgress works it out from the levels.
void KCPackManager::StoreProgress(KCPlayer* player) const {
    if (!player) return;
    for (const auto& [type, sequence] : packs_) {
        for (const KCPack& pack : sequence) {
            KCPropertyMap packProgress;
            packProgress.Set("is_lock", pack.GetProperty("is_lock"));
            player->SetPackProgress(pack.GetProperty("name").GetString(), packProgress);
            for (const KCPagesItem* level : pack.GetLevels().items) {
                KCPropertyMap levelProgress;
                for (const char* key : {"is_open", "stars", "score", "time"}) {
                    levelProgress.Set(key, level->GetProperty(key));
                }
                player->SetLevelProgress(level->GetProperty("name").GetString(), levelProgress);
            }
        }
    }
}

KCPack* KCPackManager::FindPackByFolder(const std::string& folder, int type) {
    // Uses find and not the index operator, so asking for an unknown type adds no empty sequence
    // to the map.
    auto it = packs_.find(type);
    if (it == packs_.end()) return nullptr;
    for (KCPack& pack : it->second) {
        if (pack.GetFolder() == folder) return &pack;
    }
    return nullptr;
}

bool KCPackManager::SelectLevel(const std::string& levelName) {
    // Everything before the first dot is the folder: "woods.one" gives "woods". This is why
    // LoadAll leaves out folders with a dot in their name. A name without a dot is taken whole.
    const std::string folder = levelName.substr(0, levelName.find('.'));
    KCPack* pack = FindPackByFolder(folder, PACK_NORMAL);
    if (!pack) pack = FindPackByFolder(folder, PACK_TUTORIAL);
    if (!pack) {
        currentPack = &gEmptyPack;
        gEmptyPack.currentLevel = &gEmptyLevel;
        return false;
    }
    currentPack = pack;
    // A known folder is enough for true: when the level itself is not found, the pack is current
    // with gEmptyLevel.
    pack->currentLevel = pack->FindLevel(levelName);
    return true;
}

// An unknown type gets a new empty sequence. The reference holds until UnloadAll clears the map.
std::deque<KCPack>& KCPackManager::GetPacks(int type) { return packs_[type]; }

// Compares the "name" property, which need not equal the folder that FindPackByFolder looks for.
KCPack* KCPackManager::FindPack(const std::string& name, int type) {
    auto it = packs_.find(type);
    if (it == packs_.end()) return nullptr;
    for (KCPack& pack : it->second) {
        if (pack.GetProperty("name").GetString() == name) return &pack;
    }
    return nullptr;
}

bool KCPackManager::HasNextPack() const {
    if (!currentPack) return false;
    auto it = packs_.find(currentPack->GetType());
    if (it == packs_.end()) return false;
    const std::deque<KCPack>& sequence = it->second;
    for (size_t i = 0; i < sequence.size(); ++i) {
        // Identity is by address, so gEmptyPack, which is in no sequence, falls through to false.
        if (&sequence[i] == currentPack) return i + 1 < sequence.size();
    }
    return false;
}

KCPack* KCPackManager::GetNextPack() const {
    if (!currentPack) return &gEmptyPack;
    auto it = packs_.find(currentPack->GetType());
    if (it == packs_.end()) return &gEmptyPack;
    const std::deque<KCPack>& sequence = it->second;
    // The bound stops one short of the end, so the last pack is never matched and gEmptyPack is
    // returned. Writing it as i + 1 also keeps an empty sequence from wrapping below zero.
    for (size_t i = 0; i + 1 < sequence.size(); ++i) {
        if (&sequence[i] == currentPack) return const_cast<KCPack*>(&sequence[i + 1]);
    }
    return &gEmptyPack;
}

// Tutorial packs are left out of this total, and of the count below.
int KCPackManager::GetTotalStars() const {
    int total = 0;
    auto it = packs_.find(PACK_NORMAL);
    if (it != packs_.end()) {
        for (const KCPack& pack : it->second) total += pack.GetTotalStars();
    }
    return total;
}

int KCPackManager::CountThreeStarLevels() const {
    int count = 0;
    auto it = packs_.find(PACK_NORMAL);
    if (it != packs_.end()) {
        for (const KCPack& pack : it->second) count += pack.CountThreeStarLevels();
    }
    return count;
}

}  // namespace KAV
