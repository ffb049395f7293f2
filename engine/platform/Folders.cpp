#include "engine/platform/Folders.h"

#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "engine/platform/ChildProcess.h"

namespace KAV::platform {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir && entry->pw_dir[0] == '/') {
        return entry->pw_dir;
    }
    return "/tmp";
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !program.is_absolute()) return std::string();
    return WithoutTrailingSlash(program.parent_path().string());
}

std::string UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return WithoutTrailingSlash(xdg);
    return WithoutTrailingSlash(HomeFolder()) + "/.local/share";
}

bool OpenWithDefaultProgram(const std::string& path) {
    if (path.empty()) return false;
    // A relative path that begins with "-" would be read as an option of the opener.
    const std::string target = path[0] == '-' ? "./" + path : path;
    const pid_t pid = StartChildProcess("xdg-open", {"xdg-open", target}, {.searchPath = true});
    if (pid == -1) return false;
    // Nobody waits for the opener, so reap it when it ends: every file opened would
    // otherwise leave a zombie behind until the game quits.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the opener still runs, only its exit goes unreaped.
    }
    return true;
}

}  // namespace KAV::platform
