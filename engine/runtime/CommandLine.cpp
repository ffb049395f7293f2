#include "engine/runtime/CommandLine.h"

#include <optional>

#include "engine/runtime/EngineSeams.h"

namespace KAV {

std::vector<KSCommandLineOption> ParseCommandLine(int argc, const char* const* argv) {
    std::vector<KSCommandLineOption> options;
    std::optional<std::string> pending;
    for (int i = 0; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        const std::string argument = argv[i];
        if (!argument.empty() && argument[0] == '-') {
            if (pending) options.push_back({*pending, {}, true});
            pending = argument.substr(1);
        } else if (pending) {
            options.push_back({*pending, argument, false});
            pending.reset();
        }
    }
    return options;
}

void StoreCommandLine(int argc, const char* const* argv) {
    // Seam: the property maps (engine/objects) fill the command-line entries.
    if (gEngineSeams.createCommandLine) gEngineSeams.createCommandLine();
    for (const KSCommandLineOption& option : ParseCommandLine(argc, argv)) {
        if (option.flag) {
            if (gEngineSeams.setCommandLineBool) gEngineSeams.setCommandLineBool(option.name);
        } else if (gEngineSeams.setCommandLineText) {
            gEngineSeams.setCommandLineText(option.name, option.value);
        }
    }
}

}  // namespace KAV
