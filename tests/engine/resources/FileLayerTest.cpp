// The file layer: resources folder, listings, archive sniffing, data files, zip entries.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <cstring>
#include <filesystem>

#include "ResourceFixture.h"
#include "engine/resources/DataFile.h"
#include "engine/resources/ZipArchive.h"

namespace KAV::test {
namespace {

using FileSystemTest = ResourceFixture;

// Exercises the file layer from start-up folder to single archive entries, on real files below the
// fixture's root_ and its resources folder res_. Tests build their input with Write, Pack and the
// zip command, then read it through KCFileSystem, KCDataFile, KCZipArchive or
// files_->ReadResource. The return codes carry much of the meaning: 1 is a good read, -1 for
// instance an archive that is not there, -108 a missing entry, -109 damaged data. The later zip
// tests change or cut an archive between reads, to show that an open handle does not bring back
// wrong bytes.
TEST_F(FileSystemTest, CreatesResourcesFolderAndEntersIt) {
    // The paths compared below have their links resolved, so root_ must be made canonical first.
    const std::string start = std::filesystem::canonical(root_).string();
    EXPECT_EQ(files_->basePath, start + "/");
    EXPECT_EQ(files_->resourcesPath, start + "/Resources/");
    EXPECT_EQ(files_->currentDir, files_->resourcesPath);
    EXPECT_TRUE(std::filesystem::is_directory(files_->resourcesPath));
    // GetCurrentDir gives no trailing slash, while the stored paths end in one.
    EXPECT_EQ(KCFileSystem::GetCurrentDir() + "/", files_->resourcesPath);
}

TEST_F(FileSystemTest, AResourcesFolderThatCannotBeMadeIsSaid) {
    // The fixture has already started the file system; only after a shutdown does the next Get go
    // through start-up again.
    KCFileSystem::Shutdown();
    std::filesystem::current_path(root_);  // the start-up directory, not the folder it entered
    std::filesystem::remove_all(root_ + "/Resources");
    {
        // A plain file under the folder's name makes creating the folder fail whatever rights the
        // test has. The inner scope closes it before start-up runs.
        std::ofstream in_the_way(root_ + "/Resources");
        in_the_way << "a file";
    }
    // The capture encloses only Get, so what is caught is the start-up's own output.
    testing::internal::CaptureStderr();
    KCFileSystem* files = KCFileSystem::Get();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the resources folder " + files->resourcesPath + " cannot be made"), std::string::npos)
        << said;
    EXPECT_FALSE(std::filesystem::is_directory(files->resourcesPath));

    // Where it can be made, nothing is said.
    KCFileSystem::Shutdown();
    std::filesystem::current_path(root_);
    std::filesystem::remove(root_ + "/Resources");
    testing::internal::CaptureStderr();
    files = KCFileSystem::Get();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(std::filesystem::is_directory(files->resourcesPath));
}

TEST_F(FileSystemTest, CreateDirectoriesMakesEveryMissingLevel) {
    // Both kinds of slash separate levels, even mixed in one path, and a trailing one adds no
    // level.
    EXPECT_TRUE(KCFileSystem::CreateDirectories(res_ + "a\\b/c/"));
    EXPECT_TRUE(std::filesystem::is_directory(res_ + "a/b/c"));
    // A folder that already exists counts as success.
    EXPECT_TRUE(KCFileSystem::CreateDirectories(res_ + "a/b/c"));
}

// False means that the path is not a folder afterwards, whether a file stands at its end or in its
// middle. The empty path is true, as it leaves nothing to make.
TEST_F(FileSystemTest, CreateDirectoriesReportsAFolderItCouldNotMake) {
    Write("file", "x");
    struct Case {
        std::string path;
        bool made;
    } cases[] = {
        {res_ + "file", false},          // the file itself is no folder
        {res_ + "file/sub", false},      // nothing can go below a file
        {res_ + "file\\sub/deeper/", false},
        {res_ + "new/one", true},
        {res_ + "new\\two\\", true},
        {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(KCFileSystem::CreateDirectories(c.path), c.made);
    }
    EXPECT_EQ(ReadBack("file"), "x");  // left as it was
    EXPECT_TRUE(std::filesystem::is_directory(res_ + "new/two"));
}

TEST_F(FileSystemTest, ListingIsSortedByNameWithoutRegardToCaseThenBytes) {
    for (const char* name : {"b.txt", "a.txt", "C.txt", "A.txt", "_x", "9", "10", "pack10", "pack2", "Pack1"})
        Write(name, "x");
    std::filesystem::create_directories(res_ + "Zdir");
    std::filesystem::create_directories(res_ + "adir");

    // Digits are compared as characters, so "10" precedes "9" and "pack10" precedes "pack2". "_x"
    // precedes "A.txt" because letters compare as lower case: '_' is 0x5F, 'a' 0x61, but 'A' 0x41.
    // Names equal but for case fall back to bytes, which puts "A.txt" before "a.txt".
    const std::vector<std::string> expected = {"10",     "9",     "_x",     "A.txt", "a.txt",
                                               "b.txt",  "C.txt", "Pack1",  "pack10", "pack2"};
    EXPECT_EQ(KCFileSystem::ListFiles(res_), expected);

    std::vector<std::string> folders;
    // The third argument picks what is listed: 1 gives folders, 0 files.
    KCFileSystem::ListFolder(res_, folders, 1, "*");
    EXPECT_EQ(folders, (std::vector<std::string>{"adir", "Zdir"}));

    std::vector<std::string> texts{"kept"};
    KCFileSystem::ListFolder(res_, texts, 0, "txt");
    // Results are appended and only the new names are sorted: a sort of the whole vector would
    // have moved "kept" to the end.
    EXPECT_EQ(texts, (std::vector<std::string>{"kept", "A.txt", "a.txt", "b.txt", "C.txt"}));

    EXPECT_TRUE(KCFileSystem::ListFiles(res_ + "missing").empty());
}

TEST_F(FileSystemTest, SniffArchive) {
    // The text begins with the letters PK, so a check of those two bytes alone would take it for
    // an archive.
    Write("plain.txt", "PK but not a zip");
    Write("src/x.txt", "x");
    ASSERT_EQ(Shell("cd src && zip -q ../a.zip x.txt"), 0);
    EXPECT_EQ(KCFileSystem::SniffArchive(res_ + "a.zip"), 215888);
    // 0 means a readable file that is no archive; -1 means there is no file to read, be it a
    // missing name or a folder.
    EXPECT_EQ(KCFileSystem::SniffArchive(res_ + "plain.txt"), 0);
    EXPECT_EQ(KCFileSystem::SniffArchive(res_ + "nothing"), -1);
    EXPECT_EQ(KCFileSystem::SniffArchive(res_ + "src"), -1);
}

TEST_F(FileSystemTest, ListZipKeepsArchiveOrderAndFolders) {
    Write("src/b.txt", "b");
    Write("src/a.txt", "a");
    Write("src/sub/c.txt", "c");
    ASSERT_EQ(Shell("cd src && zip -q -r ../a.zip b.txt sub a.txt"), 0);
    std::vector<std::string> list;
    KCFileSystem::ListZip(res_ + "a.zip", list);
    // The order is that of the zip command's arguments, not an alphabetical one, and the folder
    // has an entry of its own, marked by its final slash.
    EXPECT_EQ(list, (std::vector<std::string>{"b.txt", "sub/", "sub/c.txt", "a.txt"}));
    list.clear();
    KCFileSystem::ListZip(res_ + "src/a.txt", list);
    EXPECT_TRUE(list.empty());
}

// A pipe named like a group or a file is refused at once, not waited on.
TEST_F(FileSystemTest, PipesAreRefusedWithoutWaiting) {
    const std::string pipe = res_ + "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer comes. The checks run in a second
    // thread so that the test can notice this instead of hanging.
    auto checks = std::async(std::launch::async, [&] {
        EXPECT_EQ(KCFileSystem::SniffArchive(pipe), -1);
        KCDataFile file;
        EXPECT_FALSE(file.Open(pipe));
        KCRepository repository;
        // As a group the pipe gives -1, while as a file of the main repository it gives -108
        // below.
        EXPECT_EQ(repository.LoadGroup("pipe"), -1);
        KCResource record("x.xml");
        record.group = "pipe";
        EXPECT_EQ(files_->ReadResource(record), -1);
        KCResource main("pipe");
        EXPECT_EQ(files_->ReadResource(main), -108);
        EXPECT_TRUE(KCFileSystem::ListFiles(res_).empty());
    });
    if (checks.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "a read waits on a pipe";
        // Let the waiting reader through, one open at a time.
        for (int i = 0; i < 100 && checks.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++i) {
            // A non-blocking open for writing succeeds only if a reader has the pipe open or is
            // waiting to; closing it again then gives that reader an end of file. With no reader
            // it fails at once.
            const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
        }
    }
    // The lambda holds references to locals, so it must have finished before they go.
    checks.wait();
}

// --- compressed data files, read through main-repository records ---

struct DataCase {
    const char* label;
    // The code ReadResource must return for "f".
    int expected;
    // Makes "f" in the resources folder; returns the bytes a good read gives.
    std::string (*make)(ResourceFixture&);
};

void PackedSample(ResourceFixture& f, size_t length) {
    f.Write("plain", SampleText(length));
    f.Pack("plain", "f");
}

// Overwrites the unpacked size, four bytes with the lowest first, right after the six-byte tag
// "kavlzo". For 5001, which is 0x1389, the bytes at 6 to 9 become 89 13 00 00.
void PatchSize(ResourceFixture& f, uint32_t size) {
    std::string bytes = f.ReadBack("f");
    for (int i = 0; i < 4; ++i) bytes[6 + i] = char(size >> (8 * i));
    f.Write("f", bytes);
}

// A path that cannot be opened or a header that cannot be right gives -108; a stream that is
// damaged or disagrees with its header gives -109. For failing rows the returned string is not
// looked at.
const DataCase kDataCases[] = {
    {"good compressed file", 1,
     [](ResourceFixture& f) {
         PackedSample(f, 5000);
         return SampleText(5000);
     }},
    {"compressed empty file", 1,
     [](ResourceFixture& f) {
         f.Write("plain", "");
         f.Pack("plain", "f");
         return std::string();
     }},
    {"stream cut short", -109,
     [](ResourceFixture& f) {
         PackedSample(f, 5000);
         std::string bytes = f.ReadBack("f");
         f.Write("f", bytes.substr(0, bytes.size() - 7));
         return std::string();
     }},
    {"stream yields fewer bytes than its size field", -109,
     [](ResourceFixture& f) {
         PackedSample(f, 5000);
         // One more than the 5000 bytes the stream holds; the next row claims one less, so the
         // size has to match exactly in both directions.
         PatchSize(f, 5001);
         return std::string();
     }},
    {"stream yields more bytes than its size field", -109,
     [](ResourceFixture& f) {
         PackedSample(f, 5000);
         PatchSize(f, 4999);
         return std::string();
     }},
    {"bytes after the stream", -109,
     [](ResourceFixture& f) {
         PackedSample(f, 5000);
         f.Write("f", f.ReadBack("f") + "junk");
         return std::string();
     }},
    {"damaged stream", -109,
     [](ResourceFixture& f) {
         PackedSample(f, 5000);
         std::string bytes = f.ReadBack("f");
         // Starts past the ten bytes of tag and size, so the header stays valid. XOR with a value
         // other than 0 changes each byte it touches.
         for (size_t i = 14; i < bytes.size(); i += 3) bytes[i] = char(bytes[i] ^ 0x5A);
         f.Write("f", bytes);
         return std::string();
     }},
    {"size field no stream of that length can produce", -108,
     [](ResourceFixture& f) {
         PackedSample(f, 5000);
         // Claims 209715200 bytes for a stream packed from 5000. Unlike the sizes that are off by
         // one, this is refused with -108.
         PatchSize(f, 200u * 1024u * 1024u);
         return std::string();
     }},
    {"size field at its largest", -108,
     [](ResourceFixture& f) {
         // Six bytes of tag, four of size and three of stream make 13; the length is given because
         // of the zeros. A size of 0xFFFFFFFF plus one for a terminator would wrap to 0 in 32
         // bits.
         f.Write("f", std::string("kavlzo\xff\xff\xff\xff\x11\x00\x00", 13));
         return std::string();
     }},
    {"size field cut short", -108,
     [](ResourceFixture& f) {
         // The tag is whole but only two of the four size bytes follow. A full tag commits the
         // file to being compressed, so it is not read as plain.
         f.Write("f", std::string("kavlzo\x10\x00", 8));
         return std::string();
     }},
    {"five bytes read as plain", 1,
     [](ResourceFixture& f) {
         // One byte short of the tag, so this is ordinary content and not a broken header.
         f.Write("f", "kavlz");
         return std::string("kavlz");
     }},
    {"plain file", 1,
     [](ResourceFixture& f) {
         f.Write("f", "<a/>");
         return std::string("<a/>");
     }},
    {"empty plain file", 1,
     [](ResourceFixture& f) {
         f.Write("f", "");
         return std::string();
     }},
    {"a folder where a file was expected", -108,
     [](ResourceFixture& f) {
         std::filesystem::create_directories(f.res_ + "f");
         return std::string();
     }},
    {"no such file", -108, [](ResourceFixture&) { return std::string(); }},
};

// Takes its folders and helpers from ResourceFixture and its row from the table, so every row
// starts from a fresh fixture.
class DataFileTest : public ResourceFixture, public ::testing::WithParamInterface<DataCase> {};

TEST_P(DataFileTest, ReadResource) {
    const DataCase& c = GetParam();
    const std::string expected = c.make(*this);
    KCResource resource("f");
    ASSERT_EQ(files_->ReadResource(resource), c.expected);
    if (c.expected == 1) {
        ASSERT_EQ(resource.kind, RK_RAW);
        // A folder read carries a terminating 0.
        ASSERT_EQ(resource.size, expected.size() + 1);
        EXPECT_EQ(Bytes(resource).substr(0, expected.size()), expected);
        EXPECT_EQ(resource.RawData()[expected.size()], 0);
    } else {
        // A failed read must leave the record empty, with no half-filled payload for the caller to
        // use or free.
        EXPECT_EQ(resource.kind, RK_NONE);
        EXPECT_EQ(resource.payload, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DataFileTest, ::testing::ValuesIn(kDataCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "plain
                             // file" becomes "plain_file". Labels must still differ from each
                             // other after this, because names have to be unique.
                             std::string name = info.param.label;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_F(FileSystemTest, DataFileOpenTwiceAndFileSize) {
    PackedSample(*this, 3000);
    KCDataFile file;
    ASSERT_TRUE(file.Open(res_ + "f"));
    EXPECT_TRUE(file.compressed);
    // size is the unpacked length taken from the header, whereas FileSize below is the length on
    // disk.
    EXPECT_EQ(file.size, 3000u);
    // A second Open is refused while the first is in force and does not disturb it: the ReadAll
    // below still delivers everything.
    EXPECT_FALSE(file.Open(res_ + "f"));
    EXPECT_EQ(file.FileSize(), uint32_t(std::filesystem::file_size(res_ + "f")));
    std::string out(3000, '\0');
    EXPECT_TRUE(file.ReadAll(out.data()));
    EXPECT_EQ(out, SampleText(3000));
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

// --- zip entries ---

class ZipTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        Write("src/stored.xml", "<stored/>");
        Write("src/deflated.xml", SampleText(20000));
        Write("src/sub/inner.txt", "inner");
        // -0 stores and -9 deflates. The second command adds to the archive made by the first, so
        // one archive holds both kinds of entry.
        ASSERT_EQ(Shell("cd src && zip -q -0 ../plain.zip stored.xml && zip -q -9 ../plain.zip deflated.xml sub/inner.txt"),
                  0);
        ASSERT_EQ(Shell("cd src && zip -q -0 -P secret ../locked.zip stored.xml && "
                        "zip -q -9 -P secret ../locked.zip deflated.xml"),
                  0);
    }

    // Returns ReadResource's code and fills bytes only when that is 1; after a failure the
    // caller's string keeps its former content. It also checks that a failed read left the record
    // empty.
    int Read(const std::string& archive, const std::string& entry, const std::string& password,
             std::string* bytes = nullptr) {
        KCResource resource(entry);
        resource.group = archive;
        resource.password = password;
        const int rc = files_->ReadResource(resource);
        if (rc == 1 && bytes != nullptr) *bytes = Bytes(resource);
        if (rc != 1) {
            EXPECT_EQ(resource.kind, RK_NONE);
            EXPECT_EQ(resource.payload, nullptr);
        }
        return rc;
    }
};

// Folder reads count an added 0 in their size, but entries come back at their exact length: 9
// bytes for "<stored/>".
TEST_F(ZipTest, StoredAndDeflatedEntriesCarryNoTerminator) {
    std::string bytes;
    ASSERT_EQ(Read("plain.zip", "stored.xml", "", &bytes), 1);
    EXPECT_EQ(bytes, "<stored/>");
    ASSERT_EQ(Read("plain.zip", "deflated.xml", "", &bytes), 1);
    EXPECT_EQ(bytes, SampleText(20000));
    ASSERT_EQ(Read("plain.zip", "sub/inner.txt", "", &bytes), 1);
    EXPECT_EQ(bytes, "inner");
}

TEST_F(ZipTest, MissingEntryOrArchive) {
    EXPECT_EQ(Read("plain.zip", "absent.xml", ""), -108);
    EXPECT_EQ(Read("plain.zip", "Stored.xml", ""), -108);  // names are case-exact
    EXPECT_EQ(Read("none.zip", "stored.xml", ""), -1);
    EXPECT_EQ(Read("src/stored.xml", "stored.xml", ""), -1);  // a file that is no archive
    // A record without a name succeeds with nothing to show, so a result of 1 does not by itself
    // promise a payload.
    KCResource nameless("");
    nameless.group = "plain.zip";
    EXPECT_EQ(files_->ReadResource(nameless), 1);
    EXPECT_EQ(nameless.payload, nullptr);
}

TEST_F(ZipTest, EncryptedEntries) {
    std::string bytes;
    ASSERT_EQ(Read("locked.zip", "stored.xml", "secret", &bytes), 1);
    EXPECT_EQ(bytes, "<stored/>");
    ASSERT_EQ(Read("locked.zip", "deflated.xml", "secret", &bytes), 1);
    EXPECT_EQ(bytes, SampleText(20000));
    // These cover a difference in case only, no password and an unrelated one. Traditional zip
    // encryption checks a password by no more than a byte or two, so a wrong one may pass that and
    // show only in the decoded data; the code has to be -109 either way.
    for (const char* wrong : {"Secret", "", "x"}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(Read("locked.zip", "stored.xml", wrong), -109);
        EXPECT_EQ(Read("locked.zip", "deflated.xml", wrong), -109);
    }
}

// A password on the record must not make an unencrypted entry pass through decryption.
TEST_F(ZipTest, PlainEntriesReadWhileAPasswordIsSet) {
    std::string bytes;
    ASSERT_EQ(Read("plain.zip", "stored.xml", "secret", &bytes), 1);
    EXPECT_EQ(bytes, "<stored/>");
    ASSERT_EQ(Read("plain.zip", "deflated.xml", "secret", &bytes), 1);
    EXPECT_EQ(bytes, SampleText(20000));
}

TEST_F(ZipTest, RewrittenArchiveIsReadAfresh) {
    std::string bytes;
    ASSERT_EQ(Read("plain.zip", "sub/inner.txt", "", &bytes), 1);
    Write("src/aaa.txt", "first now");
    Write("src/sub/inner.txt", "changed");
    // The archive is removed first because zip would otherwise update it and keep stored.xml.
    // Placing aaa.txt in front also moves inner.txt, so an offset remembered from the old archive
    // would be wrong.
    ASSERT_EQ(Shell("rm plain.zip && cd src && zip -q ../plain.zip aaa.txt sub/inner.txt"), 0);
    ASSERT_EQ(Read("plain.zip", "sub/inner.txt", "", &bytes), 1);
    EXPECT_EQ(bytes, "changed");
    ASSERT_EQ(Read("plain.zip", "aaa.txt", "", &bytes), 1);
    EXPECT_EQ(bytes, "first now");
    EXPECT_EQ(Read("plain.zip", "stored.xml", ""), -108);
}

// Open descriptors of the process that lead to the file.
int OpenHandles(const std::string& path) {
    int count = 0;
    // The links under /proc show resolved paths, so the path must be canonical to match.
    const std::string target = std::filesystem::canonical(path).string();
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor may close between being listed and being looked at; the error code makes
        // that an empty path instead of an exception.
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec).string() == target) ++count;
    }
    return count;
}

// A mounted archive is opened once: every read of its group seeks in the same handle,
// which goes with the group.
TEST_F(ZipTest, AMountedArchiveKeepsOneHandleUntilItsGroupGoes) {
    ASSERT_EQ(repo_->LoadGroup("plain.zip"), 1);
    // Loading the group leaves no handle behind; the first read of an entry opens the one that
    // stays.
    EXPECT_EQ(OpenHandles(res_ + "plain.zip"), 0);
    std::string bytes;
    for (int round = 0; round < 3; ++round) {
        for (const char* entry : {"stored.xml", "deflated.xml", "sub/inner.txt"}) {
            ASSERT_EQ(Read("plain.zip", entry, "", &bytes), 1) << entry;
            EXPECT_EQ(OpenHandles(res_ + "plain.zip"), 1) << entry;
        }
    }
    EXPECT_EQ(bytes, "inner");
    repo_->UnloadGroup("plain.zip");
    EXPECT_EQ(OpenHandles(res_ + "plain.zip"), 0);
    // Read again, it opens again.
    ASSERT_EQ(Read("plain.zip", "stored.xml", "", &bytes), 1);
    EXPECT_EQ(bytes, "<stored/>");
}

// The kept handle is no excuse to miss what the group is now: a folder in its place.
TEST_F(ZipTest, AnArchiveReplacedByAFolderIsReadAsTheFolder) {
    std::string bytes;
    ASSERT_EQ(Read("plain.zip", "stored.xml", "", &bytes), 1);
    std::filesystem::remove(res_ + "plain.zip");
    // An open handle can still reach the data of a deleted file, so the read has to look at the
    // path again to fail here.
    EXPECT_EQ(Read("plain.zip", "stored.xml", ""), -1);
    Write("plain.zip/stored.xml", "<folder/>");
    KCResource resource("stored.xml");
    resource.group = "plain.zip";
    ASSERT_EQ(files_->ReadResource(resource), 1);
    // Reading the payload as a C string relies on the 0 that a folder read adds.
    EXPECT_EQ(std::string(static_cast<const char*>(resource.payload)), "<folder/>");
    resource.FreeRawData();
}

// The loader's worker and the main thread read from the same archive at once.
TEST_F(ZipTest, ReadsFromTwoThreadsShareTheHandleSafely) {
    // Reports by return value and stops at the first bad read. The two threads want different
    // entries, so a seek by one in the middle of the other's read would show up as wrong bytes.
    const auto reader = [this](const char* entry, const std::string& expected) {
        for (int i = 0; i < 60; ++i) {
            KCResource resource(entry);
            resource.group = "plain.zip";
            if (files_->ReadResource(resource) != 1 || Bytes(resource) != expected) return false;
        }
        return true;
    };
    auto worker = std::async(std::launch::async, reader, "deflated.xml", SampleText(20000));
    const bool mainRead = reader("stored.xml", "<stored/>");
    EXPECT_TRUE(worker.get());
    EXPECT_TRUE(mainRead);
    EXPECT_EQ(OpenHandles(res_ + "plain.zip"), 1);
}

TEST_F(ZipTest, DamagedEntryFailsItsChecksum) {
    std::string bytes = ReadBack("plain.zip");
    const size_t at = bytes.find("<stored/>");
    ASSERT_NE(at, std::string::npos);
    // The entry is stored, so its text can be found and changed in place. One letter differs and
    // all lengths still agree, which leaves the checksum to notice.
    bytes[at + 1] = 'S';
    Write("plain.zip", bytes);
    EXPECT_EQ(Read("plain.zip", "stored.xml", ""), -109);
}

TEST_F(ZipTest, TruncatedArchiveNeverCrashes) {
    const std::string whole = ReadBack("plain.zip");
    // Each cut is shorter than the whole, starting with an empty file. A zip keeps its directory
    // at the end, so every cut damages it and no read may return 1.
    for (size_t cut = 0; cut < whole.size(); cut += 97) {
        Write("cut.zip", whole.substr(0, cut));
        for (const char* entry : {"stored.xml", "deflated.xml", "sub/inner.txt"}) {
            const int rc = Read("cut.zip", entry, "");
            EXPECT_TRUE(rc == -1 || rc == -108 || rc == -109) << cut << " " << entry << " " << rc;
        }
        // The result is not checked: listing a broken archive only has to return.
        std::vector<std::string> list;
        KCFileSystem::ListZip(res_ + "cut.zip", list);
    }
}

// Another program may cut an archive short while it is open (an update, a copy): the
// reads then come up short and fail, they never fault. What was read before the cut
// may still serve, but only as the bytes that were there.
TEST_F(ZipTest, ArchiveCutShortWhileOpenFailsTheRead) {
    std::string first(300000, '\0');
    std::string last(200000, '\0');
    // A fixed seed gives the same noise on every run, so misplaced bytes are very unlikely to
    // match by chance.
    uint32_t seed = 12345;
    for (std::string* bytes : {&first, &last})
        for (char& c : *bytes) c = char((seed = seed * 1103515245u + 12345u) >> 24);
    Write("big/first.bin", first);
    Write("big/last.bin", last);
    const std::string path = res_ + "big.zip";
    // With stored entries first.bin fills roughly the first 300000 bytes and last.bin the 200000
    // after it. The cuts thus leave nothing, a scrap of the first header, part of first.bin, and
    // all of first.bin with part of last.bin.
    for (const uintmax_t keep : {uintmax_t(0), uintmax_t(40), uintmax_t(250000), uintmax_t(450000)}) {
        SCOPED_TRACE(keep);
        // zip would try to update the cut archive of the round before, so each round begins
        // without one.
        std::filesystem::remove(path);
        ASSERT_EQ(Shell("cd big && zip -q -0 ../big.zip first.bin last.bin"), 0);
        KCZipArchive zip;
        ASSERT_TRUE(zip.Open(path));
        // Cutting after Open is the point: the archive was whole when it was opened, and truncate
        // shortens that same file under the open handle.
        ASSERT_EQ(truncate(path.c_str(), off_t(keep)), 0);
        std::vector<std::string> names;
        zip.List(names);
        for (const std::string* expected : {&first, &last}) {
            const std::string name = expected == &first ? "first.bin" : "last.bin";
            // Not finding an entry after the cut is an acceptable outcome too.
            if (!zip.Locate(name)) continue;
            std::unique_ptr<uint8_t[]> buffer;
            uint32_t size = 0;
            const int rc = zip.ReadCurrent("", buffer, size);
            if (rc == 1) {
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.get()), size), *expected) << name;
            } else {
                EXPECT_TRUE(rc == -108 || rc == -109) << name << " " << rc;
            }
            // The last entry starts past every cut but the last one.
            if (expected == &last && keep < 300000) {
                EXPECT_NE(rc, 1);
            }
        }
    }
}

TEST_F(ZipTest, LyingSizeFieldIsRefusedBeforeAllocating) {
    std::string bytes = ReadBack("plain.zip");
    // Every "uncompressed size" field of stored.xml (local and central header) says 2 GiB.
    const char name[] = "stored.xml";
    for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
        // The name follows 46 fixed bytes in a central header and 30 in a local one, with the
        // unpacked size at offsets 24 and 22. For a local header at 0 the name is found at 30 and
        // bytes 22 to 25 are replaced. A match without either signature is skipped.
        const bool central = at >= 46 && bytes.compare(at - 46, 4, "PK\1\2") == 0;
        const bool local = at >= 30 && bytes.compare(at - 30, 4, "PK\3\4") == 0;
        const size_t field = central ? at - 46 + 24 : local ? at - 30 + 22 : std::string::npos;
        if (field == std::string::npos) continue;
        // Lowest byte first this is 0x80000000, or 2147483648, which would be negative as a signed
        // 32-bit number.
        const char huge[4] = {0, 0, 0, char(0x80)};
        bytes.replace(field, 4, huge, 4);
    }
    Write("plain.zip", bytes);
    EXPECT_EQ(Read("plain.zip", "stored.xml", ""), -109);
}

}  // namespace
}  // namespace KAV::test
