// Packs found in the resources folder, their levels from the level files and the grid,
// progress to and from a player, unlocking, selection and the star totals.
#include "engine/data/Pack.h"
#include "engine/data/PackManager.h"
#include "engine/data/Player.h"
#include "engine/data/PlayerManager.h"
#include "engine/data/StringTable.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Label.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FatalLoadError.h"
#include "support/ResourcesFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace KAV {
namespace {

using test::ResourcesFolder;

// Carries the handler's stop out of LoadAll and back to the test, which looks for this very type.
struct Stopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A grid file with the given number of cells. The cells carry no names or values, so whatever a
// level shows comes from the level files and the defaults. A count of 0 still gives a well-formed
// grid.
std::string Cells(int count) {
    std::string xml = "<pages cols=\"2\" rows=\"2\">";
    for (int i = 0; i < count; ++i) xml += "<cell size=\"40 30\"/>";
    return xml + "</pages>";
}

// The params are put in as they are, so they must be finished param elements. An empty text gives
// a pack that has only the default values.
std::string PackXml(const std::string& params) {
    return "<pack size=\"100 50\"><property>" + params + "</property></pack>";
}

class PackManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler is global and points to this fixture, so TearDown must remove it. It runs on
        // whichever thread is loading, so a test that loads on another thread may read stopped_
        // only after joining it.
        SetFatalLoadErrorHandler([this](const std::string& name) {
            stopped_ = name;
            throw Stopped(name);
        });
    }
    void TearDown() override { SetFatalLoadErrorHandler(nullptr); }

    // A pack folder with the given level files and grid cells.
    void WritePack(const std::string& folder, const std::vector<std::string>& files, int cells,
                   const std::string& params = "") const {
        // LoadAll stops with a fatal report if either this file or the grid is missing, so every
        // pack made here gets both.
        resources_.Write(folder + "/main/pack.xml", PackXml(params));
        resources_.Write(folder + "/main/pages.xml", Cells(cells));
        // Level files lie directly in the pack's folder. The pack's own two files are in main,
        // where they are not taken for levels.
        for (const std::string& file : files) resources_.Write(folder + "/" + file, "<level/>");
    }

    ResourcesFolder resources_;
    std::string stopped_;
};

TEST_F(PackManagerTest, FoldersBecomePacksByTheirNamesBeginning) {
    // Every folder gets a complete set of files, so only its name can decide. A name beginning
    // with "tutorial" makes a tutorial pack and one beginning with "pack" a normal one. "Pack1"
    // makes none, because case counts.
    for (const char* folder : {"tutorial", "tutorialpack", "pack1", "packs_old", "Pack1"}) {
        WritePack(folder, {"01.xml"}, 1);
    }
    resources_.Write("data/x.xml", "<x/>");
    resources_.Write(".hidden/main/pack.xml", PackXml(""));

    KCPackManager manager;
    ASSERT_TRUE(manager.LoadAll(nullptr, "pack.xml"));
    struct Expected {
        int type;
        std::vector<std::string> names;
    };
    const Expected table[] = {
        {PACK_NORMAL, {"pack1", "packs_old"}},
        {PACK_TUTORIAL, {"tutorial", "tutorialpack"}},
    };
    for (const Expected& row : table) {
        std::vector<std::string> names;
        // Starts again for each type, because packs are numbered from 1 within their own list:
        // "pack1" is 1 and "packs_old" is 2, then "tutorial" is 1 again.
        unsigned position = 0;
        for (KCPack& pack : manager.GetPacks(row.type)) {
            names.push_back(pack.GetProperty("name").GetString());
            EXPECT_EQ(pack.GetProperty("number").GetUInt(), ++position);
            EXPECT_EQ(pack.GetType(), row.type);
        }
        EXPECT_EQ(names, row.names) << "type " << row.type;
    }
    EXPECT_EQ(manager.FindPack("Pack1", PACK_NORMAL), nullptr);
    // Loading while loaded is refused and adds nothing, as the count after it shows. Unloading
    // answers true only when there was something to unload.
    EXPECT_FALSE(manager.LoadAll(nullptr, "pack.xml"));
    EXPECT_EQ(manager.GetPacks(PACK_NORMAL).size(), 2u);
    EXPECT_TRUE(manager.UnloadAll());
    EXPECT_FALSE(manager.UnloadAll());
}

