/*
 * Loads a folder of levels as one pack and answers questions about its levels and progress. Load
 * mounts the folder's resource groups, reads the pack's own properties, lets the grid build its
 * items from "pages.xml" and then hands the folder's files to those items by position. Packs and
 * levels keep their state in property maps that SetDefaults fills first. FindLevel, GetFirstLevel
 * and GetNextLevel answer with the shared gEmptyLevel when there is no match, while GetLevel
 * answers null.
 */
#include "engine/data/Pack.h"

#include <pugixml.hpp>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/data/StringTable.h"
#include "engine/runtime/TextConvert.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiReader.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FatalLoadError.h"

namespace KAV {

// One object serves every failed lookup, so anything written through such a result shows up in the
// later ones too.
KCLevel gEmptyLevel;
KCPack gEmptyPack;

namespace {

// A grid whose unclaimed children become levels.
class KCLevelGrid : public KCPages {
protected:
    KCPagesItem* CreateFallbackItem(const pugi::xml_node& node, int index, const KCStringTable*) override {
        return new KCLevel(node, index);
    }
};

std::string ResourcesPath(const std::string& relative) { return KCFileSystem::Get()->resourcesPath + relative; }

// Names starting with "." are the file system's, not content.
std::vector<std::string> ListVisibleFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (std::string& name : KCFileSystem::ListFiles(ResourcesPath(folder))) {
        if (!name.empty() && name[0] != '.') names.push_back(std::move(name));
    }
    return names;
}

// Decimal digits alone (blanks around allowed) up to limit: the prefix readers would take
// "2.5" as 2 and "-3" as a price of four billion without a word.
bool IsWholeNumber(const std::string& text, uint64_t limit) {
    size_t at = text.find_first_not_of(" \t");
    const size_t end = text.find_last_not_of(" \t");
    // Empty or all-blank text has no first character to start from and is no number.
    if (at == std::string::npos) return false;
    uint64_t value = 0;
    for (; at <= end; ++at) {
        if (text[at] < '0' || text[at] > '9') return false;
        value = value * 10 + uint64_t(text[at] - '0');
        // Checking after each digit keeps value within the limit before the next multiplication,
        // so it cannot overflow for the 32-bit limits used here. With the limit 2147483647,
        // "2147483648" fails on its last digit; " 12 " passes, but "1 2" fails on the inner blank.
        if (value > limit) return false;
    }
    return true;
}

// A value reported as no whole number is not used: the key takes its absent value.
template <class Absent>
void CheckWholeNumber(KCPropertyMap& properties, const char* key, uint64_t limit, Absent absent,
                      const std::string& folder) {
    const KCProperty* property = properties.Find(key);
    if (!property || IsWholeNumber(property->GetString(), limit)) return;
    std::fprintf(stderr, "pack %s: \"%s\" is not a whole number: \"%s\"; %s is used\n", folder.c_str(), key,
                 property->GetString().c_str(), IntToString(int(absent)).c_str());
    // The type of absent is kept, so "price" is set again as unsigned and "condition_to_pass" as
    // int, just as in SetDefaults.
    properties.Set(key, absent);
}

}  // namespace

int PackTypeOfFolder(const std::string& folder) {
    // compare stops at the end of a shorter name and finds it unequal. "tutorial" alone matches,
    // "pack01" is a normal pack, and "Pack01" gives -1 because case counts.
    if (folder.compare(0, 8, "tutorial") == 0 && folder.size() >= 8) return PACK_TUTORIAL;
    if (folder.compare(0, 4, "pack") == 0 && folder.size() >= 4) return PACK_NORMAL;
    return -1;
}

// ---- KCLevel -----------------------------------------------------------------------

KCLevel::KCLevel() { SetDefaults(); }

KCLevel::KCLevel(const pugi::xml_node& node, int cellIndex) : KCPagesItem(node, cellIndex, nullptr) {
    // Runs after the base constructor, so these keys start at their defaults whatever that
    // constructor stored under them.
    SetDefaults();
}

KCLevel::~KCLevel() = default;

