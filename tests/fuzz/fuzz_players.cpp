// Any bytes as "players.xml" and as a profile's binary form. Loading never crashes; what
// loads saves and loads again to the same profiles; lives stay in bounds.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/BinaryStream.h"
#include "engine/data/PlayerManager.h"
#include "game/app/GamePlayer.h"

namespace {

namespace fs = std::filesystem;

// The folder is made on the first call and then shared by the later runs in this process. The path
// ends in a slash, so callers append a file name directly.
const std::string& Folder() {
    static const std::string path = [] {
        std::string pattern = (fs::temp_directory_path() / "kavro-fuzz-players-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern + "/";
    }();
    // Registered once the path exists, so it runs before the path is destroyed.
    static const bool removed = (std::atexit([] { fs::remove_all(Folder()); }), true);
    (void)removed;
    return path;
}

// Takes out what is inside but keeps the folder itself, since its path is fixed for the life of
// the process.
void Empty(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

// Refresh runs first, so the bounds are checked on brought-up-to-date lives. Below the maximum
// there may be at most one refill time per missing life: with a maximum of 5 and a count of 3, two
// pass and a third aborts.
void CheckHealth(gcPlayer& player) {
    player.health.Refresh();
    const int max = player.health.Maximum();
    if (player.health.count < 0 || player.health.countdown < 0.0) std::abort();
    if (player.health.count < max && player.health.refillTimes.size() > size_t(max - player.health.count))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = Folder();
    // What an earlier input saved would otherwise be loaded too, and a crash could not be repeated
    // from its own bytes alone.
    Empty(folder);
    if (std::FILE* f = std::fopen((folder + "players.xml").c_str(), "wb")) {
        // With no bytes the file still exists, empty, which is a different case from no file.
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // Declared outside the block because they must outlive the first manager, to be compared with
    // what the second one reads from disk.
    std::vector<std::wstring> names;
    std::wstring current;
    {
        KAV::KCPlayerManager manager;
        manager.SetPlayerFactory(MakeGamePlayer);
        manager.LoadPlayers(folder);
        names = manager.GetPlayerNames();
        current = manager.currentPlayer ? manager.currentPlayer->name : L"";
        // A save may be refused only when the load left a note; a refusal without one aborts.
        if (!manager.SavePlayers(folder).empty() && manager.LoadNote().empty()) std::abort();
        for (KAV::KCPlayer* player : manager.Players()) CheckHealth(*static_cast<gcPlayer*>(player));
    }
    {
        KAV::KCPlayerManager again;
        again.SetPlayerFactory(MakeGamePlayer);
        again.LoadPlayers(folder);
        if (again.GetPlayerNames() != names) std::abort();
        if ((again.currentPlayer ? again.currentPlayer->name : L"") != current) std::abort();
    }
    Empty(folder);

    KAV::KCBinaryStream in(std::vector<uint8_t>(data, data + size));
    gcPlayer player;
    if (player.LoadBinary(in)) {
        KAV::KCBinaryStream out;
        if (!player.SaveBinary(out)) std::abort();
        KAV::KCBinaryStream back(out.Bytes());
        gcPlayer read;
        // The round trip is compared on the items and the refill times only.
        if (!read.LoadBinary(back) || read.items != player.items || read.health.refillTimes != player.health.refillTimes)
            std::abort();
        CheckHealth(read);
    }
    return 0;
}