TEST_F(PackManagerTest, LevelFilesNameTheGridCellsInOrder) {
    // Three files for five cells: the files fill the first cells in name order, and the two cells
    // left over become "empty" levels with number 0.
    WritePack("pack01", {"03.xml", "04.xml", "a.b.xml"}, 5);
    // Five files for three cells: the grid sets the number of levels, and the last two files get
    // none.
    WritePack("pack02", {"1.xml", "2.xml", "3.xml", "4.xml", "5.xml"}, 3);
    resources_.Write("pack01/tutorial/03/step1.xml", "<t/>");
    resources_.Write("pack01/tutorial/03/step2.xml", "<t/>");

    KCPackManager manager;
    ASSERT_TRUE(manager.LoadAll(nullptr, "pack.xml"));
    KCPack* pack = manager.FindPack("pack01", PACK_NORMAL);
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->LevelCount(), 5u);
    struct Row {
        std::string name, path;
        int number;
    };
    // A level's name is the folder, a dot and the file name up to its first dot, so "a.b.xml"
    // gives "pack01.a". The number is the place in the grid and not the number in the file name:
    // "03.xml" is level 1. The path has the repository's form, the group, a blank and the file.
    const Row rows[] = {
        {"pack01.03", "pack01 03.xml", 1}, {"pack01.04", "pack01 04.xml", 2}, {"pack01.a", "pack01 a.b.xml", 3},
        {"empty", "", 0},                  {"empty", "", 0},
    };
    for (size_t i = 0; i < 5; ++i) {
        KCLevel* level = pack->GetLevel(i);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->GetProperty("name").GetString(), rows[i].name) << i;
        EXPECT_EQ(level->GetProperty("path").GetString(), rows[i].path) << i;
        EXPECT_EQ(level->GetProperty("number").GetInt(), rows[i].number) << i;
        EXPECT_FALSE(level->GetProperty("is_open").GetBool()) << i;
        EXPECT_FLOAT_EQ(level->GetProperty("time").GetFloat(), 9999.0f) << i;
    }
    // The tutorial folder goes by the file's name, "03", and not by the level's number, which is
    // 1.
    EXPECT_EQ(pack->GetLevel(0)->GetTutorialFolder(), "pack01/tutorial/03");
    EXPECT_EQ(pack->GetLevel(0)->GetTutorialFiles(),
              (std::vector<std::string>{"pack01/tutorial/03 step1.xml", "pack01/tutorial/03 step2.xml"}));
    EXPECT_TRUE(pack->GetLevel(1)->GetTutorialFiles().empty());
    EXPECT_EQ(pack->GetProperty("name").GetString(), "pack01");

    KCPack* surplus = manager.FindPack("pack02", PACK_NORMAL);
    ASSERT_NE(surplus, nullptr);
    EXPECT_EQ(surplus->LevelCount(), 3u);
    EXPECT_EQ(surplus->GetLevel(2)->GetProperty("name").GetString(), "pack02.3");
}

TEST_F(PackManagerTest, PackXmlValuesOverTheDefaultsButLevelDefaultsOverTheGrid) {
    WritePack("pack01", {"01.xml"}, 0, "<param key=\"price\" value=\"250\"/><param key=\"inapp\" value=\"full\"/>");
    // Replaces the grid that WritePack has just made, because the cell here needs properties of
    // its own.
    resources_.Write("pack01/main/pages.xml",
                     "<pages cols=\"1\" rows=\"1\"><cell size=\"40 30\"><property>"
                     "<param key=\"stars\" value=\"3\"/><param key=\"icon\" value=\"star.png\"/>"
                     "</property></cell></pages>");
    KCPackManager manager;
    ASSERT_TRUE(manager.LoadAll(nullptr, "pack.xml"));
    KCPack* pack = manager.FindPack("pack01", PACK_NORMAL);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->GetProperty("price").GetUInt(), 250u);
    EXPECT_EQ(pack->GetProperty("inapp").GetString(), "full");
    // Not given in the pack's XML, so this is the default.
    EXPECT_EQ(pack->GetProperty("condition_to_pass").GetInt(), 0);
    EXPECT_EQ(pack->width, 100);
    EXPECT_EQ(pack->height, 50);
    // Levels take their values the other way round from packs: the defaults are set over what the
    // grid gave. The cell's 3 stars are lost to the default 0, while "icon" has no default and
    // stays.
    EXPECT_EQ(pack->GetLevel(0)->GetProperty("stars").GetUInt(), 0u);
    EXPECT_EQ(pack->GetLevel(0)->GetProperty("icon").GetString(), "star.png");
    // A key that nobody set answers with an empty value instead of failing.
    EXPECT_EQ(pack->GetProperty("absent").GetString(), "");
}