void KCLevel::SetDefaults() {
    properties.Set("name", "empty");
    properties.Set("path", "");
    properties.Set("is_open", false);
    properties.Set("score", 0u);
    properties.Set("stars", 0u);
    properties.Set("number", 0);
    properties.Set("time", 9999.0f);
    properties.Set("play_count", 0u);
}

void KCLevel::Unload() {
    // tutorialFolder_ is set only when LoadTutorial found a usable file, so a level without a
    // tutorial gives nothing back.
    if (!tutorialFolder_.empty() && gRepository) gRepository->UnloadGroup(tutorialFolder_);
}

void KCLevel::LoadTutorial(const std::string& folder) {
    std::error_code error;
    // With the error code passed in, a failed check counts as a missing folder instead of
    // throwing.
    if (!std::filesystem::exists(ResourcesPath(folder), error)) return;
    std::vector<std::string> files;
    for (std::string& file : ListVisibleFiles(folder)) {
        // As with level files: "folder file" with a blank more is no resource name.
        if (file.find(' ') != std::string::npos) {
            std::fprintf(stderr, "tutorial %s: file \"%s\" has a blank and is left out\n", folder.c_str(),
                         file.c_str());
            continue;
        }
        files.push_back(std::move(file));
    }
    for (const std::string& file : files) tutorialFiles_.push_back(folder + " " + file);
    // Without a usable file no group is mounted and tutorialFolder_ stays empty, which is what
    // Unload tests.
    if (files.empty()) return;
    if (gRepository) gRepository->LoadGroup(folder);
    tutorialFolder_ = folder;
}

// ---- KCPack ------------------------------------------------------------------------

KCPack::KCPack() : levels_(std::make_unique<KCLevelGrid>()) { SetDefaults(); }

KCPack::~KCPack() = default;

void KCPack::SetDefaults() {
    properties.Set("name", "empty");
    properties.Set("is_open", false);
    properties.Set("is_lock", false);
    properties.Set("inapp", "");
    properties.Set("price", 0u);
    properties.Set("condition_to_pass", 0);
    properties.Set("number", 0u);
}

bool KCPack::Load(const std::string& folder, const KCStringTable* table, int type, const std::string& packFile) {
    type_ = type;
    folder_ = folder;
    if (gRepository) {
        // The groups come first because the pack file and the pages below are addressed through
        // the "/main" folder.
        gRepository->LoadGroup(folder);
        gRepository->LoadGroup(folder + "/main");
        gRepository->LoadGroup(folder + "/image");
    }
    properties.Set("name", folder);

    const std::string packName = folder + "/main " + packFile;
    pugi::xml_document* document = GetXmlResource(packName);
    pugi::xml_node element = document ? document->document_element() : pugi::xml_node();
    // The node is null both for a missing document and for one without a root element, so both end
    // in the fatal error; an existing document is released first.
    if (!element) {
        if (document) ReleaseXml(document);
        FatalLoadError(packName);
    }
    ReadCell(element, table);
    ReleaseXml(document);
    // Checked after ReadCell, so the values judged are those left once the pack file was read. The
    // limits fit the types: price is unsigned, the condition a signed int.
    CheckWholeNumber(properties, "price", UINT_MAX, 0u, folder);
    CheckWholeNumber(properties, "condition_to_pass", INT_MAX, 0, folder);

    levels_->LoadXmlFile(folder + "/main pages.xml");

    std::vector<std::string> files;
    for (std::string& file : ListVisibleFiles(folder)) {
        if (file.find(' ') != std::string::npos) {
            // "pack file" is how resources are named: a blank cannot be addressed.
            std::fprintf(stderr, "pack %s: level file \"%s\" has a blank and is left out\n", folder.c_str(),
                         file.c_str());
            continue;
        }
        files.push_back(std::move(file));
    }
    // The shorter list ends the pairing: with five files and three items, the last two files are
    // left out; with three files and five items, the last two items get no file.
    for (size_t i = 0; i < files.size() && i < levels_->items.size(); ++i) {
        const std::string& file = files[i];
        // Cut at the first dot, so "07.b.xml" gives "07"; a name without a dot is kept whole.
        const std::string base = file.substr(0, file.find('.'));
        KCPagesItem* level = levels_->items[i];
        // In folder "pack1", the file "07.xml" at i = 6 gives the name "pack1.07", the path "pack1
        // 07.xml", the number 7 and the tutorial folder "pack1/tutorial/07".
        level->properties.Set("name", folder + "." + base);
        level->properties.Set("path", folder + " " + file);
        level->properties.Set("number", int(i + 1));
        // Levels of a normal pack start closed, and CheckUnlock opens the first; with any other
        // type all paired levels start open.
        level->properties.Set("is_open", type != PACK_NORMAL);
        // The grid may hold items that are not levels, and those have no tutorial.
        if (auto* asLevel = dynamic_cast<KCLevel*>(level)) asLevel->LoadTutorial(folder + "/tutorial/" + base);
    }
    return true;
}

