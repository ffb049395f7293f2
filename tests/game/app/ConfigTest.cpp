// The configuration: the editions cascade, the data folders, the user settings file and
// the save folder (written safely, damaged files kept aside), the side-bar geometry, and
// a whole load from a small resources folder.
#include "game/app/Config.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/AppWindow.h"
#include "engine/runtime/FatalLoadError.h"
#include "game/app/Game.h"
#include "support/ResourcesFolder.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using KAV::test::ResourcesFolder;
using KAV::test::TempFolder;

// The path on disk. The repository names the same file by its folder, a space and the file name,
// which is the form the fatal report test expects.
const char* const kEditions = "data/share/main/other/editions.xml";

// A file that cannot be opened reads as an empty string, so a check on the text also fails when
// the file is missing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets or clears an environment variable for a scope.
class ScopedEnv {
public:
    // Passing no value removes the variable for the scope, which is not the same as setting it to
    // empty text.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string at once, because the pointer from getenv may no longer hold the old
        // text after setenv or unsetenv.
        if (const char* old = getenv(name)) saved_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // A variable that did not exist before is removed again, not left behind as an empty one.
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would put the old value back a second time, possibly in the middle of another scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals passed
    // here do.
    const char* name_;
    std::optional<std::string> saved_;
};

// A type of its own, so that a test catches the load report and lets other runtime errors through
// as failures.
struct FatalLoad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The fatal load report throws the file name instead of ending the process.
class FatalToThrow {
public:
    FatalToThrow() {
        KAV::SetFatalLoadErrorHandler([](const std::string& name) { throw FatalLoad(name); });
    }
    // The handler is global, so it is taken off at the end of the scope and tests without this
    // guard do not run with a throwing one.
    ~FatalToThrow() { KAV::SetFatalLoadErrorHandler(nullptr); }
};

// Nothing is escaped: a key or value holding a quote, an ampersand or an angle bracket would break
// the XML.
std::string Param(const std::string& key, const std::string& value) {
    return "<param key=\"" + key + "\" value=\"" + value + "\" />";
}

// A vector of pairs, not a map, so the params are written in the order the test gives them.
std::string Entry(const std::vector<std::pair<std::string, std::string>>& params) {
    std::string text = "<edition>";
    for (const auto& [key, value] : params) text += Param(key, value);
    return text + "</edition>";
}

// The smallest resources the whole load needs.
void WriteGameResources(const ResourcesFolder& res, const std::string& edition = "desktop") {
    // These values tie the other files together: "en" picks data/en, the edition picks an entry of
    // the editions file, and company and product name the save folder. Fullscreen is off here, so
    // a test can tell when the user's file turned it on.
    res.Write("game.xml", "<game>" + Param("lang", "en") + Param("edition", edition) +
                              Param("fullscreen", "false") + Param("company", "Kavro") +
                              Param("product", "Nonogram") + "</game>");
    // The platform and the gameplay file stand only in the first entry, so a load for "desktop"
    // finds them only if the entries before the match are applied too. An edition other than the
    // two types listed matches nothing.
    res.Write(kEditions, "<editions>" + Entry({{"type", "default"}, {"platform", "PC"},
                                                {"gameplay", "data/share/main/other gameplay.xml"}}) +
                             Entry({{"type", "desktop"}}) + "</editions>");
    res.Write("data/share/main/other/gameplay.xml", "<gameplay>" + Param("ambient", "a.xml") + "</gameplay>");
    res.Write("data/data.xml", "<data><ear><ear_tile><FILE>none</FILE></ear_tile><ear_line><FILE>none</FILE>"
                               "</ear_line></ear></data>");
    // One row holds the key in its first cell and the text in its second.
    res.Write("data/en/strings.xml",
              "<Workbook><Worksheet><Table><Row><Cell><Data>window_title</Data></Cell><Cell><Data>Nonogram</Data>"
              "</Cell></Row></Table></Worksheet></Workbook>");
}

