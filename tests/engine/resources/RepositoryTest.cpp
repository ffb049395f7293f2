// The repository: loading and unloading the main map and groups, name resolution,
// references and the collection pass.
#include <pugixml.hpp>

#include <atomic>
#include <chrono>
#include <thread>

#include "ResourceFixture.h"
#include "engine/runtime/Delegates.h"

namespace KAV::test {
namespace {

// Most tests take one path: files are written, LoadMain or LoadGroup lists them as records, Find
// picks a record and GetXml parses it into the payload. The tests then raise refCount by hand
// where a holder is needed, ReleaseXml lowers it, and CollectUnusedResources does the freeing.
// Files must exist before the load, because the load is what lists them.
class RepositoryTest : public ResourceFixture {
public:
    // A group folder "data" and a zip group "pack.zip", and files in the main folder.
    void MakeTree() {
        // The same entry names appear with different root elements, so the root name tells which
        // file a lookup reached.
        Write("data.xml", "<main/>");
        Write("data/data.xml", "<data/>");
        Write("data/only.xml", "<only/>");
        Write("src/data.xml", "<zipped/>");
        Write("src/only.xml", "<zip-only/>");
        // Zipping from within src keeps the folder out of the entry names: the group holds
        // "data.xml", not "src/data.xml".
        ASSERT_EQ(Shell("cd src && zip -q ../pack.zip data.xml only.xml"), 0);
    }

    static std::string Root(pugi::xml_document* document) {
        return document != nullptr ? document->first_child().name() : std::string("(null)");
    }