TEST_F(PackManagerTest, MissingPackXmlOrGridIsTheFatalReportNamingIt) {
    struct Case {
        const char* missing;
        const char* reported;
    };
    // The left side is the path on disk, the right side the same file as the repository names it,
    // with a blank between group and file.
    const Case cases[] = {
        {"pack01/main/pack.xml", "pack01/main pack.xml"},
        {"pack01/main/pages.xml", "pack01/main pages.xml"},
    };
    for (const Case& c : cases) {
        ResourcesFolder resources;
        resources.Write("pack01/01.xml", "<level/>");
        // Everything except the missing file is written, so the report can have only one cause.
        if (std::string(c.missing) != "pack01/main/pack.xml") resources.Write("pack01/main/pack.xml", PackXml(""));
        if (std::string(c.missing) != "pack01/main/pages.xml") {
            resources.Write("pack01/main/pages.xml", Cells(1));
        } else {
            resources.Write("pack01/main/other.xml", "<x/>");
        }
        KCPackManager manager;
        // Cleared for each case, or the name from the case before could pass for this one's
        // report.
        stopped_.clear();
        EXPECT_THROW(manager.LoadAll(nullptr, "pack.xml"), Stopped);
        EXPECT_EQ(stopped_, c.reported);
    }
}

TEST_F(PackManagerTest, BadlyNamedFoldersAndFilesAreLeftOut) {
    // A blank separates group from file in resource names and a dot separates pack from level in
    // level names. A folder with either in its name, or a file with a blank, could not be told
    // apart from those separators.
    WritePack("pack01", {"01.xml", "two words.xml", "03.xml"}, 3);
    WritePack("pack.old", {"01.xml"}, 1);
    WritePack("pack new", {"01.xml"}, 1);
    resources_.Write("pack01/tutorial/01/step one.xml", "<t/>");
    resources_.Write("pack01/tutorial/01/step2.xml", "<t/>");
    KCPackManager manager;
    // The names left out are reported on stderr only. LoadAll still answers true, so a caller
    // cannot learn of them from the result.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(manager.LoadAll(nullptr, "pack.xml"));
    const std::string report = testing::internal::GetCapturedStderr();
    for (const char* named : {"\"pack.old\"", "\"pack new\"", "\"two words.xml\"", "\"step one.xml\""}) {
        EXPECT_NE(report.find(named), std::string::npos) << named << " in " << report;
    }
    ASSERT_EQ(manager.GetPacks(PACK_NORMAL).size(), 1u);
    KCPack& pack = manager.GetPacks(PACK_NORMAL).front();
    // The file left out leaves no gap: "03.xml" moves up to the second cell, and the third cell is
    // the one that stays "empty".
    EXPECT_EQ(pack.GetLevel(1)->GetProperty("name").GetString(), "pack01.03");
    EXPECT_EQ(pack.GetLevel(2)->GetProperty("name").GetString(), "empty");
    EXPECT_EQ(pack.GetLevel(0)->GetTutorialFiles(), std::vector<std::string>{"pack01/tutorial/01 step2.xml"});
}

TEST_F(PackManagerTest, PriceOrConditionThatIsNoWholeNumberIsReported) {
    struct Case {
        const char* value;
        bool reported;
    };
    // Blanks around the number are accepted. A sign, a fraction, other characters, a blank between
    // digits, no digits at all or a value above 4294967295, the largest 32-bit unsigned number,
    // are not.
    const Case cases[] = {
        {"250", false}, {" 7 ", false}, {"0", false},       {"4294967295", false}, {"2.5", true}, {"12abc", true},
        {"-3", true},   {"", true},     {"abc", true},      {"99999999999", true}, {"+4", true},  {"1 2", true},
    };
    for (const char* key : {"price", "condition_to_pass"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(key) + " \"" + c.value + "\"");
            ResourcesFolder resources;
            resources.Write("pack01/main/pack.xml",
                            PackXml(std::string("<param key=\"") + key + "\" value=\"" + c.value + "\"/>"));
            resources.Write("pack01/main/pages.xml", Cells(1));
            resources.Write("pack01/01.xml", "<level/>");
            KCPackManager manager;
            testing::internal::CaptureStderr();
            ASSERT_TRUE(manager.LoadAll(nullptr, "pack.xml"));
            const std::string report = testing::internal::GetCapturedStderr();
            // The condition is an int: past INT_MAX it is no sound count of stars either.
            const bool reported = c.reported || (std::string(key) == "condition_to_pass" &&
                                                 std::string(c.value) == "4294967295");
            EXPECT_EQ(report.find(std::string("\"") + key + "\" is not a whole number") != std::string::npos,
                      reported)
                << report;
            if (reported) {
                EXPECT_NE(report.find("pack01"), std::string::npos) << report;
            }
            // What was reported is not used afterwards: the value of an absent key.
            const KCProperty& value = manager.GetPacks(PACK_NORMAL).front().GetProperty(key);
            if (reported) {
                // The text is replaced as well, so no reader can come across the refused value in
                // any form.
                EXPECT_EQ(value.GetString(), "0");
                EXPECT_EQ(value.GetUInt(), 0u);
                EXPECT_EQ(value.GetInt(), 0);
            } else {
                // An accepted value keeps its text as written: " 7 " still has its blanks.
                EXPECT_EQ(value.GetString(), c.value);
            }
        }
    }
}

