#pragma once
// The game's content: a pack is a folder of the resources folder holding its levels,
// its cell XML and its grid of levels; both are grid cells keeping their values as
// properties, which is what the screens and the player profiles read.
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Pages.h"

namespace KAV {

enum PackType : int { PACK_NORMAL = 0, PACK_TUTORIAL = 1 };

class KCLevel : public KCPagesItem {
public:
    KCLevel();
    // The cell of the grid child, then the eight defaults over whatever it gave.
    KCLevel(const pugi::xml_node& node, int index);
    ~KCLevel() override;

    void Unload() override;
    // Lists the files of the folder; with any, loads the folder as a group.
    void LoadTutorial(const std::string& folder);
    const std::vector<std::string>& GetTutorialFiles() const { return tutorialFiles_; }
    const std::string& GetTutorialFolder() const { return tutorialFolder_; }

private:
    void SetDefaults();

    std::string tutorialFolder_;
    std::vector<std::string> tutorialFiles_;  // "folder file"
};

class KCPack : public KCPagesItem {
public:
    KCPack();
    ~KCPack() override;

    // Groups F, F/main, F/image; the pack XML F + "/main " + packFile; the grid
    // F + "/main pages.xml"; then the level files of F. A missing pack XML or grid is the
    // fatal load report naming it.
    bool Load(const std::string& folder, const KCStringTable* table, int type, const std::string& packFile);
    void Unload() override;
    const KCProperty& GetProperty(const std::string& key) override;
    const KCProperty& GetProperty(const std::string& key) const override;

    // gEmptyLevel when no level has that name.
    KCLevel* FindLevel(const std::string& levelName) const;
    KCLevel* GetFirstLevel() const;
    // The level after the current one; gEmptyLevel past the end.
    KCLevel* GetNextLevel() const;
    KCLevel* GetLevel(size_t position) const;
    size_t LevelCount() const;
    // Levels with stars over all levels; 0 without levels.
    float GetProgress() const;
    int GetTotalStars() const;
    int CountThreeStarLevels() const;
    // Opens the pack and its first level when value reaches "condition_to_pass".
    bool CheckUnlock(unsigned value);

    int GetType() const { return type_; }
    // The folder it was loaded from: selection and unloading go by it, not by "name".
    const std::string& GetFolder() const { return folder_; }
    KCPages& GetLevels() { return *levels_; }
    const KCPages& GetLevels() const { return *levels_; }

    KCLevel* currentLevel = nullptr;

private:
    void SetDefaults();

    int type_ = PACK_NORMAL;
    std::string folder_;
    std::unique_ptr<KCPages> levels_;
};

extern KCLevel gEmptyLevel;
extern KCPack gEmptyPack;

// A pack folder name as the loader sees it: its type, or -1 when it is no pack.
int PackTypeOfFolder(const std::string& folder);

}  // namespace KAV
