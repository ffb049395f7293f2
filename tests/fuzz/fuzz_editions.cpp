// Any bytes as "editions.xml": never a crash; the cascade either names a gameplay file
// that loads or ends in the fatal report naming it, and a match leaves `type` equal to
// the edition asked for.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "FuzzCheck.h"
#include "TempResources.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FatalLoadError.h"
#include "game/app/Config.h"

namespace {

using fuzz::Check;

namespace fs = std::filesystem;

// Writes each input as the editions document of one resource group, asks a new config for the
// "desktop" edition and checks the outcome. A valid gameplay file is made once for the cascade to
// find, and fatal load errors are turned into exceptions so that their text can be checked. Each
// input gets its own repository, deleted at the end.
std::string gResources;

struct Fatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Prepare() {
    gResources = fuzz::MakeResourcesFolder("editions");
    fs::create_directories(gResources + "data/share/main/other");
    std::ofstream(gResources + "data/share/main/other/gameplay.xml") << "<gameplay><param key='a' value='1'/></gameplay>";
    KAV::SetFatalLoadErrorHandler([](const std::string& name) { throw Fatal(name); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = (Prepare(), true);
    (void)prepared;
    // Replaces the previous input, and the stream closes with this statement, before the group is
    // loaded.
    std::ofstream(gResources + "data/share/main/other/editions.xml", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    KAV::gRepository = new KAV::KCRepository();
    KAV::gRepository->LoadGroup("data/share/main/other");
    {
        // Scoped so that the config is gone before the repository is deleted below.
        gcConfig config;
        config.gameSettings.Set("edition", "desktop");
        try {
            const bool matched = config.LoadEdition();
            Check(!matched || config.editionSettings.GetString("type") == "desktop");
            // Required even without a match, when `type` may differ from "desktop".
            Check(config.editionSettings.GetString("gameplay").empty() == false);
        } catch (const Fatal& fatal) {
            Check(std::string(fatal.what()) == "data/share/main/other editions.xml" ||
                  std::string(fatal.what()) == "edition.gameplay");
        }
    }
    KAV::CollectUnusedResources();
    delete KAV::gRepository;
    KAV::gRepository = nullptr;
    return 0;
}
