#pragma once
// Every pack of the resources folder by type, the current pack, the star totals and
// the copy of progress to and from a player profile. It writes no file itself.
#include <deque>
#include <map>
#include <string>

#include "engine/data/Pack.h"

namespace KAV {

class KCPlayer;

class KCPackManager {
public:
    KCPackManager();
    ~KCPackManager();
    KCPackManager(const KCPackManager&) = delete;
    KCPackManager& operator=(const KCPackManager&) = delete;

    // False when loaded already.
    bool LoadAll(const KCStringTable* table, const std::string& packFile);
    // False when not loaded. A current pack among the unloaded ones becomes null.
    bool UnloadAll();
    // The player's progress into the packs; levels without an entry are reset.
    void ApplyProgress(const KCPlayer& player);
    // The packs' progress into the player; entries of packs not installed stay.
    void StoreProgress(KCPlayer* player) const;
    // The level's pack becomes current with that level; an unknown pack makes gEmptyPack
    // current with gEmptyLevel and answers false.
    bool SelectLevel(const std::string& levelName);

    // Stable addresses: screens keep pointers to packs.
    std::deque<KCPack>& GetPacks(int type);
    KCPack* FindPack(const std::string& name, int type);
    KCPack* GetPack(const std::string& name, int type) { return FindPack(name, type); }
    bool HasNextPack() const;
    // gEmptyPack when the current pack is last or not listed.
    KCPack* GetNextPack() const;
    int GetTotalStars() const;
    int CountThreeStarLevels() const;
    bool IsLoaded() const { return loaded_; }

    KCPack* currentPack = nullptr;

private:
    KCPack* FindPackByFolder(const std::string& folder, int type);

    bool loaded_ = false;
    std::map<int, std::deque<KCPack>> packs_;
};

}  // namespace KAV
