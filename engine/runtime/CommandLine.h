#pragma once
// The command line: "-name value" pairs kept in gCommandLine; no option changes behaviour.
#include <string>
#include <vector>

namespace KAV {

struct KSCommandLineOption {
    std::string name;   // without its dash
    std::string value;  // empty for a flag
    bool flag = false;  // stored as the boolean true

    bool operator==(const KSCommandLineOption&) const = default;
};

// The options in the order they are stored: an option followed by another option is
// a flag, one followed by a plain argument takes it as its text, one left pending at
// the end is dropped, and plain arguments with no option pending are ignored.
std::vector<KSCommandLineOption> ParseCommandLine(int argc, const char* const* argv);

// Creates gCommandLine and stores the options in it.
void StoreCommandLine(int argc, const char* const* argv);

}  // namespace KAV
