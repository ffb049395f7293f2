// Saving over a file: complete or not at all, with the reason when not.
#include "engine/resources/AtomicSave.h"
#include "support/FakeWallClock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace KAV {
namespace {

namespace fs = std::filesystem;

// Checks SaveFileAtomically, ReadSavedFile and KeepAside on real files in a temporary folder that
// lasts for one test. The base fixture supplies paths, raw reads and writes, and a scan for
// leftover names, so what a call reports can be compared with what is on disk. SyncTest builds on
// it and routes flushes through SyncLog::Record, which shows where the rename falls between them
// and can make a chosen one fail. The log, the TZ variable and the working directory are shared by
// the whole process, so whatever changes them must put them back.
class AtomicSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kavro-save-XXXXXX";
        // mkdtemp fills in the X characters in place, so the pattern has to be a writable array
        // and is copied to root_ only afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        // With an error code to fill, a failed cleanup cannot throw out of TearDown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // An empty result means the save succeeded; anything else is the reason it did not.
    static std::string Save(const std::string& path, const std::string& bytes) {
        return SaveFileAtomically(path, bytes.data(), bytes.size());
    }
    // Names in the test folder other than the given ones: leftovers of a save.
    std::vector<std::string> Others(std::initializer_list<std::string> expected) const {
        std::vector<std::string> others;
        // Looks at the top level only and in no fixed order, so callers test just for emptiness.
        for (const auto& entry : fs::directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
        }
        return others;
    }

    std::string root_;
};

TEST_F(AtomicSaveTest, SavingReplacesTheWholeContent) {
    const std::string path = Path("players.xml");
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after "a".
    const std::string binary("a\0b\xff\n", 5);
    struct Step {
        std::string bytes;
    } steps[] = {{"<players first/>"}, {"short"}, {std::string(200000, 'x')}, {""}, {binary}};
    // The order matters: "short" follows a longer text, so a save that merely wrote over the old
    // bytes would leave "shorters first/>". The empty step likewise follows 200000 bytes.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.bytes.size());
        EXPECT_EQ(Save(path, s.bytes), "");
        EXPECT_EQ(ReadFile(path), s.bytes);
        EXPECT_TRUE(Others({"players.xml"}).empty());
    }
    // A temporary file left by a crash does not stop the next save.
    WriteFile(path + ".tmp", "half written");
    EXPECT_EQ(Save(path, "whole"), "");
    EXPECT_EQ(ReadFile(path), "whole");
    // This also proves the stale players.xml.tmp is gone, as it would be listed here.
    EXPECT_TRUE(Others({"players.xml"}).empty());
}

TEST_F(AtomicSaveTest, RelativePathSavesInTheCurrentFolder) {
    const fs::path saved = fs::current_path();
    fs::current_path(root_);
    const std::string reason = Save("settings.xml", "<s/>");
    // The working directory is restored before the checks, so TearDown does not remove the folder
    // the process stands in.
    fs::current_path(saved);
    EXPECT_EQ(reason, "");
    EXPECT_EQ(ReadFile(Path("settings.xml")), "<s/>");
}

