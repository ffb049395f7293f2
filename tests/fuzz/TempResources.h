#pragma once
// A start-up folder of the process's own, removed at exit, with the file layer started
// afresh inside it; the targets that read resources write their documents there.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/resources/FileSystem.h"

namespace fuzz {

// The resources folder (ending in a slash), made; `name` tells the folders apart.
inline std::string MakeResourcesFolder(const std::string& name) {
    std::string pattern = "/tmp/kavro-fuzz-" + name + "-XXXXXX";
    const char* root = mkdtemp(pattern.data());
    if (root == nullptr) std::abort();
    std::filesystem::current_path(root);
    KAV::KCFileSystem::Shutdown();
    const std::string resources = KAV::KCFileSystem::Get()->resourcesPath;
    std::filesystem::create_directories(resources);
    static std::string folder;
    folder = root;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return resources;
}

}  // namespace fuzz
