// The profiles of the installation: selection, removal, the listener, and "players.xml"
// read and written.
#include "engine/data/Player.h"
#include "engine/data/PlayerManager.h"
#include "support/FakeWallClock.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KAV {
namespace {

using test::FakeWallClock;
using test::TempFolder;

// Writes down what the manager tells it.
struct Recorder : KIPlayerManagerDelegate {
    // The profile is dereferenced at once, so this recorder counts on the manager reporting a real
    // profile with each change. Removing the current profile must therefore stay unreported, as a
    // test below checks.
    void OnCurrentPlayerChanged(KCPlayerManager*, KCPlayer* player) override {
        heard.push_back(L"changed " + player->name);
    }
    // Takes the size at the moment of the call, so the text also shows that the list was already
    // filled when the manager reported it.
    void OnPlayersLoaded(KCPlayerManager* manager) override {
        heard.push_back(L"loaded " + std::to_wstring(manager->Players().size()));
    }
    // Both kinds of call go into one list, so a comparison checks their order relative to each
    // other as well as their number.
    std::vector<std::wstring> heard;
};

// The caller gets a bare pointer and must hand it to AppendPlayer, which takes it over even when
// it refuses the profile.
KCPlayer* Named(const std::wstring& name) {
    auto* player = new KCPlayer;
    player->name = name;
    return player;
}

// The UTF-8 byte-order mark, which a saved file starts with. Loading takes files with or without
// it: the tests below write both.
const char* const kBom = "\xEF\xBB\xBF";

TEST(PlayerManagerTest, TwoProfilesSavedAndLoadedKeepOrderAndTheCurrentOne) {
    TempFolder folder;
    {
        KCPlayerManager manager;
        // Nothing is in the folder yet, so this load returns false. The result is ignored because
        // the manager can be filled and saved afterwards all the same.
        manager.LoadPlayers(folder.Path());
        ASSERT_TRUE(manager.AppendPlayer(Named(L"first")));
        KCPlayer* second = Named(L"second");
        second->items["life"] = 4;
        ASSERT_TRUE(manager.AppendPlayer(second));
        EXPECT_EQ(manager.currentPlayer->name, L"first");  // the only one became current
        // Makes the saved current name differ from the profile that becomes current by default.
        // With "first" selected, a loader that ignored the saved name would still pass.
        ASSERT_TRUE(manager.SelectPlayer(L"second"));
        ASSERT_EQ(manager.SavePlayers(folder.Path()), "");
    }
    KCPlayerManager manager;
    Recorder recorder;
    // Must be attached before loading, since the first change is reported while the profiles are
    // still being added.
    manager.listener = &recorder;
    ASSERT_TRUE(manager.LoadPlayers(folder.Path()));
    EXPECT_EQ(manager.GetPlayerNames(), (std::vector<std::wstring>{L"first", L"second"}));
    ASSERT_NE(manager.currentPlayer, nullptr);
    EXPECT_EQ(manager.currentPlayer->name, L"second");
    EXPECT_EQ(manager.currentPlayer->GetItemCount("life"), 4);
    // The first profile becomes current as it is added, then the load is reported with both
    // profiles in the list, and then the saved current name is selected, giving a second change.
    EXPECT_EQ(recorder.heard, (std::vector<std::wstring>{L"changed first", L"loaded 2", L"changed second"}));
}

struct FileCase {
    const char* what;
    const char* body;  // after the byte-order mark
    std::vector<std::wstring> names;
    // Compared with the manager's current profile by name; null expects the pointer itself to be
    // null.
    const wchar_t* current;  // null: none
    std::vector<std::wstring> heard;
};

TEST(PlayerManagerTest, FilesLoadAsTheirProfilesSay) {
    // When the current attribute names a profile, it is selected after the load report, even if it
    // is current already: "same name twice" hears "changed a" again after "loaded 1". When the
    // attribute is absent or matches nothing, the first profile stays current and no second change
    // is heard.
    const FileCase cases[] = {
        {"current names no profile", R"(<Players current="nobody"><player name="a"/><player name="b"/></Players>)",
         {L"a", L"b"}, L"a", {L"changed a", L"loaded 2"}},
        {"no current attribute", R"(<Players><player name="a"/></Players>)", {L"a"}, L"a", {L"changed a", L"loaded 1"}},
        {"same name twice", R"(<Players current="a"><player name="a" sound_volume="1"/><player name="a"/></Players>)",
         {L"a"}, L"a", {L"changed a", L"loaded 1", L"changed a"}},
        {"letter case differs", R"(<Players current="A"><player name="a"/><player name="A"/></Players>)",
         {L"a", L"A"}, L"A", {L"changed a", L"loaded 2", L"changed A"}},
        {"any element is a profile", R"(<Players><someone name="x"/>text<!-- c --></Players>)", {L"x"}, L"x",
         {L"changed x", L"loaded 1"}},
        {"no profiles", R"(<Players current="a"/>)", {}, nullptr, {L"loaded 0"}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that the copy set aside for a doubled name can't be found
        // by the next one.
        TempFolder folder;
        folder.Write("players.xml", std::string(kBom) + "<?xml version=\"1.0\"?>\n" + c.body);
        KCPlayerManager manager;
        Recorder recorder;
        manager.listener = &recorder;
        EXPECT_TRUE(manager.LoadPlayers(folder.Path()));
        EXPECT_EQ(manager.GetPlayerNames(), c.names);
        if (c.current) {
            ASSERT_NE(manager.currentPlayer, nullptr);
            EXPECT_EQ(manager.currentPlayer->name, c.current);
        } else {
            EXPECT_EQ(manager.currentPlayer, nullptr);
        }
        EXPECT_EQ(recorder.heard, c.heard);
        // A name held twice keeps a copy of the file aside and says so; nothing else does.
        if (std::string(c.what) == "same name twice") {
            EXPECT_NE(manager.LoadNote().find("players.xml.duplicates-"), std::string::npos) << manager.LoadNote();
        } else {
            EXPECT_EQ(manager.LoadNote(), "");
        }
    }
}

// The second "a" has no volume attribute, which would read as 0, so a volume of 1 proves which of
// the two stayed.
TEST(PlayerManagerTest, TheFirstOfTwoSameNamedProfilesIsKept) {
    TempFolder folder;
    folder.Write("players.xml", R"(<Players><player name="a" sound_volume="1"/><player name="a"/></Players>)");
    KCPlayerManager manager;
    ASSERT_TRUE(manager.LoadPlayers(folder.Path()));
    ASSERT_EQ(manager.Players().size(), 1u);
    EXPECT_FLOAT_EQ(manager.Players()[0]->soundVolume, 1.0f);
}

TEST(PlayerManagerTest, AnAbsentFileLoadsNothingAfterTellingTheListener) {
    TempFolder folder;
    KCPlayerManager manager;
    Recorder recorder;
    manager.listener = &recorder;
    // False means that no file was read, yet the listener still hears of a load with zero
    // profiles. Code waiting for that call is not left hanging.
    EXPECT_FALSE(manager.LoadPlayers(folder.Path()));
    EXPECT_EQ(recorder.heard, (std::vector<std::wstring>{L"loaded 0"}));
    EXPECT_EQ(manager.LoadNote(), "");
    // A failed load must not create the file or leave anything else in the folder.
    EXPECT_TRUE(folder.Snapshot().empty());
}

TEST(PlayerManagerTest, SelectionFindsExactNamesOnly) {
    KCPlayerManager manager;
    Recorder recorder;
    manager.listener = &recorder;
    manager.AppendPlayer(Named(L"Anna"));
    // Differs from the current profile by case alone, so it is accepted as a second one, and
    // adding it does not change the current profile.
    manager.AppendPlayer(Named(L"anna"));
    EXPECT_FALSE(manager.SelectPlayer(L"ANNA"));
    EXPECT_EQ(manager.currentPlayer->name, L"Anna");
    // A separate object that the manager doesn't hold. Selecting by object goes by its name, and
    // the current pointer must end up at the manager's own entry, not at this local.
    KCPlayer other;
    other.name = L"anna";
    EXPECT_TRUE(manager.SelectPlayerObject(&other));
    EXPECT_EQ(manager.currentPlayer, manager.Players()[1]);
    EXPECT_EQ(manager.FindPlayer(L"ANNA"), nullptr);
    EXPECT_EQ(recorder.heard, (std::vector<std::wstring>{L"changed Anna", L"changed anna"}));
}

// The listener is attached after the three profiles are added, so the change to "a" is not in its
// record.
TEST(PlayerManagerTest, RemovingTheCurrentProfileLeavesNoneAndTellsNobody) {
    KCPlayerManager manager;
    manager.AppendPlayer(Named(L"a"));
    manager.AppendPlayer(Named(L"b"));
    manager.AppendPlayer(Named(L"c"));
    Recorder recorder;
    manager.listener = &recorder;
    EXPECT_FALSE(manager.RemovePlayer(L"z"));
    EXPECT_TRUE(manager.RemovePlayer(L"a"));
    // No neighbour steps in for the removed profile: callers must expect a null current one until
    // they select again.
    EXPECT_EQ(manager.currentPlayer, nullptr);
    EXPECT_EQ(manager.GetPlayerNames(), (std::vector<std::wstring>{L"b", L"c"}));
    EXPECT_TRUE(manager.SelectPlayer(L"c"));
    // Removing a profile other than the current one leaves the selection alone.
    EXPECT_TRUE(manager.RemovePlayer(L"b"));
    EXPECT_EQ(manager.currentPlayer->name, L"c");
    EXPECT_EQ(recorder.heard, (std::vector<std::wstring>{L"changed c"}));
}

TEST(PlayerManagerTest, AppendingANameThatExistsIsRefused) {
    KCPlayerManager manager;
    EXPECT_TRUE(manager.AppendPlayer(Named(L"a")));
    EXPECT_FALSE(manager.AppendPlayer(Named(L"a")));  // deleted: LSan would tell
    EXPECT_FALSE(manager.AppendPlayer(nullptr));
    EXPECT_EQ(manager.Players().size(), 1u);
}

TEST(PlayerManagerTest, TheFactoryMakesTheLoadedProfiles) {
    struct Marked : KCPlayer {
        Marked() { items["made"] = 1; }
    };
    TempFolder folder;
    folder.Write("players.xml", R"(<Players><player name="a"/></Players>)");
    KCPlayerManager manager;
    // Has to be set before loading, because the profiles are made while the file is read.
    manager.SetPlayerFactory([]() -> KCPlayer* { return new Marked; });
    ASSERT_TRUE(manager.LoadPlayers(folder.Path()));
    ASSERT_NE(dynamic_cast<Marked*>(manager.Players().at(0)), nullptr);
    // The element has no "playeritems", so the count set in the constructor survives the reading.
    EXPECT_EQ(manager.Players()[0]->GetItemCount("made"), 1);
}

TEST(PlayerManagerTest, AnEmptyListIsSavedWithAnEmptyCurrentName) {
    TempFolder folder;
    KCPlayerManager manager;
    manager.LoadPlayers(folder.Path());
    // Neither folder of this path exists, so saving has to create both before it can write the
    // file.
    ASSERT_EQ(manager.SavePlayers(folder.Path() + "deeper/still/"), "");
    EXPECT_EQ(folder.Read("deeper/still/players.xml"),
              std::string(kBom) + "<?xml version=\"1.0\"?>\n<Players current=\"\" />\n");
}

}  // namespace
}  // namespace KAV