// Does just the part of a load that LoadEdition depends on: the main files, the "data" group, then
// the folders below it. The caller writes its resources before this, as they are looked up here.
void MountMain(gcConfig& config) {
    KAV::gRepository->LoadMain();
    KAV::gRepository->LoadGroup("data");
    config.MountDataFolders();
}

// Saves go below a folder of the test's own.
class ConfigTest : public ::testing::Test {
protected:
    // The variable's value is built from home_, so home_ must be declared before data_.
    ConfigTest() : data_("XDG_DATA_HOME", home_.Path() + "data") {}

    std::string SaveFolder() const { return home_.Path() + "data/Kavro/Nonogram/"; }
    // Without a usable company name GetSaveFolder gives an empty path, so this comes before a test
    // loads or saves through config_.
    void NameTheSaveFolder() {
        config_.gameSettings.Set("company", "Kavro");
        config_.gameSettings.Set("product", "Nonogram");
    }

    // The order of these members matters. They are built from the top, so the folder exists before
    // the variable names it. They are destroyed from the bottom, so config_ goes while the
    // variable still points at the temporary folder and the throwing handler is still set.
    TempFolder home_;
    ScopedEnv data_;
    FatalToThrow fatal_;
    gcConfig config_;
};

// ---------------------------------------------------------------------------------------
// Editions

