// What happens to "players.xml" when it is damaged or cannot be written: nothing the
// user had is ever overwritten, and every failure says why.
#include "engine/data/Player.h"
#include "engine/data/PlayerManager.h"
#include "support/FakeWallClock.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>

namespace KAV {
namespace {

namespace fs = std::filesystem;
using test::FakeWallClock;
using test::TempFolder;

const char* const kGood =
    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<Players current=\"a\">\n\t<player name=\"a\" sound_volume=\"0.5\" "
    "music_volume=\"0.5\" passed_tutorial=\"false\" game_cursor=\"true\">\n\t\t<playeritems>\n\t\t\t<item "
    "name=\"life\" count=\"5\" />\n\t\t</playeritems>\n\t</player>\n</Players>\n";

const char kGarbage[] = "\x00\x01PK\x03\x04 not xml <<<";

// The stamp the fake clock's default start gives.
const char* const kBroken = "players.xml.broken-20231114-221320";

KCPlayer* Named(const std::wstring& name) {
    auto* player = new KCPlayer;
    player->name = name;
    return player;
}

// Loads, expecting the damaged file kept aside under `kept`, and returns the manager's note.
std::string LoadDamaged(const TempFolder& folder, KCPlayerManager& manager, const std::string& kept) {
    const auto before = folder.Snapshot();
    EXPECT_FALSE(manager.LoadPlayers(folder.Path()));
    EXPECT_TRUE(manager.Players().empty());
    // Every entry is as it was, only renamed.
    std::map<std::string, std::string> expected;
    for (const auto& [path, bytes] : before) {
        std::string moved = path;
        if (path.rfind("players.xml", 0) == 0 && (path.size() == 11 || path[11] == '/'))
            moved = kept + path.substr(11);
        expected[moved] = bytes;
    }
    EXPECT_EQ(folder.Snapshot(), expected);
    EXPECT_NE(manager.LoadNote().find(folder.Path() + kept), std::string::npos) << manager.LoadNote();
    EXPECT_EQ(manager.KeptFile(), folder.Path() + kept);
    return manager.LoadNote();
}

void ExpectFreshSaveWorks(const TempFolder& folder, KCPlayerManager& manager) {
    ASSERT_TRUE(manager.AppendPlayer(Named(L"fresh")));
    ASSERT_EQ(manager.SavePlayers(folder.Path()), "");
    KCPlayerManager again;
    ASSERT_TRUE(again.LoadPlayers(folder.Path()));
    EXPECT_EQ(again.GetPlayerNames(), std::vector<std::wstring>{L"fresh"});
}

TEST(PlayerFileSafetyTest, ADamagedFileIsKeptAsideUnchangedAndAFreshSaveWorks) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;  // relative path -> bytes
    };
    const std::string good = kGood;
    const Case cases[] = {
        {"zero bytes", {{"players.xml", ""}}},
        {"cut in half", {{"players.xml", good.substr(0, good.size() / 2)}}},
        {"garbage", {{"players.xml", std::string(kGarbage, sizeof kGarbage - 1)}}},
        {"only a byte-order mark", {{"players.xml", "\xEF\xBB\xBF"}}},
        {"a folder of that name", {{"players.xml/inside.txt", "kept too"}}},
        {"another program's file", {{"players.xml", "<Settings current=\"a\"><player name=\"a\"/></Settings>"}}},
        {"a root in other letter case", {{"players.xml", "<players current=\"a\"><player name=\"a\"/></players>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWallClock clock;
        TempFolder folder;
        for (const auto& [path, bytes] : c.files) folder.Write(path, bytes);
        KCPlayerManager manager;
        LoadDamaged(folder, manager, kBroken);
        ExpectFreshSaveWorks(folder, manager);
        // The kept one is still there, untouched.
        for (const auto& [path, bytes] : c.files)
            EXPECT_EQ(folder.Read(std::string(kBroken) + path.substr(11)), bytes);
    }
}

TEST(PlayerFileSafetyTest, ASecondDamageInTheSameSecondGetsASecondName) {
    FakeWallClock clock;
    TempFolder folder;
    folder.Write("players.xml", "garbage one");
    {
        KCPlayerManager manager;
        LoadDamaged(folder, manager, kBroken);
    }
    folder.Write("players.xml", "garbage two");
    {
        KCPlayerManager manager;
        LoadDamaged(folder, manager, std::string(kBroken) + "-2");
    }
    EXPECT_EQ(folder.Read(kBroken), "garbage one");
    EXPECT_EQ(folder.Read(std::string(kBroken) + "-2"), "garbage two");
    clock.Advance(3600 * 24 + 1);
    folder.Write("players.xml", "garbage three");
    KCPlayerManager manager;
    LoadDamaged(folder, manager, "players.xml.broken-20231115-221321");
}

TEST(PlayerFileSafetyTest, WhenTheDamagedFileCannotBeMovedNothingIsSavedThisRun) {
    FakeWallClock clock;
    TempFolder folder;
    folder.Write("players.xml", "garbage");
    // Every name it could take is taken.
    folder.Write(kBroken, "older");
    for (int n = 2; n < 100; ++n) folder.Write(std::string(kBroken) + "-" + std::to_string(n), "older");
    const auto before = folder.Snapshot();
    KCPlayerManager manager;
    EXPECT_FALSE(manager.LoadPlayers(folder.Path()));
    EXPECT_NE(manager.LoadNote().find("nothing is saved"), std::string::npos) << manager.LoadNote();
    manager.AppendPlayer(Named(L"fresh"));
    EXPECT_NE(manager.SavePlayers(folder.Path()), "");
    EXPECT_NE(manager.SavePlayers(folder.Path()), "");
    EXPECT_EQ(folder.Snapshot(), before);
}

TEST(PlayerFileSafetyTest, ASaveBeforeAnyLoadWritesNothing) {
    TempFolder folder;
    folder.Write("players.xml", kGood);
    KCPlayerManager manager;
    manager.AppendPlayer(Named(L"early"));
    EXPECT_NE(manager.SavePlayers(folder.Path()), "");
    EXPECT_EQ(folder.Snapshot(), (std::map<std::string, std::string>{{"players.xml", kGood}}));
    TempFolder empty;
    EXPECT_NE(manager.SavePlayers(empty.Path()), "");
    EXPECT_TRUE(empty.Snapshot().empty());
}

TEST(PlayerFileSafetyTest, ASaveThatCannotBeWrittenSaysWhyAndLeavesTheOldFile) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::string folder;  // relative save folder
    };
    const Case cases[] = {
        {"a folder named players.xml.tmp", {{"players.xml", kGood}, {"players.xml.tmp/x", "in the way"}}, ""},
        {"the save folder under a file", {{"players.xml", kGood}, {"file", "a file"}}, "file/save/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        for (const auto& [path, bytes] : c.files) folder.Write(path, bytes);
        KCPlayerManager manager;
        ASSERT_TRUE(manager.LoadPlayers(folder.Path()));
        manager.AppendPlayer(Named(L"new"));
        const auto before = folder.Snapshot();
        const std::string reason = manager.SavePlayers(folder.Path() + c.folder);
        EXPECT_NE(reason, "");
        EXPECT_EQ(folder.Snapshot(), before);
    }
}

struct LoadCounter : KIPlayerManagerDelegate {
    void OnCurrentPlayerChanged(KCPlayerManager*, KCPlayer*) override {}
    void OnPlayersLoaded(KCPlayerManager*) override { ++loads; }
    int loads = 0;
};

// Openers standing in for what a root user cannot be shown: a file the process may not
// open, no descriptors left, a disk that fails while reading.
int DeniedOpen(const char*, int) {
    errno = EACCES;
    return -1;
}
int ExhaustedOpen(const char*, int) {
    errno = EMFILE;
    return -1;
}
int FailingRead(const char*, int flags) { return ::open("/proc/self/mem", flags); }  // address 0: EIO

// A file that could not be read this time may be whole: it stays, and nothing overwrites
// it this run; the next run reads it.
TEST(PlayerFileSafetyTest, AFileThatCannotBeReadStaysWhereItIsAndNothingIsSaved) {
    struct Case {
        const char* what;
        KCPlayerManager::FileOpener opener;
        const char* reason;
    } cases[] = {
        {"not allowed to open", &DeniedOpen, "Permission denied"},
        {"too many open files", &ExhaustedOpen, "Too many open files"},
        {"an error while reading", &FailingRead, "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write("players.xml", kGood);
        const auto before = folder.Snapshot();
        KCPlayerManager manager;
        LoadCounter counter;
        manager.listener = &counter;
        manager.SetFileOpener(c.opener);
        EXPECT_FALSE(manager.LoadPlayers(folder.Path()));
        EXPECT_EQ(counter.loads, 1);
        EXPECT_TRUE(manager.Players().empty());
        const std::string note = manager.LoadNote();
        EXPECT_NE(note.find(c.reason), std::string::npos) << note;
        EXPECT_NE(note.find("stays as it is"), std::string::npos) << note;
        EXPECT_EQ(note.find("kept as"), std::string::npos) << note;
        EXPECT_EQ(folder.Snapshot(), before);
        // A profile made afterwards is not saved over the file, however often it is tried.
        manager.AppendPlayer(Named(L"fresh"));
        for (int i = 0; i < 2; ++i) EXPECT_NE(manager.SavePlayers(folder.Path()), "");
        EXPECT_EQ(folder.Snapshot(), before);

        // Next run, the file reads.
        KCPlayerManager next;
        ASSERT_TRUE(next.LoadPlayers(folder.Path()));
        EXPECT_EQ(next.GetPlayerNames(), std::vector<std::wstring>{L"a"});
        EXPECT_EQ(next.LoadNote(), "");
    }
}

}  // namespace
}  // namespace KAV

namespace KAV {
namespace {

const char* const kTwoAnns =
    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<Players current=\"Ann\">\n"
    "\t<player name=\"Ann\" sound_volume=\"0.1\" />\n\t<player name=\"Bob\" />\n"
    "\t<player name=\"Ann\" sound_volume=\"0.9\" />\n</Players>\n";
const char* const kDuplicates = "players.xml.duplicates-20231114-221320";

TEST(PlayerFileSafetyTest, AFileHoldingANameTwiceIsCopiedAsideBeforeItIsSavedOver) {
    FakeWallClock clock;
    TempFolder folder;
    folder.Write("players.xml", kTwoAnns);
    KCPlayerManager manager;
    ASSERT_TRUE(manager.LoadPlayers(folder.Path()));
    EXPECT_EQ(manager.GetPlayerNames(), (std::vector<std::wstring>{L"Ann", L"Bob"}));
    // The copy is there before any save, the file itself untouched.
    EXPECT_EQ(folder.Snapshot(),
              (std::map<std::string, std::string>{{"players.xml", kTwoAnns}, {kDuplicates, kTwoAnns}}));
    EXPECT_EQ(manager.KeptFile(), folder.Path() + kDuplicates);
    EXPECT_NE(manager.LoadNote().find(folder.Path() + kDuplicates), std::string::npos) << manager.LoadNote();
    EXPECT_NE(manager.LoadNote().find("\"Ann\""), std::string::npos) << manager.LoadNote();
    ASSERT_EQ(manager.SavePlayers(folder.Path()), "");
    EXPECT_EQ(folder.Read(kDuplicates), kTwoAnns);
    // The saved file holds each name once: the next load keeps nothing more aside.
    KCPlayerManager again;
    ASSERT_TRUE(again.LoadPlayers(folder.Path()));
    EXPECT_EQ(again.LoadNote(), "");
    EXPECT_EQ(again.KeptFile(), "");
    EXPECT_EQ(folder.Snapshot().size(), 2u);
    manager.ClearLoadNote();
    EXPECT_EQ(manager.LoadNote(), "");
    EXPECT_EQ(manager.KeptFile(), "");
}

TEST(PlayerFileSafetyTest, WhenTheCopyCannotBeMadeTheFileWithTwiceANameIsNotSavedOver) {
    FakeWallClock clock;
    TempFolder folder;
    folder.Write("players.xml", kTwoAnns);
    folder.Write(kDuplicates, "older");
    for (int n = 2; n < 100; ++n) folder.Write(std::string(kDuplicates) + "-" + std::to_string(n), "older");
    const auto before = folder.Snapshot();
    KCPlayerManager manager;
    ASSERT_TRUE(manager.LoadPlayers(folder.Path()));
    EXPECT_EQ(manager.KeptFile(), "");
    EXPECT_NE(manager.LoadNote().find("nothing is saved"), std::string::npos) << manager.LoadNote();
    EXPECT_NE(manager.SavePlayers(folder.Path()), "");
    EXPECT_EQ(folder.Snapshot(), before);
}

}  // namespace
}  // namespace KAV
