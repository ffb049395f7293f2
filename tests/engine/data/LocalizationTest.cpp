// The language folders: which one is mounted, the fallbacks, and the references the
// strings document holds, over a temporary resources folder.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Localization.h"
#include "engine/data/StringTable.h"
#include "engine/resources/Resource.h"
#include "tests/engine/data/StringsSheet.h"
#include "tests/engine/resources/ResourceFixture.h"

namespace KAV::test {
namespace {

// A strings file whose one row names the language it belongs to.
std::string StringsFor(const std::string& language) { return Sheet(Row("lang", language)); }

class LocalizationTest : public ResourceFixture {
public:
    void AddLanguage(const std::string& name) { Write("data/" + name + "/strings.xml", StringsFor(name)); }

    // A language shipped as one zip archive named like the folder would be.
    void AddZippedLanguage(const std::string& name) {
        // Packed from a folder outside data, so that no folder already has the archive's name: mv
        // would then put the archive inside that folder instead of renaming it.
        Write("src-" + name + "/strings.xml", StringsFor(name));
        // zip adds ".zip" to a name without an extension, hence the rename to the bare language
        // name. zip makes no folders, so data must exist before this runs.
        ASSERT_EQ(Shell("cd src-" + name + " && zip -q ../data/" + name + " strings.xml && mv ../data/" + name +
                        ".zip ../data/" + name),
                  0);
    }

    // Which language's file a document is: the text of its "lang" row.
    static std::string LanguageOf(const pugi::xml_document* document) {
        // A null document gets a text of its own, so "nothing loaded" can be compared like any
        // language.
        if (document == nullptr) return "(null)";
        KCStringTable table;
        table.LoadWorkbook(document);
        return table.Find("lang");
    }