TEST_F(ConfigTest, EditionsCascadeUpToTheNamedEntry) {
    // The expected map need not list every setting; keys that must not be set at all go into
    // absent.
    struct Case {
        const char* name;
        std::string entries;
        bool matched;
        std::map<std::string, std::string> expected;
        std::vector<std::string> absent;
    };
    // Each case puts this into its first entry, because LoadEdition goes on to read the gameplay
    // file named by the edition.
    const std::string gameplay = Param("gameplay", "data/share/main/other gp.xml");
    // The edition asked for is B. In the first case entry one gives ad=a and store=s, entry two
    // changes store to b and matches, and entry three is not reached, so ad stays a and "late" is
    // absent. When nothing matches, the entries are all applied and the last type, C, remains.
    const Case cases[] = {
        {"defaults, match, after",
         "<edition>" + gameplay + Param("ad", "a") + Param("store", "s") + "</edition>" +
             Entry({{"type", "B"}, {"store", "b"}}) + Entry({{"type", "C"}, {"ad", "c"}, {"late", "1"}}),
         true,
         {{"ad", "a"}, {"store", "b"}, {"type", "B"}},
         {"late"}},
        {"the first matches",
         "<edition>" + Param("type", "B") + gameplay + Param("free", "0") + "</edition>" +
             Entry({{"type", "C"}, {"free", "1"}}),
         true,
         {{"free", "0"}},
         {}},
        {"none matches", "<edition>" + gameplay + Param("type", "A") + "</edition>" + Entry({{"type", "C"}}), false,
         {{"type", "C"}},
         {}},
        {"true stored as 1", "<edition>" + gameplay + Param("type", "B") + Param("heart", "true") + "</edition>", true,
         {{"heart", "1"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourcesFolder res;
        res.Write(kEditions, "<editions>" + c.entries + "</editions>");
        res.Write("data/share/main/other/gp.xml", "<gp>" + Param("speed", "3") + "</gp>");
        // A new config for each case, since settings left by the case before would hide a key that
        // was not read.
        gcConfig config;
        MountMain(config);
        config.gameSettings.Set("edition", "B");
        EXPECT_EQ(config.LoadEdition(), c.matched);
        for (const auto& [key, value] : c.expected) EXPECT_EQ(config.editionSettings.GetString(key), value) << key;
        for (const std::string& key : c.absent) EXPECT_FALSE(config.editionSettings.Has(key)) << key;
        // The gameplay settings are read whether or not an entry matched.
        EXPECT_EQ(config.gameplaySettings.GetInt("speed"), 3);
    }
}

// The case of the letter does not matter ("ios" and "iOS" are both used in these tests), and an
// empty platform counts as code 0. Codes 2 and 3 are the touch platforms.
TEST_F(ConfigTest, PlatformCodeComesFromThePlatformsFirstLetter) {
    const std::pair<const char*, int> cases[] = {{"PC", 0}, {"OSX", 1}, {"ios", 2}, {"Android", 3}, {"", 0}};
    for (const auto& [name, code] : cases) {
        config_.editionSettings.Set("platform", name);
        EXPECT_EQ(config_.PlatformCode(), code) << name;
        EXPECT_EQ(config_.IsTouchPlatform(), code >= 2) << name;
    }
}

// ---------------------------------------------------------------------------------------
// Whole load

TEST_F(ConfigTest, LoadReadsSettingsEditionLanguageAndMakesTheGame) {
    ResourcesFolder res;
    WriteGameResources(res);
    fs::create_directories(SaveFolder());
    // Both values differ from the ones in the resources' game.xml, which has fullscreen off and
    // the language "en", so the checks below show which file each came from.
    std::ofstream(SaveFolder() + "game.xml") << "<game>" << Param("fullscreen", "1") << Param("lang", "ru") << "</game>";
    // The program's own one: the game saves through it.
    gcConfig& config = gcConfig::Instance();
    ASSERT_TRUE(config.Load());
    EXPECT_EQ(config.gameSettings.GetString("lang"), "en");  // only fullscreen comes from the user file
    EXPECT_TRUE(config.gameSettings.GetBool("fullscreen"));
    // Only the default entry sets the platform, so this shows that its values survive the match
    // with "desktop".
    EXPECT_EQ(config.editionSettings.GetString("platform"), "PC");
    EXPECT_EQ(config.gameplaySettings.GetString("ambient"), "a.xml");
    ASSERT_NE(config.GetContext(), nullptr);
    EXPECT_NE(config.GetContext()->game, nullptr);
    // The address is compared: the trophies must post to the bus of this very context, the same
    // one the game listens on.
    EXPECT_EQ(config.GetContext()->trophies.bus, &config.GetContext()->bus);
    EXPECT_TRUE(config.GetContext()->bus.IsListening(config.GetContext()->game));
    EXPECT_NE(config.earTile, nullptr);
    EXPECT_NE(config.earLine, nullptr);
    config.Shutdown();
    // What Load made is gone; an empty context stands in, as before the first Load.
    ASSERT_NE(config.GetContext(), nullptr);
    EXPECT_EQ(config.GetContext()->game, nullptr);
    EXPECT_TRUE(config.GetContext()->windows.windows.empty());
    EXPECT_TRUE(config.GetContext()->strings.entries.empty());
    EXPECT_EQ(config.earTile, nullptr);
    // A second release has nothing left to release: the empty context stays.
    gcContext* empty = config.GetContext();
    config.Shutdown();
    EXPECT_EQ(config.GetContext(), empty);
    // The game saved on its way out.
    EXPECT_NE(ReadFile(SaveFolder() + "game.xml").find("key=\"lang\" value=\"en\""), std::string::npos);
}

TEST_F(ConfigTest, OnlyALanguageTheGameHasReplacesTheSettingsOne) {
    // Asked from the system, so the test holds on a machine with another locale. If it is "en",
    // the cases still pass, because the folder data/en is there anyway.
    const std::string system = KAV::GetSystemLocale();
    struct Case {
        const char* platform;
        bool systemFolder;
        std::string lang;
    };
    const Case cases[] = {
        {"PC", true, "en"},       // the desktop edition keeps its language
        {"iOS", false, "en"},     // no folder for the system's language
        {"iOS", true, system},
        {"Android", true, system},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.platform << (c.systemFolder ? " with" : " without") << " a folder");
        ResourcesFolder res;
        WriteGameResources(res);
        // Replaces the editions file with a single entry, so the platform under test is the only
        // one given.
        res.Write(kEditions, "<editions>" + Entry({{"type", "desktop"}, {"platform", c.platform},
                                                    {"gameplay", "data/share/main/other gameplay.xml"}}) +
                                 "</editions>");
        // The English table is copied, because a load in the system's language needs a strings
        // file in that folder and would otherwise end in the fatal report.
        if (c.systemFolder) res.Write("data/" + system + "/strings.xml", ReadFile(res.Path() + "data/en/strings.xml"));
        gcConfig& config = gcConfig::Instance();
        ASSERT_TRUE(config.Load());
        EXPECT_EQ(config.gameSettings.GetString("lang"), c.lang);
        EXPECT_EQ(config.GetContext()->localization.currentLanguage, c.lang);
        // The shared instance is used again by the next case, so it has to be emptied before
        // another Load.
        config.Shutdown();
    }
}

TEST_F(ConfigTest, AMissingDataFileIsTheFatalReportNamingIt) {
    // The reported name is not always the path: a missing gameplay file is reported by the setting
    // that names it, and a missing strings file without its folder.
    const std::pair<const char*, const char*> cases[] = {
        {"game.xml", "game.xml"},
        {kEditions, "data/share/main/other editions.xml"},
        {"data/share/main/other/gameplay.xml", "edition.gameplay"},
        {"data/en/strings.xml", "strings.xml"},
    };
    for (const auto& [file, reported] : cases) {
        SCOPED_TRACE(file);
        ResourcesFolder res;
        WriteGameResources(res);
        // One file is removed from an otherwise whole set, so the load gets as far as that file
        // and nothing else can be the cause of the report.
        fs::remove(res.Path() + file);
        gcConfig config;
        try {
            config.Load();
            // Reached only when Load returns, since the handler throws out of it.
            ADD_FAILURE() << "no fatal report";
        } catch (const FatalLoad& e) {
            EXPECT_STREQ(e.what(), reported);
        }
    }
}

// These two are ordinary refusals: Load returns false and explains itself on stderr. A fatal
// report here would throw FatalLoad and fail the test.
TEST_F(ConfigTest, WithoutTheSideBarsOrAMatchingEditionLoadSaysSoAndStops) {
    const char* const cases[] = {"no data.xml", "no edition"};
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        ResourcesFolder res;
        // No entry has the type "arcade", so the cascade runs to its end without a match; the
        // message must quote that name.
        WriteGameResources(res, std::string(name) == "no edition" ? "arcade" : "desktop");
        if (std::string(name) == "no data.xml") fs::remove(res.Path() + "data/data.xml");
        gcConfig config;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(config.Load());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string(name) == "no edition" ? "\"arcade\"" : "data.xml"), std::string::npos)
            << said;
        // The context exists even after a refused load, but no game was made in it.
        EXPECT_EQ(config.GetContext()->game, nullptr);
    }
}

