/*
 * Turns the argument array into options and stores them in a fresh global map, flags as true and
 * the rest as text.
 */
#include "engine/runtime/CommandLine.h"

#include <optional>

#include "engine/objects/PropertyMap.h"

namespace KAV {

std::vector<KSCommandLineOption> ParseCommandLine(int argc, const char* const* argv) {
    std::vector<KSCommandLineOption> options;
    std::optional<std::string> pending;
    for (int i = 0; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        const std::string argument = argv[i];
        // Any leading dash starts an option, even a negative number: "-a 1 -b -c 2 d" gives a = 1,
        // flag b and c = 2, while "-x -5" gives only flag x.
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
    delete gCommandLine;
    gCommandLine = new KCPropertyMap;
    for (const KSCommandLineOption& option : ParseCommandLine(argc, argv)) {
        if (option.flag) {
            gCommandLine->Set(option.name, true);
        } else {
            SetCommandLineOption(option.name, option.value);
        }
    }
}

}  // namespace KAV
