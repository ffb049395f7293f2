#pragma once
// The resources folder and the file layer under the repository: folder and archive
// listings, and reading one resource's raw bytes.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace KAV {

class KCResource;
class KCDataFile;
class KCZipArchive;

class KCFileSystem {
public:
    // The value SniffArchive answers for a zip archive: "PK", 3 read as one word.
    static constexpr int kZipSignature = 215888;

    // The record, made on first use: the "Resources" folder under the current directory is
    // created when missing and becomes the current directory. With a start folder set,
    // the Resources are those ProgramResourcesFolder finds, and none is ever created.
    static KCFileSystem* Get();
    // The folder the program starts from (the program's own folder for the game); empty,
    // the default, means the current directory. Takes effect with the next Get.
    static void SetStartFolder(const std::string& folder);
    // Drops the record; the next Get starts again from the then current directory.
    static void Shutdown();

    // The Resources of a program in that folder: "<folder>/Resources/" when it exists (a
    // run from the build tree), else "<folder>/../share/nonogram/Resources/" (an installed
    // program, any prefix), without ".." pieces; "" when neither exists.
    static std::string ProgramResourcesFolder(const std::string& programFolder);
    // The process's current directory with "/" separators.
    static std::string GetCurrentDir();
    // Creates every missing folder along the path; true when the folder exists afterwards
    // (false, say, when a file stands in the way). An empty path is the current folder.
    static bool CreateDirectories(const std::string& path);

    // Appends the names directly in `folder` that end in "." + extension (extension "*":
    // every name); mode 0 files, mode 1 folders. Sorted by name: letters compared
    // without regard to case first, then byte order. "." and ".." never appear.
    static void ListFolder(const std::string& folder, std::vector<std::string>& list, int mode,
                           const std::string& extension);
    static std::vector<std::string> ListFiles(const std::string& folder);
    // Appends every entry name of a zip archive in archive order (folders included);
    // nothing when it cannot be opened.
    static void ListZip(const std::string& archive, std::vector<std::string>& list);
    // -1 cannot be opened; kZipSignature when the file starts with "PK", 3; else 0.
    static int SniffArchive(const std::string& path);

    // Reads the resource's raw bytes (kind 1). 1; -1 the group path does not exist (or
    // its archive cannot be opened, or it leads out of the resources folder); -108 the file or entry cannot be opened
    // (or a folder's file name leads out of it); -109 it
    // cannot be read completely (short, damaged, failed checksum or wrong password).
    // A file from a folder gets a terminating 0 counted in its size; a zip entry not.
    int ReadResource(KCResource& resource);

    // True when a path taken relative to the resources folder stays below it: not
    // absolute and no ".." piece. Group and file names come from data files.
    static bool StaysInside(const std::string& relative);

    // Fires the engine's resource-error slot.
    static void FireResourceError();

    // Closes the kept handle of that archive (its group was unloaded); a later read opens
    // it again.
    void CloseArchive(const std::string& path);

    ~KCFileSystem();

    std::string basePath;       // start-up directory + "/"
    std::string resourcesPath;  // start-up directory + "/Resources/"
    std::string currentDir;     // the resources path once the record exists

private:
    KCFileSystem() = default;
    void Init();
    int ReadFromFolder(KCResource& resource, const std::string& folder);
    int ReadOpenFile(KCResource& resource, KCDataFile& data);
    int ReadFromZip(KCResource& resource, const std::string& archive);

    // Archives stay open between reads, one handle each, so a read seeks straight to its
    // remembered entry instead of opening the archive and its directory again. Reads come
    // from the main thread and the loader's worker: one lock around every use.
    std::mutex archivesLock_;
    std::map<std::string, std::unique_ptr<KCZipArchive>> archives_;
};

}  // namespace KAV