// ---------------------------------------------------------------------------------------
// Save folder

TEST_F(ConfigTest, SaveFolderFollowsTheUsersDataFolderAndRefusesOddNames) {
    // With HOME unset, the save folder is expected below the home of the user's account record, so
    // the test looks up the same record.
    const passwd* account = getpwuid(getuid());
    const std::string accountHome = account ? account->pw_dir : "/tmp";
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string company;
        std::string expected;
    };
    // The trailing slash of "/srv/data/" must not be doubled. A relative XDG_DATA_HOME is passed
    // over in favour of HOME. A company that is empty, is ".." or holds a slash gives no folder at
    // all, as it could lead out of the data folder.
    const Case cases[] = {
        {"absolute XDG_DATA_HOME", "/srv/data/", "/home/x", "Kavro", "/srv/data/Kavro/Nonogram/"},
        {"relative XDG_DATA_HOME", "rel/data", "/home/x", "Kavro", "/home/x/.local/share/Kavro/Nonogram/"},
        {"no XDG_DATA_HOME", std::nullopt, "/home/x", "Kavro", "/home/x/.local/share/Kavro/Nonogram/"},
        {"neither", std::nullopt, std::nullopt, "Kavro", accountHome + "/.local/share/Kavro/Nonogram/"},
        {"company ../x", "/srv", "/home/x", "../x", ""},
        {"company empty", "/srv", "/home/x", "", ""},
        {"company a/b", "/srv", "/home/x", "a/b", ""},
        {"company ..", "/srv", "/home/x", "..", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Covers the value set by the fixture for one round only; both variables are put back
        // before the next case.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        // Made anew for each case, so that the count of messages starts from nothing.
        gcConfig config;
        config.gameSettings.Set("company", c.company);
        config.gameSettings.Set("product", "Nonogram");
        testing::internal::CaptureStderr();
        EXPECT_EQ(config.GetSaveFolder(), c.expected);
        // The second call is there for the message: the refusal must not be printed again.
        config.GetSaveFolder();
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.expected.empty()) {
            // Said once, naming the key; and nothing is written anywhere.
            EXPECT_EQ(said.find("\"company\""), said.rfind("\"company\"")) << said;
            EXPECT_NE(said.find("\"company\""), std::string::npos) << said;
            testing::internal::CaptureStderr();
            // With no save folder, a save must come back with a reason.
            EXPECT_FALSE(config.SaveGameXml().empty());
            testing::internal::GetCapturedStderr();
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

// ---------------------------------------------------------------------------------------
// User settings

TEST_F(ConfigTest, SavedSettingsAreMapOneInKeyOrderWithTabs) {
    // The keys are set out of order on purpose. In the file they stand sorted: company, edition,
    // fullscreen, lang, product, windowed.
    NameTheSaveFolder();
    config_.gameSettings.Set("lang", "en");
    config_.gameSettings.Set("edition", "desktop");
    config_.gameSettings.Set("fullscreen", true);
    config_.gameSettings.Set("windowed", false);
    EXPECT_EQ(config_.SaveGameXml(), "");
    // Compared byte for byte, so a change of indentation, line ends or key order in the writer
    // needs a new fixture.
    EXPECT_EQ(ReadFile(SaveFolder() + "game.xml"), ReadFile(std::string(KAVRO_SOURCE_DIR) +
                                                            "/tests/game/app/fixtures/game_saved.xml"));
    // The temporary file beside the settings must be gone once the save has succeeded.
    EXPECT_FALSE(fs::exists(SaveFolder() + "game.xml.tmp"));
}

TEST_F(ConfigTest, AReloadTakesOnlyFullscreenAndABadValueReadsOff) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no file at all
        bool existed;
        bool fullscreen;
    };
    // The setting starts as on. A file that lacks fullscreen, or holds "yes", turns it off, while
    // no file at all leaves it on and makes the load return false. The other keys in these files
    // must have no effect.
    const Case cases[] = {
        {"on", "<game>" + Param("fullscreen", "1") + Param("lang", "ru") + Param("edition", "x") + "</game>", true,
         true},
        {"true", "<game>" + Param("fullscreen", "true") + "</game>", true, true},
        {"off", "<game>" + Param("fullscreen", "0") + "</game>", true, false},
        {"no bool", "<game>" + Param("fullscreen", "yes") + "</game>", true, false},
        {"without it", "<game>" + Param("lang", "ru") + "</game>", true, false},
        {"no file", std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameTheSaveFolder();
        config_.gameSettings.Set("lang", "en");
        config_.gameSettings.Set("edition", "desktop");
        config_.gameSettings.Set("fullscreen", true);
        // Removes what the case before wrote, without which "no file" would still find one.
        fs::remove_all(SaveFolder());
        if (c.file) {
            fs::create_directories(SaveFolder());
            std::ofstream(SaveFolder() + "game.xml") << *c.file;
        }
        EXPECT_EQ(config_.LoadUserGameXml(), c.existed);
        EXPECT_EQ(config_.gameSettings.GetBool("fullscreen"), c.fullscreen);
        EXPECT_EQ(config_.gameSettings.GetString("lang"), "en");
        EXPECT_EQ(config_.gameSettings.GetString("edition"), "desktop");
    }
}

TEST_F(ConfigTest, ADamagedSettingsFileIsKeptAsideAndAFreshOneSaved) {
    struct Case {
        const char* name;
        std::string bytes;
        bool folder;
    };
    // Cut in half, this text loses its closing tag and no longer parses.
    const std::string whole = "<game>" + Param("fullscreen", "1") + Param("lang", "en") + "</game>";
    const Case cases[] = {
        {"zero bytes", "", false},
        {"half cut", whole.substr(0, whole.size() / 2), false},
        {"garbage", std::string("\x01\xff\xfe garbage <<<", 15), false},
        {"another root", "<players/>", false},
        {"a folder", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        ScopedEnv xdg("XDG_DATA_HOME", data.Path());
        gcConfig config;
        config.gameSettings.Set("company", "Kavro");
        config.gameSettings.Set("product", "Nonogram");
        // On beforehand, so that reading off after the load proves the damaged file changed it.
        config.gameSettings.Set("fullscreen", true);
        if (c.folder) {
            // Makes game.xml itself a folder with a file in it, to show that the contents are
            // moved along with it.
            data.Write("Kavro/Nonogram/game.xml/inside", "kept");
        } else {
            data.Write("Kavro/Nonogram/game.xml", c.bytes);
        }
        // Taken before the load, as the record of what must be found again under the new name.
        std::map<std::string, std::string> before = data.Snapshot();
        testing::internal::CaptureStderr();
        // True means that something of that name was there, not that it could be read.
        EXPECT_TRUE(config.LoadUserGameXml());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("game.xml.broken-"), std::string::npos) << said;
        EXPECT_FALSE(config.gameSettings.GetBool("fullscreen"));
        // Moved whole: the same entries under the kept-aside name.
        std::map<std::string, std::string> after = data.Snapshot();
        // The end of the kept-aside name is not known beforehand, so each moved path is mapped
        // back to the old one: "game.xml.broken-N/inside" becomes "game.xml/inside". The result
        // can then be compared with the first snapshot.
        std::map<std::string, std::string> moved;
        for (const auto& [path, bytes] : after) {
            const size_t at = path.find("game.xml.broken-");
            if (at == std::string::npos) continue;
            const size_t end = path.find('/', at);
            moved["Kavro/Nonogram/game.xml" + (end == std::string::npos ? "" : path.substr(end))] = bytes;
        }
        // The snapshot lists folders as well. These two stay where they are and are not in the
        // moved map, so they are dropped before comparing.
        before.erase("Kavro");
        before.erase("Kavro/Nonogram");
        EXPECT_EQ(moved, before);
        // The damaged file is out of the way, so the save is free to write a new one under the
        // usual name.
        EXPECT_EQ(config.SaveGameXml(), "");
        EXPECT_NE(data.Read("Kavro/Nonogram/game.xml").find("key=\"fullscreen\" value=\"0\""), std::string::npos);
    }
}

TEST_F(ConfigTest, ASettingsFileThatCannotBeOpenedStaysAndIsNotSavedOver) {
    TempFolder data;
    ScopedEnv xdg("XDG_DATA_HOME", data.Path());
    // A link to itself: there is something of that name, and nothing can open it.
    fs::create_directories(data.Path() + "Kavro/Nonogram");
    // The target is relative and so resolves next to the link, back to the link itself; opening it
    // fails however often it is followed.
    fs::create_symlink("game.xml", data.Path() + "Kavro/Nonogram/game.xml");
    gcConfig config;
    config.gameSettings.Set("company", "Kavro");
    config.gameSettings.Set("product", "Nonogram");
    config.gameSettings.Set("fullscreen", true);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(config.LoadUserGameXml());
    EXPECT_FALSE(config.gameSettings.GetBool("fullscreen"));
    // Unlike a damaged file, which is moved aside, this one is left in place, so the save has to
    // refuse instead of replacing it.
    const std::string reason = config.SaveGameXml();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(reason.find("not overwritten"), std::string::npos) << reason;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;  // the read, then the refused save
    EXPECT_TRUE(fs::is_symlink(data.Path() + "Kavro/Nonogram/game.xml"));
    EXPECT_EQ(fs::read_symlink(data.Path() + "Kavro/Nonogram/game.xml"), "game.xml");
    // The link is the only entry: no kept-aside copy and no temporary file may be left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(data.Path() + "Kavro/Nonogram"), fs::directory_iterator()), 1);
}

TEST_F(ConfigTest, ASaveThatCannotBeMadeGivesTheReasonAndLeavesTheOldFile) {
    const char* const cases[] = {"a folder named game.xml.tmp", "save folder under a regular file"};
    // Made into a string, so that the comparison below is of the text and not of two pointers.
    for (const std::string name : cases) {
        SCOPED_TRACE(name);
        TempFolder data;
        ScopedEnv xdg("XDG_DATA_HOME", data.Path());
        gcConfig config;
        config.gameSettings.Set("company", "Kavro");
        config.gameSettings.Set("product", "Nonogram");
        // Each case blocks a different step. A folder that is not empty holds the temporary file's
        // name, so that file cannot be written; a regular file called Kavro stops the save folder
        // from being created.
        if (name == "a folder named game.xml.tmp") {
            data.Write("Kavro/Nonogram/game.xml", "<game/>");
            data.Write("Kavro/Nonogram/game.xml.tmp/x", "");
        } else {
            data.Write("Kavro", "a file");
        }
        const auto before = data.Snapshot();
        testing::internal::CaptureStderr();
        const std::string reason = config.SaveGameXml();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(reason.empty());
        // The reason returned to the caller is also printed, on exactly one line.
        EXPECT_NE(said.find(reason), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // Equal snapshots mean that the old settings are untouched and no half-written file
        // remains.
        EXPECT_EQ(data.Snapshot(), before);
    }
}

// ---------------------------------------------------------------------------------------
// Data folders

TEST_F(ConfigTest, DataFoldersAreListedDeepestFirstFilesBeforeFolders) {
    ResourcesFolder res;
    res.Write("data/share/B.txt", "b");
    res.Write("data/share/alpha/x.xml", "<x/>");
    res.Write("data/share/alpha/deep/y.xml", "<y/>");
    res.Write("data/share/Zeta/z.xml", "<z/>");
    {
        // In a block of its own, so the loose file is gone once it is packed. The command changes
        // into the folder first, which stores the entry as plain "inner.xml" without a path.
        TempFolder packed;
        packed.Write("inner.xml", "<inner/>");
        const std::string command =
            "cd '" + packed.Path() + "' && zip -q '" + res.Path() + "data/share/a.zip' inner.xml";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    gcConfig config;
    KAV::gRepository->LoadMain();
    config.MountDataFolders();
    // For each folder, the subfolders are gone through first, then its files are listed, then the
    // subfolders' own names. So alpha gives deep/y.xml, x.xml and deep; Zeta gives z.xml; then
    // come the files and folders of share itself. Names sort without regard to case: a.zip before
    // B.txt and alpha before Zeta.
    const std::vector<std::string> expected = {
        "data/share/alpha/deep/y.xml", "data/share/alpha/x.xml", "data/share/alpha/deep", "data/share/Zeta/z.xml",
        "data/share/a.zip", "data/share/B.txt", "data/share/alpha", "data/share/Zeta"};
    EXPECT_EQ(config.dataFolders, expected);
    // The zip answers by entry name, the folders by theirs.
    EXPECT_NE(KAV::gRepository->Find("data/share/a.zip inner.xml"), nullptr);
    EXPECT_NE(KAV::gRepository->Find("data/share/alpha/deep y.xml"), nullptr);
    EXPECT_NE(KAV::gRepository->FindGroup("data/share/Zeta"), nullptr);
    config.UnmountDataFolders();
    // Unmounting must drop the folders, loose files and zip alike, or a later load would find
    // stale groups.
    for (const std::string& name : expected) EXPECT_EQ(KAV::gRepository->FindGroup(name), nullptr) << name;
}

// ---------------------------------------------------------------------------------------
// Fullscreen and side bars

TEST_F(ConfigTest, DesktopShapeSetsTheFlagsAndTheBarSizes) {
    struct Case {
        int w, h;
        bool fullscreenBefore;
        bool fullscreen, wide, tall;
        float tileW, tileH, lineW;
    };
    // A 4:3 desktop such as 1024 x 768 counts as wide, with a tile of width 0; 1280 x 1024, a
    // ratio of 1.25, is tall. The 800 x 600 case starts with fullscreen off and must come out with
    // it on. A lineW of -1 means the line is not checked.
    const Case cases[] = {
        {1024, 768, true, true, true, false, 0.0f, 768.0f, -1.0f},
        {1920, 1080, true, true, true, false, 510.0f, 768.0f, -1.0f},
        {1280, 1024, true, true, false, true, 1024.0f, 128.0f, 1280.0f},
        {800, 600, false, true, true, false, 0.0f, 768.0f, -1.0f},
    };
    // The desktop size is global, so it is put back at the end. The loop uses only EXPECT checks,
    // which carry on after a failure and so let the restore run.
    const int savedW = KAV::gDesktopWidth, savedH = KAV::gDesktopHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        KAV::gDesktopWidth = c.w;
        KAV::gDesktopHeight = c.h;
        gcConfig config;
        // No Load runs here, so the test supplies the two sprites that UpdateDisplayMode sizes.
        config.earTile = new KAV::G_SPRITE();
        config.earLine = new KAV::G_SPRITE();
        config.gameSettings.Set("fullscreen", c.fullscreenBefore);
        config.ApplyFullscreen();
        EXPECT_EQ(config.gameSettings.GetBool("fullscreen"), c.fullscreen);
        EXPECT_EQ(config.wide, c.wide);
        EXPECT_EQ(config.tall, c.tall);
        // Called after ApplyFullscreen, as the bars are sized for the fullscreen setting and shape
        // just worked out.
        config.UpdateDisplayMode();
        EXPECT_FLOAT_EQ(config.earTile->width, c.tileW);
        EXPECT_FLOAT_EQ(config.earTile->height, c.tileH);
        if (c.lineW >= 0.0f) {
            EXPECT_FLOAT_EQ(config.earLine->width, c.lineW);
        }
    }
    KAV::gDesktopWidth = savedW;
    KAV::gDesktopHeight = savedH;
}

TEST_F(ConfigTest, WindowedOnADesktopPlatformDrawsNoBars) {
    const int savedW = KAV::gDesktopWidth, savedH = KAV::gDesktopHeight;
    KAV::gDesktopWidth = 1920;
    KAV::gDesktopHeight = 1080;
    config_.earTile = new KAV::G_SPRITE();
    config_.earLine = new KAV::G_SPRITE();
    // The desktop is the 1920 x 1080 one that gives a tile of 510 in the test above, so only the
    // windowed setting can keep the bars from being sized.
    config_.gameSettings.Set("fullscreen", false);
    config_.ApplyFullscreen();
    config_.UpdateDisplayMode();
    EXPECT_FLOAT_EQ(config_.earTile->width, -1.0f);  // never sized
    // A touch platform has its bars windowed too.
    config_.editionSettings.Set("platform", "iOS");
    // Fullscreen is not set again; the platform alone changes, and the tile gets the same 510 as
    // in the fullscreen case.
    config_.UpdateDisplayMode();
    EXPECT_FLOAT_EQ(config_.earTile->width, 510.0f);
    KAV::gDesktopWidth = savedW;
    KAV::gDesktopHeight = savedH;
}

}  // namespace
