// Where a program started from its own folder finds its Resources: beside it in a build
// tree, in the install prefix's shared data otherwise, and nowhere made up.
#include <filesystem>
#include <string>

#include "ResourceFixture.h"

namespace KAV::test {
namespace {

namespace fs = std::filesystem;

// Each test gets an install layout inside the fixture's temporary root: bin_ is the folder a
// program would start from, and shared_ is the install prefix's own Resources. SetUp makes only
// bin_, so a test decides which Resources folders exist. The start folder is kept by KCFileSystem
// itself, so tests that build a record set it between Shutdown and Get.
class ProgramResourcesTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // canonical resolves links in the temporary path, so expected strings built from prefix_
        // can match a working directory reported with its links resolved.
        prefix_ = fs::canonical(root_).string() + "/prefix";
        bin_ = prefix_ + "/bin";
        shared_ = prefix_ + "/share/nonogram/Resources";
        fs::create_directories(bin_);
    }
    void TearDown() override {
        // Cleared for the next test, whose Get would otherwise start from a bin folder that is
        // deleted with root_.
        KCFileSystem::SetStartFolder("");
        ResourceFixture::TearDown();
    }
    // The names below the prefix, to see that nothing was made.
    std::string Tree() {
        // Directory order is unspecified, so this text suits comparing a tree with itself, not
        // with a fixed list.
        std::string names;
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            names += fs::relative(entry.path(), root_).string() + "\n";
        }
        return names;
    }
    std::string prefix_, bin_, shared_;
};

TEST_F(ProgramResourcesTest, BesideTheProgramFirstThenTheSharedData) {
    struct Case {
        const char* name;
        bool beside, shared;
        const char* expected;  // below the prefix, "" for none
    };
    const Case cases[] = {
        {"only beside", true, false, "/bin/Resources/"},
        {"only shared", false, true, "/share/nonogram/Resources/"},
        {"both: beside wins", true, true, "/bin/Resources/"},
        {"neither", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one prefix, so both places are emptied first; "both" would otherwise
        // leave its folders to "neither".
        fs::remove_all(bin_ + "/Resources");
        fs::remove_all(prefix_ + "/share");
        if (c.beside) fs::create_directories(bin_ + "/Resources");
        if (c.shared) fs::create_directories(shared_);
        // An empty expectation must stay empty and not turn into prefix_ alone.
        const std::string expected = *c.expected ? prefix_ + c.expected : std::string();
        EXPECT_EQ(KCFileSystem::ProgramResourcesFolder(bin_), expected);
    }
    // A file named like the folder is no folder.
    fs::remove_all(prefix_ + "/share");
    // The last case left this name free. The temporary stream closes at the end of the statement,
    // so the file exists before the lookup.
    std::ofstream(bin_ + "/Resources") << "x";
    EXPECT_EQ(KCFileSystem::ProgramResourcesFolder(bin_), "");
}

TEST_F(ProgramResourcesTest, AnInstalledProgramEntersTheSharedResources) {
    fs::create_directories(shared_);
    // The fixture has already built a record for root_. Only after Shutdown does Get look at the
    // start folder.
    KCFileSystem::Shutdown();
    KCFileSystem::SetStartFolder(bin_);
    KCFileSystem* files = KCFileSystem::Get();
    EXPECT_EQ(files->resourcesPath, shared_ + "/");
    EXPECT_EQ(files->basePath, prefix_ + "/share/nonogram/");
    EXPECT_EQ(KCFileSystem::GetCurrentDir() + "/", shared_ + "/");
}

TEST_F(ProgramResourcesTest, FoundNowhereNothingIsMade) {
    KCFileSystem::Shutdown();
    // With this folder gone, neither the working directory nor bin_ offers any Resources.
    fs::remove_all(root_ + "/Resources");
    fs::create_directories(root_ + "/start");
    fs::current_path(root_ + "/start");
    const std::string before = Tree();
    KCFileSystem::SetStartFolder(bin_);
    // Anything Get prints about the missing folder is swallowed here, and its wording is not
    // checked.
    testing::internal::CaptureStderr();
    KCFileSystem* files = KCFileSystem::Get();
    testing::internal::GetCapturedStderr();
    // The path still names the place beside the program, though no such folder exists; the tree
    // and the working directory stay as they were.
    EXPECT_EQ(files->resourcesPath, bin_ + "/Resources/");
    EXPECT_EQ(Tree(), before);
    EXPECT_EQ(KCFileSystem::GetCurrentDir(), root_ + "/start");
}

}  // namespace
}  // namespace KAV::test