void KCPack::Unload() {
    for (KCPagesItem* level : levels_->items) level->Unload();
    if (!gRepository) return;
    if (folder_.empty()) return;  // never loaded: nothing of its own to give back
    gRepository->UnloadGroup(folder_ + "/main");
    gRepository->UnloadGroup(folder_ + "/image");
    gRepository->UnloadGroup(folder_);
}

const KCProperty& KCPack::GetProperty(const std::string& key) { return properties.Get(key); }

const KCProperty& KCPack::GetProperty(const std::string& key) const { return properties.Get(key); }

KCLevel* KCPack::GetLevel(size_t position) const {
    if (position >= levels_->items.size()) return nullptr;
    // Null also for an item in range that is not a level.
    return dynamic_cast<KCLevel*>(levels_->items[position]);
}

size_t KCPack::LevelCount() const { return levels_->items.size(); }

KCLevel* KCPack::FindLevel(const std::string& levelName) const {
    for (KCPagesItem* item : levels_->items) {
        auto* level = dynamic_cast<KCLevel*>(item);
        // The full name is compared, folder included: "pack1.07" matches, "07" does not.
        if (level && level->GetProperty("name").GetString() == levelName) return level;
    }
    return &gEmptyLevel;
}

KCLevel* KCPack::GetFirstLevel() const {
    KCLevel* level = GetLevel(0);
    return level ? level : &gEmptyLevel;
}

KCLevel* KCPack::GetNextLevel() const {
    if (!currentLevel) return &gEmptyLevel;
    const int number = currentLevel->GetProperty("number").GetInt();
    // Numbers count from 1 and positions from 0, so a level's number is the position of the one
    // after it: number 3 leads to position 3, the fourth level. After the last level GetLevel
    // gives null and the empty level is returned.
    KCLevel* level = number >= 0 ? GetLevel(size_t(number)) : nullptr;
    return level ? level : &gEmptyLevel;
}

float KCPack::GetProgress() const {
    if (levels_->items.empty()) return 0.0f;
    int withStars = 0;
    for (KCPagesItem* level : levels_->items) {
        // One star is enough to count, so 3 starred levels out of 12 give 0.25. The early return
        // for an empty pack avoids dividing by zero.
        if (level->GetProperty("stars").GetUInt() != 0) ++withStars;
    }
    return float(withStars) / float(levels_->items.size());
}

int KCPack::GetTotalStars() const {
    int total = 0;
    for (KCPagesItem* level : levels_->items) total += int(level->GetProperty("stars").GetUInt());
    return total;
}

int KCPack::CountThreeStarLevels() const {
    int count = 0;
    for (KCPagesItem* level : levels_->items) {
        if (level->GetProperty("stars").GetUInt() == 3) ++count;
    }
    return count;
}

bool KCPack::CheckUnlock(unsigned value) {
    // Reaching the condition exactly is enough: 10 opens a pack that asks for 10, and the default
    // 0 lets any value pass. A lower value changes nothing, so a pack already open stays open.
    if (value < properties.GetUInt("condition_to_pass")) return false;
    properties.Set("is_open", true);
    // Only the first level is opened here; the others keep their state.
    if (KCLevel* first = GetLevel(0)) first->properties.Set("is_open", true);
    return true;
}

}  // namespace KAV
