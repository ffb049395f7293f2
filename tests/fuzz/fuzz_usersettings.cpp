// Any bytes as the user's settings file: never a crash; the file is either read (only
// `fullscreen` taken, as a switch) or kept aside unchanged, and the next save writes a
// fresh file that reads back.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzCheck.h"
#include "game/app/Config.h"

namespace {

using fuzz::Check;

namespace fs = std::filesystem;

std::string gFolder;  // the save folder

void Prepare() {
    std::string pattern = (fs::temp_directory_path() / "kavro-fuzz-settings-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    gFolder = pattern + "/Kavro/Nonogram/";
    static const std::string root = pattern;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(root, ec);
    });
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = (Prepare(), true);
    (void)prepared;
    std::error_code ec;
    fs::remove_all(gFolder, ec);
    fs::create_directories(gFolder);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(gFolder + "game.xml", std::ios::binary) << bytes;

    gcConfig config;
    config.gameSettings.Set("company", "Kavro");
    config.gameSettings.Set("product", "Nonogram");
    config.gameSettings.Set("lang", "en");
    Check(config.LoadUserGameXml());
    Check(config.gameSettings.GetString("lang") == "en");
    const std::string text = config.gameSettings.GetString("fullscreen");
    Check(text == "1" || text == "0");
    // Read in place, or moved aside whole.
    if (!fs::exists(gFolder + "game.xml")) {
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(gFolder)) {
            kept = kept || (entry.path().filename().string().rfind("game.xml.broken-", 0) == 0 &&
                            Read(entry.path().string()) == bytes);
        }
        Check(kept);
    }
    Check(config.SaveGameXml().empty());
    gcConfig again;
    again.gameSettings.Set("company", "Kavro");
    again.gameSettings.Set("product", "Nonogram");
    again.gameSettings.Set("fullscreen", !config.gameSettings.GetBool("fullscreen"));
    Check(again.LoadUserGameXml());
    Check(again.gameSettings.GetBool("fullscreen") == config.gameSettings.GetBool("fullscreen"));
    return 0;
}
