/*
 * Starts a program found through PATH with this process's environment and waits for it to end.
 */
#include "support/RunTool.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace KAV::test {

int RunTool(std::vector<std::string> args) {
    // The pointers lead into args, a by-value copy that outlives the call; its first entry must be
    // the program name.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace KAV::test
