// The game's whole loading work on a loader's worker thread, over the shipped Resources as
// the program opens them: every service loaded, the gameplay services filled from them, a
// default player made and saved, and a window's click sound played by the sound library.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gui/GuiLayers.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "engine/data/Pack.h"
#include "engine/runtime/Loader.h"
#include "engine/sound/SoundGroup.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GameMain.h"
#include "game/gameplay/GameplayServices.h"
#include "support/EngineFixture.h"
#include "support/OnePlayer.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class Work : public KAV::KC_LOADER {
public:
    void Draw() override {}
    void Update() override {}
};

class StartupLoadingWork : public KAV::test::EngineTest {
protected:
    void SetUp() override {
        if (!fs::is_directory(std::string(KAVRO_BINARY_DIR) + "/Resources/data/share/font"))
            GTEST_SKIP() << "this build has no built Resources";
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        saved_ = fs::current_path();
        fs::current_path(KAVRO_BINARY_DIR);
        KAV::KCFileSystem::Shutdown();
        KAV::KCFileSystem::Get();
        const char* xdg = std::getenv("XDG_DATA_HOME");
        savedXdg_ = xdg != nullptr ? xdg : "";
        hadXdg_ = xdg != nullptr;
        setenv("XDG_DATA_HOME", saves_.Path().c_str(), 1);
    }
    void TearDown() override {
        if (IsSkipped()) return;
        gcConfig::Instance().Shutdown();
        if (hadXdg_) {
            setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        KAV::KCFileSystem::Shutdown();
        fs::current_path(saved_);
        EngineTest::TearDown();
    }

    // The configuration and the loading work as the program runs them; false when either fails.
    bool LoadGame() {
        gcConfig& config = gcConfig::Instance();
        // The folder list is kept from an earlier load in this process; this one mounts the build's.
        config.dataFolders.clear();
        if (!config.Load() || config.GetContext()->game == nullptr) return false;
        Work work;
        work.threadFunction = &LoadGameWork;
        work.Start();
        work.WaitForWork();
        return work.GetThreadExitCode() == 1;
    }

    // The save folder holds one profile, "player", current.
    void SeedOnePlayer() { saves_.Write(KAV::test::kProfilesFile, KAV::test::OnePlayerProfile()); }

    KAV::test::TempFolder saves_;
    fs::path saved_;
    std::string savedXdg_;
    bool hadXdg_ = false;
};

TEST_F(StartupLoadingWork, EveryServiceLoadsOnTheWorkerAndTheGameplayServicesComeFromThem) {
    gcConfig& config = gcConfig::Instance();
    // The folder list is kept from an earlier load in this process; this one mounts the build's.
    config.dataFolders.clear();
    ASSERT_TRUE(config.Load());
    gcContext& context = *config.GetContext();
    ASSERT_NE(context.game, nullptr);
    Work work;
    work.threadFunction = &LoadGameWork;
    work.Start();
    work.WaitForWork();
    ASSERT_EQ(work.GetThreadExitCode(), 1);
    EXPECT_EQ(work.GetProgress(), 100);

    gcGame& game = *context.game;
    EXPECT_TRUE(context.packs.IsLoaded());
    EXPECT_FALSE(context.packs.GetPacks(0).empty());
    EXPECT_FALSE(context.packs.GetPacks(1).empty());
    ASSERT_NE(context.sounds.FindGroup("sounds"), nullptr);
    ASSERT_NE(context.sounds.FindGroup("music"), nullptr);
    EXPECT_FALSE(context.fonts.fonts.empty());
    EXPECT_FALSE(context.storeItems.Items().empty());
    EXPECT_NE(game.cursor.sprite, nullptr);
    EXPECT_NE(context.windows.FindWindow("Fade_Transition"), nullptr);
    EXPECT_EQ(context.players.listener, &game);
    EXPECT_NE(game.notificationText, L"m_notification_health");
    // The desktop edition makes no default player: the first Play asks the name.
    EXPECT_EQ(context.players.currentPlayer, nullptr);
    EXPECT_TRUE(context.players.Players().empty());
    EXPECT_EQ(game.templatePlayer.GetItemCount("life"), 5);

    const gcGameplayServices& services = GameplayServices();
    EXPECT_EQ(services.bus, &context.bus);
    EXPECT_EQ(services.fonts, &context.fonts);
    EXPECT_FALSE(services.resources.empty());
    EXPECT_EQ(services.resources.count("ambient"), 1u);
    EXPECT_EQ(LookupGameplayString("window_title"), context.strings.Get("window_title"));
    EXPECT_NE(LookupGameplayString("window_title"), L"window_title");
    // The router of the record is the game's: a window command through it opens the window.
    RouteGameplayCommand("windows::open::Fade_Transition");
    EXPECT_NE(context.windows.FindOpenWindow("Fade_Transition"), nullptr);
    // A window's click sound goes to the sound library's "sounds" group.
    EXPECT_EQ(context.windows.sound.function != nullptr, true);
    EXPECT_EQ(PlayWindowSound(&config, "buttonclick"), 1);
    EXPECT_EQ(PlayWindowSound(&config, "no_such_sound"), -1);
}

ino_t Inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

struct LifeCase {
    bool heart;
    bool player;
    int packType;
    int lives;
    bool taken;  // a life lost and the profiles saved
};

TEST_F(StartupLoadingWork, ALifeIsTakenAndSavedOnlyWithHeartsAPlayerANormalPackAndALifeLeft) {
    SeedOnePlayer();
    ASSERT_TRUE(LoadGame());
    gcConfig& config = gcConfig::Instance();
    gcContext& context = *config.GetContext();
    auto* player = dynamic_cast<gcPlayer*>(context.players.currentPlayer);
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(context.packs.GetPacks(KAV::PACK_NORMAL).empty());
    ASSERT_FALSE(context.packs.GetPacks(KAV::PACK_TUTORIAL).empty());
    const bool heart = config.editionSettings.GetBool("heart");
    std::vector<LifeCase> cases;
    for (bool h : {true, false})
        for (bool p : {true, false})
            for (int type : {KAV::PACK_NORMAL, KAV::PACK_TUTORIAL})
                for (int lives : {0, 3}) cases.push_back({h, p, type, lives, h && p && type == 0 && lives > 0});
    const std::string file = "Kavro/Nonogram/players.xml";
    for (const LifeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "heart " << c.heart << ", player " << c.player << ", pack type "
                                        << c.packType << ", lives " << c.lives);
        config.editionSettings.Set("heart", c.heart);
        context.packs.currentPack = &context.packs.GetPacks(c.packType).front();
        player->health.count = c.lives;
        player->health.refillTimes.clear();
        player->health.refilling = false;
        context.players.currentPlayer = player;
        context.game->SaveAll();
        const std::string before = saves_.Read(file);
        ASSERT_FALSE(before.empty());
        // Every save puts a new file in place: a save that wrote the same bytes shows too.
        const ino_t inode = Inode(saves_.Path() + file);
        context.players.currentPlayer = c.player ? player : nullptr;
        context.game->TakeLife();
        context.players.currentPlayer = player;
        EXPECT_EQ(player->health.count, c.taken ? c.lives - 1 : c.lives);
        EXPECT_EQ(saves_.Read(file) != before, c.taken);
        EXPECT_EQ(Inode(saves_.Path() + file) != inode, c.taken);
    }
    config.editionSettings.Set("heart", heart);
}

}  // namespace
