/*
 * Checks where user data is kept and how a path is handed to the desktop's opener. Both tests
 * steer the code through environment variables, which ScopedEnv puts back at the end of its scope,
 * also when an ASSERT returns early. The opener test puts its own xdg-open first in PATH, reads
 * back what that script received, and then counts child processes in /proc to see that none is
 * left.
 */
#include "engine/platform/Folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace KAV::platform {
namespace {

// Sets or unsets a variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied because the setenv below may invalidate the pointer from getenv.
        if (const char* old = std::getenv(name)) old_ = old;
        // No value unsets the variable, while an empty string sets it to empty; the folder test
        // needs both cases.
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

// Child processes of this one, running or ended and not yet reaped.
int ChildProcesses() {
    namespace fs = std::filesystem;
    int children = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries that aren't processes have no such file, and a process may end during the scan.
        if (!std::getline(stat, line)) continue;
        // The program name stands in parentheses and may itself hold spaces or a closing one, so
        // the last is searched: "42 (a) b) S 7" gives state S and parent 7.
        const size_t end = line.rfind(')');
        if (end == std::string::npos) continue;
        std::istringstream rest(line.substr(end + 1));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        if (state != 0 && parent == getpid()) ++children;
    }
    return children;
}

struct FolderRow {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;  // empty: only "absolute and not empty" is checked
};

TEST(UserDataFolder, XdgWhenAbsoluteElseHome) {
    const FolderRow rows[] = {
        {"/data/xdg", "/home/u", "/data/xdg"},
        {"/data/xdg/", "/home/u", "/data/xdg"},
        {"relative/xdg", "/home/u", "/home/u/.local/share"},
        {"", "/home/u", "/home/u/.local/share"},
        {std::nullopt, "/home/u/", "/home/u/.local/share"},
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "", ""},
    };
    for (const FolderRow& row : rows) {
        ScopedEnv xdg("XDG_DATA_HOME", row.xdg);
        ScopedEnv home("HOME", row.home);
        const std::string folder = UserDataFolder();
        if (!row.expected.empty()) {
            EXPECT_EQ(folder, row.expected);
        } else {
            ASSERT_FALSE(folder.empty());
            EXPECT_EQ(folder[0], '/');
            EXPECT_TRUE(folder.ends_with("/.local/share")) << folder;
        }
    }
}

TEST(OpenWithDefaultProgram, PassesThePathAsOneArgumentWithoutAShell) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kavro-open-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path log = dir / "args.txt";
    {
        std::ofstream script(dir / "xdg-open");
        // The script writes to a temporary name and then renames it, so the waiting loop never
        // sees a half-written log.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << (dir / "args.tmp").string() << "\"\n"
               << "mv \"" << (dir / "args.tmp").string() << "\" \"" << log.string() << "\"\n";
    }
    chmod((dir / "xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    // The old PATH stays behind the test folder because the script still needs mv.
    ScopedEnv path("PATH", dir.string() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));

    // What the opener received for one path: its argument count and first argument.
    auto opened = [&](const std::string& given) {
        fs::remove(log);
        EXPECT_TRUE(OpenWithDefaultProgram(given));
        // Waits up to 500 times 10 ms, five seconds; after that the result has no count or
        // argument and the comparison fails.
        for (int i = 0; i < 500 && !fs::exists(log); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(log);
        std::string count, argument;
        std::getline(in, count);
        std::getline(in, argument);
        return count + " " + argument;
    };
    // A shell would split this at the semicolon and run touch, creating the file whose absence is
    // checked below.
    const std::string tricky = "/tmp/a file; touch " + (dir / "owned").string() + " $(id) 'q\".txt";
    EXPECT_EQ(opened(tricky), "1 " + tricky);
    EXPECT_FALSE(fs::exists(dir / "owned"));
    // A name that looks like an option reaches the opener as a path.
    EXPECT_EQ(opened("--help.txt"), "1 ./--help.txt");
    // Once the opener ends nothing of it may linger as a zombie.
    int children = ChildProcesses();
    for (int i = 0; i < 300 && children != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        children = ChildProcesses();
    }
    EXPECT_EQ(children, 0);
    EXPECT_FALSE(OpenWithDefaultProgram(""));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace KAV::platform
