/*
 * Replaces a file by writing a neighbour and renaming it into place, reads files back whole, and
 * sets damaged ones aside under dated names. KeepCopy picks a name with FreeNameBeside and saves
 * through SaveFileAtomically, while KeepAside only renames to such a name. Failures travel as text
 * made from errno, so that text has to be built before another system call can overwrite it. Saves
 * share gSync, so change it while none is running.
 */
#include "engine/resources/AtomicSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/platform/Clock.h"

namespace KAV {

namespace {

// A replacement that returns nonzero must set errno, since the reason is read from it and EINVAL
// on the folder is let pass.
SyncFunction gSync = &::fsync;

// strerror's text, safe on any thread.
std::string Reason(const std::string& what, int error) {
    return what + ": " + std::error_code(error, std::generic_category()).message();
}

// "a/b.dat" gives "a" and "b.dat" gives ".". "/b.dat" needs its own case, as the cut at 0 would
// leave an empty name.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// write may take fewer bytes than offered: of 10 bytes it may take 4, and the next round offers
// the 6 left from data + 4. On false, errno is still the failed write's, for the caller's reason.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

std::string UtcStamp() {
    const std::time_t now = std::time_t(platform::WallClockSeconds());
    std::tm parts{};
    char text[32] = "00000000-000000";
    if (gmtime_r(&now, &parts)) std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// lstat sees a dangling link as an entry, so its name counts as taken. So does a name that cannot
// be looked at, since a rename could otherwise replace what is there.
bool PathTaken(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// path + "." + kind + "-" + the UTC stamp, then with "-2" up to "-99"; "" when all are taken.
std::string FreeNameBeside(const std::string& path, const std::string& kind) {
    const std::string base = path + "." + kind + "-" + UtcStamp();
    std::string target = base;
    for (int n = 2; PathTaken(target) && n < 100; ++n) target = base + "-" + std::to_string(n);
    // The loop also ends at n = 100 with "-99" as the target, taken or not, so that last name is
    // tested again.
    return PathTaken(target) ? std::string() : target;
}

}  // namespace

void SetSyncFunction(SyncFunction sync) { gSync = sync ? sync : &::fsync; }

std::string SaveFileAtomically(const std::string& path, const void* data, size_t size) {
    // "saves/" would otherwise make "saves/.tmp" the temporary file.
    if (path.empty() || path.back() == '/') return "cannot save \"" + path + "\": no file name";
    if (data == nullptr && size > 0) return "cannot save \"" + path + "\": no data";
    const std::string temporary = path + ".tmp";

    // Not O_EXCL: a temporary file left by a crash is simply replaced.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Reason("cannot create \"" + temporary + "\"", errno);

    std::string failure;
    // The flush comes before the rename: otherwise a crash could leave the final name on content
    // that never reached the disk. The first failure is kept, and close runs in any case.
    if (!WriteAll(fd, static_cast<const unsigned char*>(data), size))
        failure = Reason("cannot write \"" + temporary + "\"", errno);
    else if (gSync(fd) != 0)
        failure = Reason("cannot flush \"" + temporary + "\"", errno);
    // A delayed write error shows only at close.
    if (::close(fd) != 0 && failure.empty()) failure = Reason("cannot close \"" + temporary + "\"", errno);
    if (failure.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
        failure = Reason("cannot replace \"" + path + "\"", errno);
    if (!failure.empty()) {
        ::unlink(temporary.c_str());
        return failure;
    }

    // Makes the rename itself survive a crash. Folders that cannot be synced (EINVAL)
    // give no stronger promise, so that is no failure.
    const std::string folder = FolderOf(path);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return Reason("saved \"" + path + "\" but cannot open its folder to flush it", errno);
    std::string result;
    if (gSync(dir) != 0 && errno != EINVAL)
        result = Reason("saved \"" + path + "\" but cannot flush its folder", errno);
    ::close(dir);
    return result;
}

// Bytes are appended, so pass an empty string to get the file alone; after Failed it may hold the
// part read before the error.
SavedFileRead ReadSavedFile(const std::string& path, std::string& bytes, std::string& reason,
                            SavedFileOpener opener) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            reason = "there is no such file";
            return SavedFileRead::Missing;
        }
        reason = Reason("it cannot be opened", errno);
        return SavedFileRead::Failed;
    }
    // Checked before opening, because opening a pipe for reading would wait for a writer.
    if (!S_ISREG(info.st_mode)) {
        reason = "it is not a file";
        return SavedFileRead::NotAFile;
    }
    const int flags = O_RDONLY | O_CLOEXEC;
    const int fd = opener ? opener(path.c_str(), flags) : ::open(path.c_str(), flags);
    if (fd < 0) {
        reason = Reason("it cannot be opened", errno);
        return SavedFileRead::Failed;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            reason = Reason("it cannot be read", errno);
            ::close(fd);
            return SavedFileRead::Failed;
        }
        bytes.append(buffer, size_t(got));
    }
    ::close(fd);
    return SavedFileRead::Read;
}

std::string KeepAside(const std::string& path, std::string* why) {
    const std::string target = FreeNameBeside(path, "broken");
    // Stays the answer only when FreeNameBeside found nothing; a failed rename puts its own reason
    // here.
    std::string reason = "every name for it is taken";
    if (!target.empty()) {
        if (std::rename(path.c_str(), target.c_str()) == 0) return target;
        reason = std::error_code(errno, std::generic_category()).message();
    }
    if (why) *why = reason;
    return std::string();
}

std::string KeepCopy(const std::string& path, const void* data, size_t size, const std::string& kind,
                     std::string* why) {
    const std::string target = FreeNameBeside(path, kind);
    const std::string reason = target.empty() ? "every name for it is taken" : SaveFileAtomically(target, data, size);
    if (reason.empty()) return target;
    if (why) *why = reason;
    return std::string();
}

}  // namespace KAV
