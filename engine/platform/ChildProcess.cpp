/*
 * Starts a program with posix_spawn, giving it a fresh signal state and, if asked, its own process
 * group.
 */
#include "engine/platform/ChildProcess.h"

#include <signal.h>
#include <spawn.h>

extern char** environ;

namespace KAV::platform {

pid_t StartChildProcess(const std::string& program, const std::vector<std::string>& argv,
                        ChildProcessOptions options) {
    // posix_spawn takes non-const character pointers, hence the copy. The strings are not touched
    // after their pointers are taken, so these stay valid.
    std::vector<std::string> arguments = argv;
    std::vector<char*> pointers;
    pointers.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    // The argument list has to end with a null pointer.
    pointers.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return -1;
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Ignored signals stay ignored across an exec, so they are reset by name.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.ownProcessGroup) {
        // Group 0 means a new group whose id is the child's own process id.
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);

    pid_t pid = 0;
    const int result = options.searchPath
                           ? posix_spawnp(&pid, program.c_str(), nullptr, &attributes, pointers.data(), environ)
                           : posix_spawn(&pid, program.c_str(), nullptr, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // The spawn calls return an error number directly, with 0 for success.
    return result == 0 ? pid : -1;
}

}  // namespace KAV::platform
