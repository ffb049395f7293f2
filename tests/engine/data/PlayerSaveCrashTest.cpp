// A process killed at any moment while saving leaves "players.xml" whole: the last
// generation it reported saved, or the one after it.
#include "engine/data/Player.h"
#include "engine/data/PlayerManager.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace KAV {
namespace {

namespace fs = std::filesystem;

// The first profile carries the generation counter; the last one shows whether the end of the file
// was read.
constexpr int kProfiles = 20;
constexpr int kItemsEach = 250;  // about 200 kB in all, so kills land mid-write

// An unset or empty variable gives the fallback. A text that doesn't start with a number gives 0,
// which as a count of rounds means that none is run.
unsigned long EnvironmentNumber(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// The counter is an ordinary item count of the first profile, so it goes to disk and back with the
// data it stands for.
int Generation(const KCPlayerManager& manager) { return manager.Players().at(0)->GetItemCount("generation"); }

// Saves the next generation over and over, reporting each save that returned success.
[[noreturn]] void SaveForever(const std::string& folder, int reportFd) {
    KCPlayerManager manager;
    // The failure paths use _exit, which skips the exit handlers and the flushing of output
    // buffers copied from the parent by fork. The different codes show which step failed.
    if (!manager.LoadPlayers(folder)) _exit(2);
    int generation = Generation(manager);
    for (;;) {
        manager.Players()[0]->items["generation"] = ++generation;
        if (!manager.SavePlayers(folder).empty()) _exit(3);
        // Reported after the save has returned, so the pipe can lag behind the file by one
        // generation but can't run ahead of it.
        if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(4);
    }
}

TEST(PlayerSaveCrashTest, AKillMidSaveLeavesTheLastSavedOrTheNextGeneration) {
    const unsigned long rounds = EnvironmentNumber("KAVRO_CRASH_ROUNDS", 300);
    const unsigned long seed = EnvironmentNumber("KAVRO_CRASH_SEED", std::random_device{}());
    std::printf("crash rounds %lu, seed %lu (KAVRO_CRASH_SEED repeats it)\n", rounds, seed);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    std::uniform_int_distribution<int> delayMicroseconds(0, 50000);

    test::TempFolder folder;
    {
        KCPlayerManager manager;
        manager.LoadPlayers(folder.Path());
        for (int p = 0; p < kProfiles; ++p) {
            auto* player = new KCPlayer;
            player->name = L"profile " + std::to_wstring(p);
            // The value depends on both indexes, so an item read into the wrong profile or under
            // the wrong name would show in most places.
            for (int i = 0; i < kItemsEach; ++i) player->items["item_" + std::to_string(i)] = i * p;
            manager.AppendPlayer(player);
        }
        manager.Players()[0]->items["generation"] = 0;
        ASSERT_EQ(manager.SavePlayers(folder.Path()), "");
    }

    // The generation found at the end of the previous round. It stands in for a report when the
    // child is killed before its first one.
    int onFile = 0;
    for (unsigned long round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveForever(folder.Path(), pipeFds[1]);
        }
        // The parent must give up its own write end, or the reading loop below would wait forever
        // instead of meeting the end of the pipe.
        close(pipeFds[1]);
        usleep(useconds_t(delayMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped, neither the pipe nor the file can change, so reading both
        // gives one consistent picture.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that exits by itself has hit one of the failure codes, and the round would prove
        // nothing about a kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself: " << status;

        int reported = onFile;
        int generation = 0;
        while (read(pipeFds[0], &generation, sizeof generation) == sizeof generation) reported = generation;
        close(pipeFds[0]);

        KCPlayerManager manager;
        ASSERT_TRUE(manager.LoadPlayers(folder.Path())) << manager.LoadNote();
        ASSERT_EQ(manager.Players().size(), size_t(kProfiles));
        // The last item of the last profile, 249 * 19 = 4731: a file cut short would lack it.
        EXPECT_EQ(manager.Players().back()->GetItemCount("item_" + std::to_string(kItemsEach - 1)),
                  (kItemsEach - 1) * (kProfiles - 1));
        onFile = Generation(manager);
        // With 7 reported, the file may hold 7, or 8 if the kill fell between the finished save
        // and its report.
        ASSERT_TRUE(onFile == reported || onFile == reported + 1) << onFile << " on file, " << reported << " reported";
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename().string();
            // A kill may leave the temporary file behind, and the next round has to load and save
            // in spite of it.
            ASSERT_TRUE(name == "players.xml" || name == "players.xml.tmp") << name;
        }
    }
}

}  // namespace
}  // namespace KAV
