#pragma once
// Runs an X tool (xdotool, setxkbmap) to its end, for the tests that drive the real display.
#include <string>
#include <vector>

namespace KAV::test {

// The tool's exit status; -1 when it could not start or did not exit normally.
int RunTool(std::vector<std::string> args);

}  // namespace KAV::test