// Unloading goes by the folder: a pack XML "name" of another pack, or none, neither
// leaves the pack's groups behind nor takes the main repository or another pack's.
TEST_F(PackManagerTest, UnloadReleasesTheFoldersGroupsWhateverTheName) {
    WritePack("pack01", {"01.xml"}, 1, "<param key=\"name\" value=\"pack02\"/>");
    WritePack("pack02", {"01.xml"}, 1, "<param key=\"name\" value=\"\"/>");
    WritePack("pack03", {"01.xml"}, 1);
    // Gives the pack a third group, "pack01/image", which has to go with the other two.
    resources_.Write("pack01/image/a.png", "x");
    resources_.Write("top.xml", "<top/>");
    // Puts "top.xml" into the main repository, to show later that unloading packs does not touch
    // it.
    ASSERT_EQ(gRepository->LoadMain(), 1);

    // Lists the groups in the order they were mounted. The main repository is not among them,
    // which is why "top.xml" is looked up separately.
    auto groups = [] {
        std::vector<std::string> names;
        for (const auto& group : gRepository->groups) names.push_back(group->name);
        return names;
    };
    KCPackManager manager;
    ASSERT_TRUE(manager.LoadAll(nullptr, "pack.xml"));
    // Each pack mounts its own folder first, then main, and the other subfolders after that.
    EXPECT_EQ(groups(), (std::vector<std::string>{"pack01", "pack01/main", "pack01/image", "pack02", "pack02/main",
                                                  "pack03", "pack03/main"}));
    KCPack* pack03 = manager.FindPack("pack03", PACK_NORMAL);
    ASSERT_NE(pack03, nullptr);
    // Reached by position, since the names of these two packs do not tell which folder they came
    // from.
    manager.GetPacks(PACK_NORMAL)[0].Unload();
    manager.GetPacks(PACK_NORMAL)[1].Unload();
    gRepository->CollectUnused();  // the parsed pack files held their groups until now
    EXPECT_EQ(groups(), (std::vector<std::string>{"pack03", "pack03/main"}));
    EXPECT_NE(gRepository->Find("top.xml"), nullptr);
    // Two of the packs were already unloaded by hand. UnloadAll has to cope with that and still
    // release the third.
    EXPECT_TRUE(manager.UnloadAll());
    gRepository->CollectUnused();
    EXPECT_TRUE(groups().empty());
    EXPECT_NE(gRepository->Find("top.xml"), nullptr);
}

// One tutorial pack and two normal ones, already loaded. "pack01" asks for four stars to open.
// "pack02" has the name "renamed", so a test can tell whether something goes by the folder or by
// the name.
class LoadedPacks : public PackManagerTest {
protected:
    void SetUp() override {
        // Comes first because it sets the fatal handler: a load that stops below then throws
        // inside the test.
        PackManagerTest::SetUp();
        WritePack("tutorial", {"01.xml", "02.xml"}, 2);
        WritePack("pack01", {"01.xml", "02.xml", "03.xml"}, 3, "<param key=\"condition_to_pass\" value=\"4\"/>");
        WritePack("pack02", {"01.xml", "02.xml"}, 2, "<param key=\"name\" value=\"renamed\"/>");
        ASSERT_TRUE(manager_.LoadAll(nullptr, "pack.xml"));
        pack01_ = manager_.FindPack("pack01", PACK_NORMAL);
        ASSERT_NE(pack01_, nullptr);
    }

    // Sets the stars of the first levels and leaves the others as they are. The list must not be
    // longer than the pack has levels.
    void SetStars(KCPack& pack, std::vector<unsigned> stars) {
        for (size_t i = 0; i < stars.size(); ++i) pack.GetLevel(i)->properties.Set("stars", stars[i]);
    }