    // Tells a missing record, "(none)", from a record without a document, "(null)". It loads the
    // document but adds no reference, so a later collection may free it.
    std::string RootOf(const std::string& name) {
        KCResource* resource = repo_->Find(name);
        return resource != nullptr ? Root(resource->GetXml()) : std::string("(none)");
    }
};

TEST_F(RepositoryTest, LoadRepositoryDispatch) {
    // A null name cannot be loaded but counts as unloaded, while the empty name stands for the
    // main map.
    EXPECT_EQ(LoadRepository(nullptr), -1);
    EXPECT_TRUE(UnloadRepository(nullptr));
    EXPECT_EQ(LoadRepository(""), 0);  // nothing in the resources folder yet
    Write("a.xml", "<a/>");
    EXPECT_EQ(LoadRepository(""), 1);
    // A missing name, an empty folder, a file that is no zip and a zero-length file all give -1,
    // and none of them leaves a group behind.
    EXPECT_EQ(LoadRepository("missing"), -1);
    std::filesystem::create_directories(res_ + "empty");
    EXPECT_EQ(LoadRepository("empty"), -1);
    Write("notzip", "just text");
    EXPECT_EQ(LoadRepository("notzip"), -1);
    Write("empty.zip", "");
    EXPECT_EQ(LoadRepository("empty.zip"), -1);
    EXPECT_TRUE(repo_->groups.empty());
}

int gErrorCount = 0;

TEST_F(RepositoryTest, ResourceErrorSlotFires) {
    // Two events are counted here: LoadMain finding something to list, and Get having to make the
    // Resources folder.
    InstallDelegate(OnResourceError, [](intptr_t) { return ++gErrorCount; });
    gErrorCount = 0;
    EXPECT_EQ(repo_->LoadMain(), 0);  // nothing listed: not fired
    EXPECT_EQ(gErrorCount, 0);
    Write("a.xml", "<a/>");
    EXPECT_EQ(repo_->LoadMain(), 1);
    EXPECT_EQ(gErrorCount, 1);
    // A start-up directory without a resources folder.
    std::filesystem::create_directories(root_ + "/elsewhere");
    std::filesystem::current_path(root_ + "/elsewhere");
    // Without Shutdown, Get would return the existing record and never look at the new working
    // directory.
    KCFileSystem::Shutdown();
    files_ = KCFileSystem::Get();
    EXPECT_EQ(gErrorCount, 2);
    EXPECT_TRUE(std::filesystem::is_directory(root_ + "/elsewhere/Resources"));
    // The record exists now, so this call sets nothing up and the count stays at 2.
    KCFileSystem::Get();
    EXPECT_EQ(gErrorCount, 2);
    // The slot is global and would go on counting in later tests.
    SetDelegate(OnResourceError, nullptr);
}

// Set by the delegate on the starting thread and polled by the test's thread, hence atomic.
std::atomic<bool> gInsideInit{false};

// A thread that reaches the file layer while another is still setting it up waits for
// the finished record.
TEST_F(RepositoryTest, FirstUseFromTwoThreadsGivesOneFinishedRecord) {
    // Get calls this delegate in the middle of its set-up. The pause holds it there long enough
    // for the second thread to arrive.
    InstallDelegate(OnResourceError, [](intptr_t) {
        gInsideInit = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return 0;
    });
    std::filesystem::create_directories(root_ + "/fresh");
    // The folder has no Resources in it, which is what makes Get fire the delegate.
    std::filesystem::current_path(root_ + "/fresh");
    KCFileSystem::Shutdown();
    gInsideInit = false;
    KCFileSystem* first = nullptr;
    std::thread starter([&first] { first = KCFileSystem::Get(); });
    while (!gInsideInit) std::this_thread::yield();
    // Reached only once the other thread is inside the set-up, so this call has to wait; a record
    // returned early could fail the path checks below.
    KCFileSystem* second = KCFileSystem::Get();
    EXPECT_EQ(second->currentDir, second->resourcesPath);
    EXPECT_EQ(KCFileSystem::GetCurrentDir() + "/", second->resourcesPath);
    // The thread writes first without a lock, so it may be read only after the join.
    starter.join();
    EXPECT_EQ(first, second);
    SetDelegate(OnResourceError, nullptr);
    // The fixture's pointer still named the record that Shutdown dropped.
    files_ = KCFileSystem::Get();
}

// A name of one piece is looked up in the main map and then in the groups; with two pieces the
// first picks the group. "data missing.xml" therefore ends in that group, even though other maps
// are loaded.
TEST_F(RepositoryTest, FindResolvesGroupEntryNames) {
    MakeTree();
    ASSERT_EQ(repo_->LoadMain(), 1);
    ASSERT_EQ(repo_->LoadGroup("data"), 1);
    ASSERT_EQ(repo_->LoadGroup("pack.zip"), 1);

    EXPECT_EQ(RootOf("data data.xml"), "data");
    EXPECT_EQ(RootOf("pack.zip data.xml"), "zipped");
    EXPECT_EQ(RootOf("data.xml"), "main");      // main map first
    EXPECT_EQ(RootOf("only.xml"), "only");      // then the groups in load order
    EXPECT_EQ(RootOf("pack.zip only.xml"), "zip-only");
    EXPECT_EQ(repo_->Find("data missing.xml"), nullptr);  // only that group
    EXPECT_EQ(repo_->Find("nogroup data.xml"), nullptr);
    EXPECT_EQ(repo_->Find("a b c"), nullptr);
    EXPECT_EQ(repo_->Find("data data.xml x"), nullptr);
    EXPECT_EQ(repo_->Find(""), nullptr);
    EXPECT_EQ(repo_->Find("Data.xml"), nullptr);  // names are case-exact
    EXPECT_EQ(repo_->Find("data  data.xml"), nullptr);  // two blanks: three pieces
    // The blank at the end is tolerated after a group and an entry, but the next line shows that
    // it spoils a lone entry name.
    EXPECT_EQ(repo_->Find("data data.xml "), repo_->Find("data data.xml"));  // no empty last piece
    EXPECT_EQ(repo_->Find("data.xml "), nullptr);
    EXPECT_EQ(repo_->Find("data"), nullptr);  // a group is no resource
    EXPECT_NE(repo_->FindGroup("data"), nullptr);
    EXPECT_EQ(repo_->FindGroup("Data"), nullptr);

    KCResource* record = repo_->Find("pack.zip only.xml");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->group, "pack.zip");
    EXPECT_EQ(record->name, "only.xml");
    // The payload is set because RootOf loaded this entry above. This way back from object to
    // record is what lets a caller release a document by its pointer alone.
    EXPECT_EQ(repo_->FindByObject(record->payload), record);
    // Records that are not loaded have a null payload too, so null must not match one of them.
    EXPECT_EQ(repo_->FindByObject(nullptr), nullptr);
}

// Two words whose first names no group are one entry name with a blank in it.
TEST_F(RepositoryTest, EntryNameWithABlank) {
    Write("my file.xml", "<blank/>");
    Write("data/x y.xml", "<inner/>");
    ASSERT_EQ(repo_->LoadMain(), 1);
    ASSERT_EQ(repo_->LoadGroup("data"), 1);
    EXPECT_EQ(RootOf("my file.xml"), "blank");
    // An entry with a blank inside a group is reached only by its bare name; with the group in
    // front it becomes three pieces.
    EXPECT_EQ(RootOf("x y.xml"), "inner");
    EXPECT_EQ(repo_->Find("data x y.xml"), nullptr);  // three pieces
}

// The groups are loaded in the reverse of the order used in FindResolvesGroupEntryNames, so
// "only.xml" now comes from the zip.
TEST_F(RepositoryTest, GroupPrecedenceFollowsLoadOrder) {
    MakeTree();
    ASSERT_EQ(repo_->LoadGroup("pack.zip"), 1);
    ASSERT_EQ(repo_->LoadGroup("data"), 1);
    EXPECT_EQ(RootOf("only.xml"), "zip-only");
    // A main file named like an entry of a loaded group is not added to the main map.
    ASSERT_EQ(repo_->LoadMain(), 1);
    // LoadMain still reports success and only skips the clashing name. Loading order thus decides
    // the owner of a plain name: with the main map loaded first, "data.xml" would give "main".
    EXPECT_EQ(repo_->main.count("data.xml"), 0u);
    EXPECT_EQ(RootOf("data.xml"), "zipped");
}

// The code -110 says that the group is present and its listing unchanged. The second call adds no
// second group, so two names tried twice leave two groups.
TEST_F(RepositoryTest, LoadGroupTwiceIsAlreadyLoaded) {
    MakeTree();
    for (const char* group : {"data", "pack.zip"}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(repo_->LoadGroup(group), 1);
        EXPECT_EQ(repo_->LoadGroup(group), -110);
    }
    EXPECT_EQ(repo_->groups.size(), 2u);
}

TEST_F(RepositoryTest, GroupListedAgainWithOtherEntriesKeepsLoadedRecords) {
    MakeTree();
    ASSERT_EQ(repo_->LoadGroup("data"), 1);
    KCResource* kept = repo_->Find("data data.xml");
    ASSERT_NE(kept->GetXml(), nullptr);
    // The reference stands for a user holding the pointer, which must stay valid across the second
    // load.
    ++kept->refCount;
    Write("data/new.xml", "<new/>");
    std::filesystem::remove(res_ + "data/only.xml");
    EXPECT_EQ(repo_->LoadGroup("data"), 1);
    EXPECT_EQ(repo_->Find("data data.xml"), kept);
    EXPECT_EQ(repo_->Find("data only.xml"), nullptr);
    EXPECT_EQ(RootOf("data new.xml"), "new");
    // The merged listing now matches the folder, so a third load finds nothing to do.
    EXPECT_EQ(repo_->LoadGroup("data"), -110);
}

TEST_F(RepositoryTest, XmlLifecycleAndCollection) {
    MakeTree();
    ASSERT_EQ(repo_->LoadMain(), 1);
    KCResource* record = repo_->Find("data.xml");
    pugi::xml_document* document = record->GetXml();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(record->GetXml(), document);
    EXPECT_TRUE(record->loaded);
    EXPECT_EQ(record->kind, RK_XML);
    ++record->refCount;

    const int unreferenced = CollectUnusedResources();
    // The result counts the unreferenced records, loaded or not, which here means the whole main
    // map except the one held.
    EXPECT_EQ(unreferenced, int(repo_->main.size()) - 1);
    EXPECT_EQ(record->payload, document);  // still held

    ++record->refCount;
    // True means that this call dropped the last reference: the count goes from 2 to 1 here, and
    // to 0 on the next release.
    EXPECT_FALSE(ReleaseXml(document));  // one holder left
    EXPECT_EQ(record->refCount, 1);
    EXPECT_TRUE(ReleaseXml(document));
    EXPECT_EQ(record->refCount, 0);
    EXPECT_EQ(record->payload, document);  // freed only by the collection
    CollectUnusedResources();
    EXPECT_FALSE(record->loaded);
    EXPECT_EQ(record->payload, nullptr);
    EXPECT_EQ(Root(record->GetXml()), "main");  // can be loaded again

    // This document belongs to no record, so there is no count to lower.
    pugi::xml_document stranger;
    EXPECT_FALSE(ReleaseXml(&stranger));
    EXPECT_FALSE(ReleaseXml(nullptr));
}

// Traced for one name: two calls raise the count to 1 and then 2, the collection passes the record
// by, and two releases bring it back to 0 so that the next collection frees the document.
TEST_F(RepositoryTest, GetXmlResourceHandsOutOneReferencePerCall) {
    MakeTree();
    ASSERT_EQ(repo_->LoadMain(), 1);
    ASSERT_EQ(repo_->LoadGroup("pack.zip"), 1);
    struct Case {
        const char* name;
        const char* root;  // "(null)": no document
    } cases[] = {
        {"data.xml", "main"},         {"pack.zip only.xml", "zip-only"},
        {"only.xml", "zip-only"},     {"missing.xml", "(null)"},
        {"pack.zip missing.xml", "(null)"}, {"", "(null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document* first = GetXmlResource(c.name);
        EXPECT_EQ(Root(first), c.root);
        // The cases without a document end here, having nothing to count or release.
        if (first == nullptr) continue;
        KCResource* record = repo_->FindByObject(first);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->refCount, 1);
        EXPECT_EQ(GetXmlResource(c.name), first);  // the same document, parsed once
        EXPECT_EQ(record->refCount, 2);
        CollectUnusedResources();
        EXPECT_EQ(record->payload, first);  // held, so the collection keeps it
        EXPECT_FALSE(ReleaseXml(first));
        EXPECT_TRUE(ReleaseXml(first));
        // Each round must end with the record free: "pack.zip only.xml" and "only.xml" reach the
        // same record, and the later case expects its count to start from 0.
        CollectUnusedResources();
        EXPECT_EQ(record->payload, nullptr);
    }
}

TEST_F(RepositoryTest, GetXmlResourceOfBadOrForeignDataAddsNoReference) {
    Write("bad.xml", "<open>");
    Write("empty.xml", "");
    ASSERT_EQ(repo_->LoadMain(), 1);
    for (const char* name : {"bad.xml", "empty.xml"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetXmlResource(name), nullptr);
        // A failed call must not count, since the caller gets no document with which to give the
        // reference back.
        EXPECT_EQ(repo_->Find(name)->refCount, 0);
        EXPECT_EQ(GetXmlResource(name), nullptr);  // asked again: still nothing, no crash
        EXPECT_EQ(repo_->Find(name)->refCount, 0);
    }
    // The global is taken away to try a call without a repository, and put back because TearDown
    // deletes the repository through it.
    KCRepository* kept = gRepository;
    gRepository = nullptr;
    EXPECT_EQ(GetXmlResource("bad.xml"), nullptr);
    gRepository = kept;
}

TEST_F(RepositoryTest, UnparsableXmlGivesNull) {
    Write("bad.xml", "<open>");
    ASSERT_EQ(repo_->LoadMain(), 1);
    KCResource* record = repo_->Find("bad.xml");
    EXPECT_EQ(record->GetXml(), nullptr);
    EXPECT_FALSE(record->loaded);
    EXPECT_EQ(record->payload, nullptr);
    // A failed parse leaves the kind unset too, so the record is not tied to XML by the attempt.
    EXPECT_EQ(record->kind, RK_NONE);
}

// Unloading marks a held record with removeWhenFreed and keeps its group for it. Once the last
// reference is released, the next collection removes the record, and the emptied group goes with
// it.
TEST_F(RepositoryTest, UnloadingAGroupWaitsForItsLastReference) {
    MakeTree();
    ASSERT_EQ(repo_->LoadGroup("pack.zip"), 1);
    KCResource* record = repo_->Find("pack.zip data.xml");
    pugi::xml_document* document = record->GetXml();
    ASSERT_NE(document, nullptr);
    ++record->refCount;

    // True does not mean that the group is gone, as the next check shows.
    EXPECT_TRUE(UnloadRepository("pack.zip"));
    ASSERT_NE(repo_->FindGroup("pack.zip"), nullptr);
    EXPECT_TRUE(record->removeWhenFreed);
    CollectUnusedResources();
    ASSERT_NE(repo_->FindGroup("pack.zip"), nullptr);
    // The document must still lead to its record, or its holder could not release it.
    EXPECT_EQ(repo_->FindByObject(document), record);
    EXPECT_EQ(repo_->Find("pack.zip only.xml"), nullptr);  // unreferenced ones are gone

    EXPECT_TRUE(ReleaseXml(document));
    CollectUnusedResources();
    EXPECT_EQ(repo_->FindGroup("pack.zip"), nullptr);
    EXPECT_TRUE(repo_->groups.empty());
}

TEST_F(RepositoryTest, UnloadingAnUnusedGroupDropsItAtOnce) {
    MakeTree();
    ASSERT_EQ(repo_->LoadGroup("data"), 1);
    // No entry is referenced, so the group goes without waiting for a collection.
    EXPECT_TRUE(repo_->UnloadGroup("data"));
    EXPECT_EQ(repo_->FindGroup("data"), nullptr);
    // Unloading a group that is no longer there also counts as success.
    EXPECT_TRUE(repo_->UnloadGroup("data"));
    EXPECT_EQ(repo_->LoadGroup("data"), 1);
}

TEST_F(RepositoryTest, ReloadBeforeCollectionBringsAGroupBack) {
    MakeTree();
    ASSERT_EQ(repo_->LoadGroup("data"), 1);
    KCResource* record = repo_->Find("data data.xml");
    pugi::xml_document* document = record->GetXml();
    ++record->refCount;

    EXPECT_TRUE(repo_->UnloadGroup("data"));
    // The group was still present but marked as released, so loading it again gives 1 and not
    // -110. It takes back both the group's mark and the record's removeWhenFreed.
    EXPECT_EQ(repo_->LoadGroup("data"), 1);
    EXPECT_FALSE(repo_->FindGroup("data")->released);
    EXPECT_FALSE(record->removeWhenFreed);

    EXPECT_TRUE(ReleaseXml(document));
    CollectUnusedResources();
    // The collection has freed the document, but with the marks taken back the record and its
    // group stay and can be loaded again.
    ASSERT_NE(repo_->FindGroup("data"), nullptr);
    EXPECT_EQ(repo_->Find("data data.xml"), record);
    EXPECT_NE(repo_->Find("data only.xml"), nullptr);
    EXPECT_EQ(RootOf("data data.xml"), "data");
    EXPECT_EQ(repo_->LoadGroup("data"), -110);
}

TEST_F(RepositoryTest, ReloadBeforeCollectionBringsTheMainMapBack) {
    MakeTree();
    Write("other.xml", "<other/>");
    ASSERT_EQ(repo_->LoadMain(), 1);
    KCResource* record = repo_->Find("data.xml");
    pugi::xml_document* document = record->GetXml();
    ++record->refCount;

    EXPECT_FALSE(UnloadRepository(""));  // the loaded record waits
    // The unreferenced records, other.xml among them, left at once; only the held data.xml
    // remains. The reload lists the others again.
    EXPECT_EQ(repo_->main.size(), 1u);
    EXPECT_EQ(LoadRepository(""), 1);
    EXPECT_FALSE(record->removeWhenFreed);
    EXPECT_NE(repo_->Find("other.xml"), nullptr);

    ReleaseXml(document);
    CollectUnusedResources();
    EXPECT_EQ(repo_->Find("data.xml"), record);

    // Without a reload the unloaded record goes with the collection after its release.
    document = record->GetXml();
    // The second round repeats the unload without a reload, so removeWhenFreed stays set and the
    // map is empty at the end.
    ++record->refCount;
    EXPECT_FALSE(UnloadRepository(""));
    CollectUnusedResources();
    EXPECT_EQ(repo_->Find("data.xml"), record);
    ReleaseXml(document);
    CollectUnusedResources();
    EXPECT_TRUE(repo_->main.empty());
}

TEST_F(RepositoryTest, FolderRecordCarriesOneByteMoreThanZipRecord) {
    MakeTree();
    ASSERT_EQ(repo_->LoadGroup("data"), 1);
    ASSERT_EQ(repo_->LoadGroup("pack.zip"), 1);
    // The same text as data/data.xml, so the difference in size comes from the way of reading and
    // not from the content. Code that takes size for a text length has to allow for the extra
    // byte.
    Write("src2/data.xml", "<data/>");
    ASSERT_EQ(Shell("cd src2 && zip -q ../same.zip data.xml"), 0);
    ASSERT_EQ(repo_->LoadGroup("same.zip"), 1);
    KCResource* folder = repo_->Find("data data.xml");
    KCResource* zipped = repo_->Find("same.zip data.xml");
    ASSERT_EQ(files_->ReadResource(*folder), 1);
    ASSERT_EQ(files_->ReadResource(*zipped), 1);
    EXPECT_EQ(folder->size, zipped->size + 1);
    EXPECT_EQ(Bytes(*folder).substr(0, zipped->size), Bytes(*zipped));
    // Bytes left behind by a direct read go with the collection.
    CollectUnusedResources();
    EXPECT_EQ(folder->payload, nullptr);
    EXPECT_EQ(zipped->payload, nullptr);
}

TEST_F(RepositoryTest, EncryptedGroupUsesTheRepositoryPassword) {
    Write("src/secret.xml", "<secret/>");
    ASSERT_EQ(Shell("cd src && zip -q -P hunter2 ../locked.zip secret.xml"), 0);
    // The password is taken over by the records when the group is loaded, so it must be set before
    // LoadGroup.
    repo_->password = "wrong";
    // Loading succeeds even with the wrong password, because this kind of zip encryption leaves
    // entry names readable. The failure shows only when an entry is read.
    ASSERT_EQ(repo_->LoadGroup("locked.zip"), 1);
    EXPECT_EQ(RootOf("locked.zip secret.xml"), "(null)");
    // Without this, the unchanged group would answer -110 to the next load.
    repo_->UnloadGroup("locked.zip");
    repo_->password = "hunter2";
    ASSERT_EQ(repo_->LoadGroup("locked.zip"), 1);
    EXPECT_EQ(repo_->Find("locked.zip secret.xml")->password, "hunter2");
    EXPECT_EQ(RootOf("locked.zip secret.xml"), "secret");
}

// Group and file names come from data files: none of them reaches out of the
// resources folder, whatever exists there.
TEST_F(RepositoryTest, NamesNeverLeadOutOfTheResourcesFolder) {
    // The folder and its file really exist, so a refusal below comes from the name and not from a
    // missing target.
    std::filesystem::create_directories(root_ + "/outside");
    std::ofstream(root_ + "/outside/secret.xml") << "<secret/>";
    Write("data/data.xml", "<data/>");
    for (const std::string& group : {std::string("../outside"), std::string("data/../../outside"),
                                     root_ + "/outside", std::string("data/..")}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(repo_->LoadGroup(group), -1);
        // A record built by hand goes past LoadGroup, so ReadResource has to refuse the group name
        // by itself.
        KCResource record("secret.xml");
        record.group = group;
        EXPECT_EQ(files_->ReadResource(record), -1);
        EXPECT_EQ(record.payload, nullptr);
    }
    EXPECT_TRUE(repo_->groups.empty());
    for (const std::string& name : {std::string("../outside/secret.xml"), root_ + "/outside/secret.xml"}) {
        SCOPED_TRACE(name);
        KCResource main(name);
        // A bad file name gives -108, where a bad group name gave -1.
        EXPECT_EQ(files_->ReadResource(main), -108);
        // Two steps up are needed, as the path starts in the group's folder "data".
        KCResource inGroup("../../outside/secret.xml");
        inGroup.group = "data";
        EXPECT_EQ(files_->ReadResource(inGroup), -108);
        EXPECT_EQ(inGroup.payload, nullptr);
    }
    // Names that merely contain dots are ordinary.
    Write("data/..dots..xml", "<dots/>");
    ASSERT_EQ(repo_->LoadGroup("data"), 1);
    EXPECT_EQ(RootOf("data ..dots..xml"), "dots");
}

// The base fixture sets up no sound device. GetSound then gives null and leaves neither bytes nor
// a loaded mark in the record.
TEST_F(RepositoryTest, GettersWithoutDevices) {
    Write("a.ogg", "not really");
    ASSERT_EQ(repo_->LoadMain(), 1);
    KCResource* record = repo_->Find("a.ogg");
    EXPECT_EQ(record->GetSound(true), nullptr);
    EXPECT_FALSE(record->loaded);
    EXPECT_EQ(record->payload, nullptr);
}

}  // namespace
}  // namespace KAV::test
