#pragma once
// Starting another program from this one.
#include <sys/types.h>

#include <string>
#include <vector>

namespace KAV::platform {

struct ChildProcessOptions {
    bool searchPath = false;       // look the program up on PATH, as a shell would
    bool ownProcessGroup = false;  // a group of its own, so that it and its children end together
};

// Starts program with argv (its name first) and our environment, with no signal blocked and
// SIGINT, SIGTERM and SIGPIPE at their defaults, whatever this process blocks or ignores.
// The child's id, or -1 when it could not be started.
pid_t StartChildProcess(const std::string& program, const std::vector<std::string>& argv,
                        ChildProcessOptions options = {});

}  // namespace KAV::platform