    KCPackManager manager_;
    // Points into the manager's own list, so it is no longer valid after UnloadAll, even if the
    // packs are loaded again.
    KCPack* pack01_ = nullptr;
};

TEST_F(LoadedPacks, ProgressRoundTripsThroughAPlayer) {
    KCLevel* level = pack01_->GetLevel(1);
    level->properties.Set("is_open", true);
    level->properties.Set("stars", 2u);
    level->properties.Set("score", 730u);
    level->properties.Set("time", 41.5f);
    level->properties.Set("play_count", 7u);
    pack01_->properties.Set("is_lock", true);
    KCPlayer player;
    player.SetPackProgress("pack99", KCPropertyMap());  // a pack not installed here
    manager_.StoreProgress(&player);
    // A null player is allowed and is simply passed over.
    manager_.StoreProgress(nullptr);

    // A second manager starts from the files alone, so whatever it shows after ApplyProgress can
    // only have come through the player.
    KCPackManager fresh;
    ASSERT_TRUE(fresh.LoadAll(nullptr, "pack.xml"));
    fresh.ApplyProgress(player);
    KCPack* pack = fresh.FindPack("pack01", PACK_NORMAL);
    KCLevel* back = pack->GetLevel(1);
    EXPECT_TRUE(back->GetProperty("is_open").GetBool());
    EXPECT_EQ(back->GetProperty("stars").GetUInt(), 2u);
    EXPECT_EQ(back->GetProperty("score").GetUInt(), 730u);
    EXPECT_FLOAT_EQ(back->GetProperty("time").GetFloat(), 41.5f);
    // The count was set to 7 above but is not part of the stored progress, so a fresh level shows
    // 0.
    EXPECT_EQ(back->GetProperty("play_count").GetUInt(), 0u);
    EXPECT_TRUE(pack->GetProperty("is_lock").GetBool());
    // Nobody set this on the pack above: it comes out true with one of the pack's levels open.
    EXPECT_TRUE(pack->GetProperty("is_open").GetBool());
    // Storing adds to the player's entries and does not replace them all, so the progress of a
    // pack that is not installed is kept.
    EXPECT_NE(player.FindPackProgress("pack99"), nullptr);
    // A pack's entry goes by its "name" property, so the folder "pack02" is found under "renamed".
    EXPECT_NE(player.FindPackProgress("renamed"), nullptr);
}

// What every pack and level shows of a player's progress, in pack and level order.
std::vector<std::string> ProgressOf(KCPackManager& manager) {
    // Values are taken as text, so two states can be compared as plain lists and a difference
    // shows the pack or level it belongs to.
    std::vector<std::string> lines;
    for (int type : {PACK_NORMAL, PACK_TUTORIAL}) {
        for (KCPack& pack : manager.GetPacks(type)) {
            lines.push_back(pack.GetFolder() + " open " + pack.GetProperty("is_open").GetString() + " lock " +
                            pack.GetProperty("is_lock").GetString());
            for (size_t i = 0; i < pack.LevelCount(); ++i) {
                KCLevel* level = pack.GetLevel(i);
                lines.push_back(level->GetProperty("name").GetString() + " open " +
                                level->GetProperty("is_open").GetString() + " stars " +
                                level->GetProperty("stars").GetString() + " score " +
                                level->GetProperty("score").GetString() + " time " +
                                level->GetProperty("time").GetString());
            }
        }
    }
    return lines;
}