// Each failure leaves the old file and the folder as they were and says why in one line.
TEST_F(AtomicSaveTest, FailuresKeepTheOldFileAndGiveTheReason) {
    WriteFile(Path("old.xml"), "old content");
    WriteFile(Path("plain"), "a file, not a folder");
    struct Case {
        const char* name;
        // Runs just before its own case, and what it makes stays for the later ones: the folder
        // old.xml.tmp is there until the end.
        std::function<void()> prepare;
        std::string path;
        std::string reasonHas;
    } cases[] = {
        {"a folder where the temporary file goes",
         [&] { fs::create_directory(Path("old.xml.tmp")); }, Path("old.xml"), "Is a directory"},
        {"the parent is a file", [] {}, Path("plain/save.xml"), "Not a directory"},
        {"the folder is missing", [] {}, Path("missing/save.xml"), "No such file or directory"},
        {"the target is a folder", [&] { fs::create_directories(Path("folder/inside")); }, Path("folder"),
         "cannot replace"},
        {"no file name", [] {}, Path("dir/"), "no file name"},
        {"empty path", [] {}, "", "no file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const std::string reason = Save(c.path, "new content");
        EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        EXPECT_EQ(ReadFile(Path("old.xml")), "old content");
        EXPECT_EQ(ReadFile(Path("plain")), "a file, not a folder");
        // Mere existence would be too strict: in the first case old.xml.tmp is the folder put
        // there on purpose. Only a regular file would be a leftover.
        EXPECT_FALSE(fs::exists(c.path + ".tmp") && fs::is_regular_file(c.path + ".tmp"));
    }
    // What was in the way is still there: a save removes only its own temporary file.
    EXPECT_TRUE(fs::is_directory(Path("old.xml.tmp")));
    EXPECT_TRUE(fs::is_directory(Path("folder/inside")));
    // A save does not create the folder it is asked to write into.
    EXPECT_FALSE(fs::exists(Path("missing")));
    EXPECT_FALSE(fs::exists(Path("folder.tmp")));
}

// Only Read comes with an empty reason. An empty file is also Read, so empty bytes alone do not
// mean that the save is missing.
TEST_F(AtomicSaveTest, ReadingASaveTellsAFirstRunFromAFolderFromAFileNothingOpens) {
    WriteFile(Path("save.xml"), std::string("<a/>\0tail", 9));
    WriteFile(Path("empty.xml"), "");
    fs::create_directory(Path("folder.xml"));
    // The link points to itself, so the name exists but opening it fails whatever rights the test
    // runs with.
    fs::create_symlink("loop.xml", Path("loop.xml"));
    struct Case {
        const char* name;
        SavedFileRead result;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"save.xml", SavedFileRead::Read, std::string("<a/>\0tail", 9), ""},
        {"empty.xml", SavedFileRead::Read, "", ""},
        {"none.xml", SavedFileRead::Missing, "", "no such file"},
        {"folder.xml", SavedFileRead::NotAFile, "", "not a file"},
        {"loop.xml", SavedFileRead::Failed, "", "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes, reason;
        EXPECT_EQ(ReadSavedFile(Path(c.name), bytes, reason), c.result);
        EXPECT_EQ(bytes, c.bytes);
        // For the Read rows c.reason is empty and is found in any text; the next check is the one
        // that demands silence.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(reason.empty(), c.result == SavedFileRead::Read) << reason;
    }
}

// A null pointer is an error only together with a size. With size 0 it is a valid empty save, and
// "old" is replaced by nothing.
TEST_F(AtomicSaveTest, NoDataWithASizeIsRefused) {
    WriteFile(Path("old.xml"), "old");
    EXPECT_NE(SaveFileAtomically(Path("old.xml"), nullptr, 4), "");
    EXPECT_EQ(ReadFile(Path("old.xml")), "old");
    EXPECT_EQ(SaveFileAtomically(Path("old.xml"), nullptr, 0), "");
    EXPECT_EQ(ReadFile(Path("old.xml")), "");
}

// What each flush saw: the flushed file's path and the target's content at that moment.
struct SyncLog {
    struct Sync {
        std::string flushed;
        std::string target;
    };
    // Keeps the contract of fsync: 0 on success, -1 with errno set on failure. The entry is logged
    // before the failure is decided, so a failing flush is counted too.
    static int Record(int fd) {
        char link[4096];
        // The link under /proc/self/fd gives the path behind a descriptor. readlink adds no
        // terminating 0, so the returned length bounds the string.
        const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
        std::ifstream in(watched, std::ios::binary);
        syncs.push_back({std::string(link, length > 0 ? size_t(length) : 0),
                         std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
        if (int(syncs.size()) == failAt) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    }
    static inline std::string watched;
    static inline std::vector<Sync> syncs;
    static inline int failAt = 0;  // the flush that fails, counted from 1; 0 none
};

class SyncTest : public AtomicSaveTest {
protected:
    void SetUp() override {
        AtomicSaveTest::SetUp();
        // The paths the flushes see are the real ones.
        root_ = fs::canonical(root_).string();
        SyncLog::watched = Path("players.xml");
        SyncLog::syncs.clear();
        SetSyncFunction(&SyncLog::Record);
    }
    void TearDown() override {
        // The hook and failAt are static and outlive the fixture, so they are reset for the tests
        // that follow.
        SetSyncFunction(nullptr);
        SyncLog::failAt = 0;
        AtomicSaveTest::TearDown();
    }
};

// The file is flushed before it replaces the old one, and the folder after, so neither a
// half-written file nor a lost rename can survive a crash.
TEST_F(SyncTest, TheFileIsFlushedBeforeTheRenameAndTheFolderAfter) {
    const std::string path = Path("players.xml");
    WriteFile(path, "old");
    ASSERT_EQ(Save(path, "new"), "");
    ASSERT_EQ(SyncLog::syncs.size(), 2u);
    EXPECT_EQ(SyncLog::syncs[0].flushed, path + ".tmp");
    EXPECT_EQ(SyncLog::syncs[0].target, "old");
    EXPECT_EQ(SyncLog::syncs[1].flushed, root_);
    EXPECT_EQ(SyncLog::syncs[1].target, "new");
}

// A reason does not always mean the old file is still there: when the second flush fails, the
// rename is already done and the target holds "new".
TEST_F(SyncTest, AFailedFlushSaysWhichOneAndWhatIsOnDisk) {
    struct Case {
        int failAt;
        const char* reasonHas;
        const char* content;  // the target's afterwards
    } cases[] = {
        {1, "cannot flush", "old"},
        {2, "but cannot flush its folder", "new"},
    };
    const std::string path = Path("players.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        WriteFile(path, "old");
        // Record compares the log's length with failAt, so entries left from the first case would
        // make the wrong flush fail in the second.
        SyncLog::syncs.clear();
        SyncLog::failAt = c.failAt;
        const std::string reason = Save(path, "new");
        EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
        EXPECT_NE(reason.find("Input/output error"), std::string::npos) << reason;
        EXPECT_EQ(ReadFile(path), c.content);
        EXPECT_TRUE(Others({"players.xml"}).empty());
    }
}

// Sets TZ for the test's length and puts the old one back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        // The old value is copied because setenv may invalidate the pointer from getenv. hadOne_
        // tells an unset TZ from an empty one.
        if (const char* old = getenv("TZ")) saved_ = old, hadOne_ = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (hadOne_) {
            setenv("TZ", saved_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string saved_;
    bool hadOne_ = false;
};

// The name is the same wherever the player lives, and sorts by when it happened.
TEST_F(AtomicSaveTest, KeptAsideNamesCarryTheUtcTimeInEveryZone) {
    struct Case {
        // POSIX zone strings have their sign reversed: JST-9 is nine hours ahead of UTC, where the
        // clock below reads 07:13:20 on 15 November. A name made from local time would differ
        // there.
        const char* zone;
    } cases[] = {{"UTC0"}, {"JST-9"}, {"HST10"}, {"NPT-5:45"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        ZoneScope zone(c.zone);
        test::FakeWallClock clock(1700000000);  // 2023-11-14 22:13:20 UTC
        const std::string path = Path("players.xml");
        WriteFile(path, "damaged");
        const std::string kept = KeepAside(path);
        EXPECT_EQ(kept, path + ".broken-20231114-221320");
        EXPECT_EQ(ReadFile(kept), "damaged");
        EXPECT_FALSE(fs::exists(path));
        // The next zone must produce this very name, so it is freed first.
        fs::remove(kept);
    }
}

// A failed move returns an empty string in place of the new name, and the cause goes to the
// optional second argument.
TEST_F(AtomicSaveTest, KeepAsideSaysWhyWhenItCannotMove) {
    std::string why;
    EXPECT_EQ(KeepAside(Path("missing.xml"), &why), "");
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
}

}  // namespace
}  // namespace KAV