    // Record names are the group, a blank and the file: "en" gives "data/en strings.xml". The
    // record belongs to the repository and may go when its group is unloaded, so it should not be
    // kept past that point.
    KCResource* StringsRecord(const std::string& language) const {
        return repo_->Find("data/" + language + " strings.xml");
    }
};

// The requested language is tried first, then the current one, then the default, and the first
// that can be mounted wins. With only "de" on disk, a request for "fr" passes "fr" and "en" and
// ends at "de". A name that leads out of the data folder, or holds a ".." piece at all, is passed
// over like a missing one.
TEST_F(LocalizationTest, FallsBackFromTheRequestedToTheCurrentToTheDefaultLanguage) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;
        std::string current, fallback, requested;
        std::string loaded;  // "" none
    } cases[] = {
        {"requested exists", {"en", "fr", "de"}, "en", "de", "fr", "fr"},
        {"empty name is the current", {"en", "de"}, "en", "de", "", "en"},
        {"requested missing", {"en", "de"}, "en", "de", "fr", "en"},
        {"requested and current missing", {"de"}, "en", "de", "fr", "de"},
        {"only the current given", {"en"}, "en", "", "", "en"},
        {"none exists", {"it"}, "en", "de", "fr", ""},
        {"nothing set", {"en"}, "", "", "", ""},
        {"case counts", {"en"}, "EN", "", "", ""},
        {"leads out through ..", {"en"}, "en", "", "../x", "en"},
        {"leads out of the resources folder", {"en"}, "en", "", "../../outside", "en"},
        {"absolute", {"en"}, "en", "", "/tmp", "en"},
        {"inner .. piece", {"en", "fr"}, "en", "", "fr/../fr", "en"},
        {"an empty folder is no language", {"en", "empty"}, "en", "", "empty", "en"},
        {"a file that is no archive is no language", {"en", "notes.txt"}, "en", "", "notes.txt", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty resources folder, or the languages of the last case would count
        // as present. gtest itself calls SetUp before the test and TearDown after it, so calling
        // the two in this order keeps them paired.
        TearDown();
        SetUp();
        for (const std::string& folder : c.folders) {
            // "empty" and "notes.txt" are markers in the folder list and not languages: one makes
            // a folder without files, the other a file that is no archive.
            if (folder == "empty")
                std::filesystem::create_directories(res_ + "data/empty");
            else if (folder == "notes.txt")
                Write("data/notes.txt", "plain text");
            else
                AddLanguage(folder);
        }
        // Outside the resources folder: reachable only by leading out of it.
        std::filesystem::create_directories(root_ + "/outside");
        Write("../outside/strings.xml", StringsFor("outside"));
        Write("data/x/strings.xml", StringsFor("x"));  // data/../x would be inside, still refused

        // Lives for one round only. Its destructor unloads the language before the next round
        // takes the folder away.
        KCLocalization localization;
        localization.currentLanguage = c.current;
        localization.defaultLanguage = c.fallback;
        pugi::xml_document* document = localization.SetLanguage(c.requested);
        EXPECT_EQ(localization.loadedLanguage, c.loaded);
        EXPECT_EQ(LanguageOf(document), c.loaded.empty() ? "(null)" : c.loaded);
        if (c.loaded.empty()) {
            // Candidates that failed must not leave a group mounted.
            EXPECT_TRUE(repo_->groups.empty());
            EXPECT_EQ(localization.stringsDocument, nullptr);
        } else {
            ASSERT_EQ(repo_->groups.size(), 1u);
            EXPECT_EQ(repo_->groups[0]->name, "data/" + c.loaded);
            // The single reference is the localization's own. LanguageOf reads the document
            // without taking one.
            EXPECT_EQ(StringsRecord(c.loaded)->refCount, 1);
        }
    }
}

TEST_F(LocalizationTest, ALanguageShippedAsAZipArchiveLoads) {
    AddLanguage("en");
    AddZippedLanguage("ru");
    // Makes sure that the language is a file here, so the load below really goes through the
    // archive.
    ASSERT_TRUE(std::filesystem::is_regular_file(res_ + "data/ru"));
    KCLocalization localization;
    localization.currentLanguage = localization.defaultLanguage = "en";
    EXPECT_EQ(LanguageOf(localization.SetLanguage("ru")), "ru");
    EXPECT_EQ(localization.loadedLanguage, "ru");
    EXPECT_EQ(StringsRecord("ru")->refCount, 1);
    EXPECT_EQ(LanguageOf(localization.SetLanguage("en")), "en");
    // Leaving a zipped language drops its group just as for a folder.
    EXPECT_EQ(repo_->FindGroup("data/ru"), nullptr);
}

TEST_F(LocalizationTest, WithoutALanguageFolderTheWholeRepositoryIsSearched) {
    KCLocalization localization;
    localization.currentLanguage = "en";
    EXPECT_EQ(localization.SetLanguage(""), nullptr);  // the caller then stops naming "strings.xml"
    EXPECT_TRUE(repo_->groups.empty());

    Write("strings.xml", StringsFor("main"));
    ASSERT_EQ(repo_->LoadMain(), 1);
    // With no language folder to mount, the file is found by its bare name in the main repository.
    EXPECT_EQ(LanguageOf(localization.SetLanguage("")), "main");
    KCResource* record = repo_->Find("strings.xml");
    EXPECT_EQ(record->refCount, 1);
    // Held without a language folder, it is given back all the same.
    localization.Unload();
    // The reference is returned and the content released, but the record itself stays, since the
    // main repository is not unloaded.
    EXPECT_EQ(record->refCount, 0);
    EXPECT_EQ(record->loaded, 0);
    EXPECT_EQ(localization.stringsDocument, nullptr);
}

TEST_F(LocalizationTest, TheLoadedLanguageAskedAgainIsNotReloaded) {
    AddLanguage("en");
    KCLocalization localization;
    localization.currentLanguage = localization.defaultLanguage = "en";
    pugi::xml_document* first = localization.SetLanguage("");
    ASSERT_NE(first, nullptr);
    KCRepositoryGroup* group = repo_->FindGroup("data/en");
    ASSERT_NE(group, nullptr);
    // A reload would list this file and add its record.
    Write("data/en/extra.xml", "<extra/>");
    // The empty name stands for the current language, which is the one already loaded, so both
    // rounds ask for the same thing.
    for (const char* name : {"", "en"}) {
        EXPECT_EQ(localization.SetLanguage(name), first) << name;
        // Asking again must not add a reference, because Unload gives back only one and the
        // document would then never be released.
        EXPECT_EQ(StringsRecord("en")->refCount, 1) << name;
        EXPECT_EQ(repo_->FindGroup("data/en"), group) << name;
        EXPECT_EQ(repo_->Find("data/en extra.xml"), nullptr) << name;
    }
}

TEST_F(LocalizationTest, SwitchingGivesBackTheOldDocumentAndUnloadsItsGroup) {
    AddLanguage("en");
    AddLanguage("ru");
    KCLocalization localization;
    localization.currentLanguage = localization.defaultLanguage = "en";
    ASSERT_EQ(LanguageOf(localization.SetLanguage("")), "en");
    EXPECT_EQ(LanguageOf(localization.SetLanguage("ru")), "ru");
    EXPECT_EQ(localization.loadedLanguage, "ru");
    // Collected and gone: nothing held it any more.
    EXPECT_EQ(repo_->FindGroup("data/en"), nullptr);
    ASSERT_EQ(repo_->groups.size(), 1u);
    EXPECT_EQ(StringsRecord("ru")->refCount, 1);

    // Someone else still holding the old document keeps it alive until they let go.
    KCResource* ru = StringsRecord("ru");
    // Plays another holder, so the reference that the switch gives back is not the last one.
    ++ru->refCount;
    EXPECT_EQ(LanguageOf(localization.SetLanguage("en")), "en");
    ASSERT_NE(repo_->FindGroup("data/ru"), nullptr);
    // Only the test's reference is left. It kept the document loaded and the group mounted through
    // the switch.
    EXPECT_EQ(ru->refCount, 1);
    EXPECT_EQ(ru->loaded, 1);
    --ru->refCount;
    // With the count at zero this collection takes the group and its records, so ru must not be
    // used after it.
    CollectUnusedResources();
    EXPECT_EQ(repo_->FindGroup("data/ru"), nullptr);
}

TEST_F(LocalizationTest, UnloadIsHarmlessWhenNothingIsLoadedAndGivesBackOnce) {
    AddLanguage("en");
    KCLocalization localization;
    localization.Unload();  // before any load
    localization.currentLanguage = "en";
    ASSERT_NE(localization.SetLanguage(""), nullptr);
    KCResource* record = StringsRecord("en");
    ++record->refCount;  // another holder, so the record outlives the unload
    localization.Unload();
    // Two references before, one after: Unload gave back its own and left the other holder's
    // alone.
    EXPECT_EQ(record->refCount, 1);
    EXPECT_EQ(localization.loadedLanguage, "");
    EXPECT_EQ(localization.stringsDocument, nullptr);
    // A second Unload must do nothing. If it lowered the count again, it would take a reference
    // that belongs to someone else.
    localization.Unload();
    EXPECT_EQ(record->refCount, 1);
    --record->refCount;
    CollectUnusedResources();
    EXPECT_TRUE(repo_->groups.empty());
}

TEST_F(LocalizationTest, AStringsFileThatDoesNotParseGivesNullAndKeepsNoReference) {
    Write("data/en/strings.xml", "<Workbook><Worksheet>");
    KCLocalization localization;
    localization.currentLanguage = "en";
    EXPECT_EQ(localization.SetLanguage(""), nullptr);
    // The folder was found and mounted, so its language counts as loaded even though the file gave
    // no document.
    EXPECT_EQ(localization.loadedLanguage, "en");
    // The reference taken for the load is returned at once, which leaves Unload only the group to
    // drop.
    EXPECT_EQ(StringsRecord("en")->refCount, 0);
    localization.Unload();
    EXPECT_TRUE(repo_->groups.empty());
}

TEST_F(LocalizationTest, TheGroupUnloadedIsTheOneMounted) {
    AddLanguage("en");
    KCLocalization localization;
    localization.currentLanguage = "en";
    ASSERT_NE(localization.SetLanguage(""), nullptr);
    // Unload must use the group name from the time of mounting, "data/en". A name built again from
    // the new base path would be "elsewhere/en", which matches no group, and the language would
    // stay mounted.
    localization.basePath = "elsewhere/";  // the configuration sets it anew before it loads again
    localization.Unload();
    EXPECT_TRUE(repo_->groups.empty());
}

TEST_F(LocalizationTest, TheDestructorUnloads) {
    AddLanguage("en");
    {
        auto localization = std::make_unique<KCLocalization>();
        localization->currentLanguage = "en";
        ASSERT_NE(localization->SetLanguage(""), nullptr);
        ASSERT_EQ(repo_->groups.size(), 1u);
    }
    // Nothing called Unload here: the end of the scope alone has to empty the repository.
    EXPECT_TRUE(repo_->groups.empty());
}

}  // namespace
}  // namespace KAV::test