TEST_F(LoadedPacks, ProgressSurvivesTheProfilesFileForEachPlayer) {
    struct Played {
        std::wstring player;
        size_t level;
        unsigned stars, score;
        float time;
        bool lockPack;
    };
    // The two players differ in level, in every value and in the pack's lock, so anything left
    // over from one shows up in the other.
    const Played played[] = {
        {L"Anna", 0, 3, 1200, 33.25f, true},
        {L"Boris", 2, 1, 90, 301.5f, false},
    };
    test::TempFolder saves;
    std::map<std::wstring, std::vector<std::string>> shown;
    {
        KCPlayerManager players;
        EXPECT_FALSE(players.LoadPlayers(saves.Path()));  // nothing saved yet
        for (const Played& p : played) {
            auto* player = new KCPlayer();
            player->name = p.player;
            ASSERT_TRUE(players.AppendPlayer(player));
            KCPlayer empty;
            // Applying a player without entries resets all packs. Without it the second player
            // would be stored with the first one's level as well.
            manager_.ApplyProgress(empty);
            KCLevel* level = pack01_->GetLevel(p.level);
            level->properties.Set("is_open", true);
            level->properties.Set("stars", p.stars);
            level->properties.Set("score", p.score);
            level->properties.Set("time", p.time);
            pack01_->properties.Set("is_open", true);
            pack01_->properties.Set("is_lock", p.lockPack);
            manager_.StoreProgress(player);
            // Taken at the moment of storing, as the state that the other run has to show again.
            shown[p.player] = ProgressOf(manager_);
        }
        // An empty answer means that the save went through.
        ASSERT_EQ(players.SavePlayers(saves.Path()), "");
    }
    // Another run: new players, new packs; the players switched both ways.
    KCPlayerManager players;
    ASSERT_TRUE(players.LoadPlayers(saves.Path()));
    KCPackManager fresh;
    ASSERT_TRUE(fresh.LoadAll(nullptr, "pack.xml"));
    // One player comes twice, before and after the other, so that returning to a player is tested
    // and not only the first switch.
    for (const wchar_t* name : {L"Boris", L"Anna", L"Boris"}) {
        KCPlayer* player = players.FindPlayer(name);
        ASSERT_NE(player, nullptr);
        fresh.ApplyProgress(*player);
        EXPECT_EQ(ProgressOf(fresh), shown[name]);
    }
    KCPack* pack = fresh.FindPack("pack01", PACK_NORMAL);
    ASSERT_NE(pack, nullptr);
    EXPECT_FLOAT_EQ(pack->GetLevel(2)->GetProperty("time").GetFloat(), 301.5f);
    // This is the level the other player had finished. Its 33.25 was applied in between and must
    // be back at the default here.
    EXPECT_FLOAT_EQ(pack->GetLevel(0)->GetProperty("time").GetFloat(), 9999.0f);
    EXPECT_EQ(pack->GetLevel(2)->GetProperty("stars").GetUInt(), 1u);
}

TEST_F(LoadedPacks, APlayerWithoutEntriesClosesNormalLevelsAndOpensTutorials) {
    KCPlayer first;
    // Six stars in all, the total looked for at the end once this player is applied again.
    SetStars(*pack01_, {3, 2, 1});
    pack01_->GetLevel(0)->properties.Set("is_open", true);
    pack01_->GetLevel(0)->properties.Set("time", 12.0f);
    manager_.StoreProgress(&first);

    KCPlayer second;
    // A player without entries is not skipped: applying it has to overwrite everything the first
    // player left in the packs.
    manager_.ApplyProgress(second);
    for (size_t i = 0; i < pack01_->LevelCount(); ++i) {
        EXPECT_FALSE(pack01_->GetLevel(i)->GetProperty("is_open").GetBool());
        EXPECT_EQ(pack01_->GetLevel(i)->GetProperty("stars").GetUInt(), 0u);
        EXPECT_FLOAT_EQ(pack01_->GetLevel(i)->GetProperty("time").GetFloat(), 9999.0f);
    }
    EXPECT_FALSE(pack01_->GetProperty("is_open").GetBool());
    KCPack* tutorial = manager_.FindPack("tutorial", PACK_TUTORIAL);
    EXPECT_TRUE(tutorial->GetLevel(0)->GetProperty("is_open").GetBool());
    EXPECT_TRUE(tutorial->GetProperty("is_open").GetBool());

    manager_.ApplyProgress(first);
    // 3 + 2 + 1, read back from the first player's own record after the packs had been reset.
    EXPECT_EQ(pack01_->GetTotalStars(), 6);
    EXPECT_FLOAT_EQ(pack01_->GetLevel(0)->GetProperty("time").GetFloat(), 12.0f);
}

TEST_F(LoadedPacks, DamagedStoredValuesReadAsTheirNearestSoundValue) {
    struct Case {
        const char* stars;
        const char* time;
        const char* score;  // null: none stored
        unsigned wantStars;
        float wantTime;
        unsigned wantScore;
    };
    // Stars are held between 0 and 3, so "7" reads as 3 and "-2" as 0, and text that is no number
    // gives 0. A time that is negative, infinite or not a number becomes the default 9999. A
    // negative score becomes 0, while the largest unsigned value, 4294967295, is kept whole.
    const Case cases[] = {
        {"7", "-3", nullptr, 3, 9999.0f, 0},
        {"-2", "nan", "-5", 0, 9999.0f, 0},
        {"x", "inf", "-2147483648", 0, 9999.0f, 0},
        {"2", "15.25", "730", 2, 15.25f, 730},
        {"1", "1", "0", 1, 1.0f, 0},
        {"1", "1", "4294967295", 1, 1.0f, 4294967295u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score ? c.score : "no score");
        KCPlayer player;
        KCPropertyMap stored;
        stored.Set("stars", std::string(c.stars));
        stored.Set("time", std::string(c.time));  // no "is_open"
        if (c.score) stored.Set("score", std::string(c.score));
        player.SetLevelProgress("pack01.01", stored);
        manager_.ApplyProgress(player);
        KCLevel* level = pack01_->GetLevel(0);
        EXPECT_EQ(level->GetProperty("stars").GetUInt(), c.wantStars) << c.stars;
        EXPECT_FLOAT_EQ(level->GetProperty("time").GetFloat(), c.wantTime) << c.time;
        // Nothing was stored for this key, and a normal level is then closed, whatever its stars
        // say.
        EXPECT_FALSE(level->GetProperty("is_open").GetBool());
        EXPECT_EQ(level->GetProperty("score").GetUInt(), c.wantScore);
    }
}

