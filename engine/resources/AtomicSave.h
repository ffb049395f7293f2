#pragma once
// Saving a file so that a crash or a full disk never leaves it half written: the old
// content stays until the new one is complete on disk. A damaged save is moved out of
// the way, never overwritten.
#include <cstddef>
#include <string>

namespace KAV {

// Writes the bytes to path + ".tmp" in the same folder, flushes it to disk, renames it
// over `path` and flushes the folder. "" on success; else one line saying what failed
// and why, the temporary file is gone and the old file is as it was. Only flushing the
// folder comes after the rename: when that fails, the new content is in place and the
// reason says so.
std::string SaveFileAtomically(const std::string& path, const void* data, size_t size);

// How reading a whole saved file went.
enum class SavedFileRead {
    Read,      // the bytes are there
    Missing,   // nothing has that name: a first run
    NotAFile,  // a folder (or another entry that is no file) has that name
    Failed,    // there is a file, and it cannot be opened or read (the reason says why)
};
// How the file is opened (open(2)'s form); tests put in one that fails.
using SavedFileOpener = int (*)(const char* path, int flags);
// Reads the whole file at `path` into `bytes`; every outcome but Read sets `reason`. A
// null opener is open(2).
SavedFileRead ReadSavedFile(const std::string& path, std::string& bytes, std::string& reason,
                            SavedFileOpener opener = nullptr);

// Moves a damaged file (or whatever entry has its name) to path + ".broken-YYYYMMDD-HHMMSS",
// the wall clock's UTC time, with "-2", "-3", ... added while that name is taken. The
// new path; "" when it could not be moved, with the reason in `why` when given.
std::string KeepAside(const std::string& path, std::string* why = nullptr);
// Leaves the file where it is and saves a copy of its bytes beside it, named as KeepAside
// names, with `kind` in place of "broken". The copy's path; "" when none was made, with
// the reason in `why` when given.
std::string KeepCopy(const std::string& path, const void* data, size_t size, const std::string& kind,
                     std::string* why = nullptr);

// The flush the saves call (fsync); tests put their own in to watch or fail it. Null
// restores fsync.
using SyncFunction = int (*)(int fd);
void SetSyncFunction(SyncFunction sync);

}  // namespace KAV