TEST_F(LoadedPacks, CheckUnlockOpensAtTheConditionAndNotBelow) {
    // The fixture gave this pack the condition 4. Three stars are refused and leave both the pack
    // and its first level closed.
    EXPECT_FALSE(pack01_->CheckUnlock(3));
    EXPECT_FALSE(pack01_->GetProperty("is_open").GetBool());
    EXPECT_FALSE(pack01_->GetLevel(0)->GetProperty("is_open").GetBool());
    // Reaching the condition exactly is enough.
    EXPECT_TRUE(pack01_->CheckUnlock(4));
    EXPECT_TRUE(pack01_->GetProperty("is_open").GetBool());
    // Only the first level opens with the pack. The second stays closed, as the next check shows.
    EXPECT_TRUE(pack01_->GetLevel(0)->GetProperty("is_open").GetBool());
    EXPECT_FALSE(pack01_->GetLevel(1)->GetProperty("is_open").GetBool());
    EXPECT_FALSE(pack01_->GetProperty("is_lock").GetBool());
}

TEST_F(LoadedPacks, SelectLevelGoesByTheFolder) {
    struct Case {
        const char* level;
        const char* pack;  // folder of the current pack, "" for gEmptyPack
        const char* current;
        bool answer;
    };
    // The part before the dot picks the pack by its folder. An unknown level in a known pack still
    // answers true and makes "empty" the current level, so a true answer does not prove that the
    // level exists. Only an unknown folder answers false.
    const Case cases[] = {
        {"pack01.02", "pack01", "pack01.02", true},
        {"tutorial.01", "tutorial", "tutorial.01", true},
        {"pack02.01", "pack02", "pack02.01", true},  // its "name" says "renamed"
        {"pack01.77", "pack01", "empty", true},
        {"pack77.01", "", "empty", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(manager_.SelectLevel(c.level), c.answer) << c.level;
        ASSERT_NE(manager_.currentPack, nullptr);
        if (*c.pack) {
            EXPECT_EQ(manager_.currentPack->GetFolder(), c.pack) << c.level;
        } else {
            EXPECT_EQ(manager_.currentPack, &gEmptyPack);
        }
        // Even for an unknown pack or level there is a current level to read from.
        ASSERT_NE(manager_.currentPack->currentLevel, nullptr);
        EXPECT_EQ(manager_.currentPack->currentLevel->GetProperty("name").GetString(), c.current) << c.level;
    }
    manager_.SelectLevel("pack01.03");
    EXPECT_TRUE(manager_.HasNextPack());
    EXPECT_EQ(manager_.GetNextPack()->GetFolder(), "pack02");
    // "pack01.03" is the last level of its pack. The next level is then gEmptyLevel and not the
    // first one of the next pack.
    EXPECT_EQ(manager_.currentPack->GetNextLevel(), &gEmptyLevel);
    manager_.SelectLevel("pack02.01");
    // "pack02" is the last normal pack. The tutorial pack is loaded too but does not count as a
    // next one.
    EXPECT_FALSE(manager_.HasNextPack());
    EXPECT_EQ(manager_.GetNextPack(), &gEmptyPack);
    EXPECT_EQ(manager_.currentPack->GetNextLevel()->GetProperty("name").GetString(), "pack02.02");
}

TEST_F(LoadedPacks, UnloadingLeavesNoCurrentPackBehind) {
    struct Case {
        const char* level;
        KCPack* after;  // null: the loaded pack is forgotten
    };
    // A current pack from the list would dangle once the list is gone, so unloading sets the
    // pointer to null. gEmptyPack is not part of the list and may stay current.
    const Case cases[] = {{"pack01.02", nullptr}, {"pack77.01", &gEmptyPack}};
    for (const Case& c : cases) {
        // The first case uses the packs loaded by SetUp and unloads them, so the second has to
        // load them again.
        if (!manager_.IsLoaded()) {
            ASSERT_TRUE(manager_.LoadAll(nullptr, "pack.xml"));
        }
        manager_.SelectLevel(c.level);
        ASSERT_TRUE(manager_.UnloadAll());
        EXPECT_EQ(manager_.currentPack, c.after) << c.level;
        EXPECT_FALSE(manager_.HasNextPack()) << c.level;
        EXPECT_EQ(manager_.GetNextPack(), &gEmptyPack) << c.level;
    }
    // Shows that nothing of the earlier unloading stands in the way of a new load and selection.
    ASSERT_TRUE(manager_.LoadAll(nullptr, "pack.xml"));
    EXPECT_TRUE(manager_.SelectLevel("pack01.03"));
    EXPECT_TRUE(manager_.HasNextPack());
}

TEST_F(LoadedPacks, TotalsCountNormalPacksOnly) {
    SetStars(*pack01_, {3, 1, 0});
    SetStars(*manager_.FindPack("renamed", PACK_NORMAL), {3, 3});
    SetStars(*manager_.FindPack("tutorial", PACK_TUTORIAL), {3, 3});
    // 3 + 1 + 0 in one normal pack and 3 + 3 in the other make 10. The tutorial's six stars are
    // left out.
    EXPECT_EQ(manager_.GetTotalStars(), 10);
    // One level in "pack01" and two in "renamed". With the tutorial it would be five.
    EXPECT_EQ(manager_.CountThreeStarLevels(), 3);
    // The share of levels with at least one star, two of three. A share of the stars themselves
    // would be 4 of 9.
    EXPECT_FLOAT_EQ(pack01_->GetProgress(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(gEmptyPack.GetProgress(), 0.0f);
}

TEST_F(PackManagerTest, LoadsOnAnotherThread) {
    WritePack("pack01", {"01.xml", "02.xml"}, 2);
    // The cell's widgets are read there too; their textures wait for the main thread.
    resources_.Write("pack01/main/pack.xml",
                     "<pack size=\"100 50\"><GUI><WLABEL ID=\"6\" FONT=\"f.xml\" FONT_TEXTURE=\"f.png\" "
                     "TEXT=\"PACK_TITLE\"/></GUI></pack>");
    // The TEXT attribute in the pack's XML is a key, which the load replaces with the text that
    // this table has for it.
    KCStringTable table;
    auto entry = std::make_unique<KCStringEntry>();
    entry->key = "PACK_TITLE";
    entry->text = "First steps";
    table.entries.push_back(std::move(entry));
    KCPackManager manager;
    bool loaded = false;
    std::thread loader([&] { loaded = manager.LoadAll(&table, "pack.xml"); });
    // The join makes everything the thread wrote visible here, so the flag and the manager need no
    // lock but must not be read earlier.
    loader.join();
    EXPECT_TRUE(loaded);
    ASSERT_EQ(manager.GetPacks(PACK_NORMAL).size(), 1u);
    KCPack& pack = manager.GetPacks(PACK_NORMAL).front();
    EXPECT_EQ(pack.GetLevel(1)->GetProperty("name").GetString(), "pack01.02");
    ASSERT_NE(pack.gui, nullptr);
    // The cast is unchecked and relies on ID 6 being the WLABEL written above. A null result stays
    // null through the cast and is caught by the next line.
    auto* title = static_cast<KC_GUI_WLABEL*>(pack.gui->root->FindChildById(6));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, L"First steps");

    // The stop of a broken grid reaches the handler on the loader's thread too.
    resources_.Write("pack02/main/pack.xml", PackXml(""));
    // Cut off inside the opening tag, so the file exists but cannot be parsed.
    resources_.Write("pack02/main/pages.xml", "<pages");
    resources_.Write("pack02/01.xml", "<level/>");
    // A new manager, because the first one is still loaded and would refuse a second LoadAll.
    KCPackManager broken;
    bool stopped = false;
    std::thread failing([&] {
        // An exception that leaves a thread's function ends the whole program, so it has to be
        // caught inside the thread.
        try {
            broken.LoadAll(nullptr, "pack.xml");
        } catch (const Stopped&) {
            stopped = true;
        }
    });
    failing.join();
    EXPECT_TRUE(stopped);
    // "pack01" is loaded again here without trouble. The name reported is that of the broken grid.
    EXPECT_EQ(stopped_, "pack02/main pages.xml");
}

}  // namespace
}  // namespace KAV
