/*
 * Runs a real game object on window and level files written to a temporary folder, stepped frame
 * by frame from a test. The order matters: files are written and saves redirected first, then
 * Start loads them and builds the context, the game and one player. After that, Frames advances
 * the game while window events collect in a list the test drains. Config settings and the tutorial
 * manager are process-wide, so what Start and SaveToFolder overwrite is copied beforehand and put
 * back in TearDown.
 */
#include "GameSceneFlowFixture.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/runtime/FrameTimer.h"
#include "game/app/TutorialManager.h"
#include "game/screens/GameWindowFactory.h"
#include "support/LevelSceneFiles.h"
#include "support/ResourcesFolder.h"

namespace scene_flow_test {

void GameFlow::SetUp() {
    GuiFixture::SetUp();
    if (HasFatalFailure()) return;
    KAV::test::WriteLevelSceneFiles(*folder_);
    RegisterGameWindows();
}

// The name, type and inner markup are pasted in unescaped, so a single quote in name or type would
// end its attribute early. The file is only queued here; Start creates the window from it.
void GameFlow::WriteWindow(const std::string& name, const std::string& type, const std::string& inside) {
    const std::string file = "window_" + name + ".xml";
    folder_->Write(file, "<window _type='" + type + "' _name='" + name +
                             "' _typeOpen='SH_FADE' _typeClose='SH_FADE' _timeShow='0.1' _timeHide='0.1'><GUI>" +
                             inside + "</GUI></window>");
    windowFiles.push_back(file);
}

// Not added to windowFiles: steps reach the game through the tutorial manager's Load in Start. The
// button's ID and button_next must both be 7 for the step to name its own button.
void GameFlow::WriteStep(const std::string& file, const std::string& name, bool inStack) {
    folder_->Write("tutorial1/tutorial/01/" + file,
                   "<window _type='TWindow_TutorialStep' _name='" + name +
                       "' _typeOpen='SH_FADE' _typeClose='SH_FADE' _timeShow='0.1' _timeHide='0.1'>"
                       "<GUI><BUTTON5 ID='7' TEXTURE='button.png'><POSITION>100 100</POSITION></BUTTON5></GUI>"
                       "<messages_start><m value='gameplay::shown::" +
                       name + "' delay='0'/></messages_start>"
                       "<settings><param key='button_next' value='7'/><param key='is_in_stack' value='" +
                       std::string(inStack ? "1" : "0") + "'/></settings></window>");
}

void GameFlow::SaveToFolder() {
    saves_ = std::make_unique<KAV::test::TempFolder>();
    gcConfig& config = gcConfig::Instance();
    // Copied before the two Set calls below, since TearDown writes this copy back whole.
    savedGame_ = config.gameSettings;
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) savedXdg_ = xdg;
    setenv("XDG_DATA_HOME", saves_->Path().c_str(), 1);
    config.gameSettings.Set("company", std::string("Tests"));
    config.gameSettings.Set("product", std::string("Flow"));
    saveFolder_ = config.GetSaveFolder();
    ASSERT_EQ(saveFolder_, saves_->Path() + "Tests/Flow/");
    std::filesystem::create_directories(saveFolder_);
    // The folder must exist before it can be watched. Non-blocking mode makes read fail on an
    // empty queue, which is what ends the loop in TakePlayerSaves.
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch_, 0);
    ASSERT_GE(inotify_add_watch(watch_, saveFolder_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
}

int GameFlow::TakePlayerSaves() {
    int saves = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(watch_, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The atomic save renames its temporary file over the old one.
            if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 && std::strcmp(event->name, "players.xml") == 0)
                ++saves;
            // Records vary in size: the fixed header plus len bytes of padded name. With a 16-byte
            // header and len 16, the next record starts 32 bytes on.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return saves;
}

std::string GameFlow::SavedPlayers() const {
    return saves_ ? saves_->Read("Tests/Flow/players.xml") : std::string();
}

void GameFlow::Start() {
    LoadRepository();
    // Also tells TearDown that the settings were copied; without it, a failure before this point
    // would restore empty maps.
    services_ = std::make_unique<gcGameplayServicesScope>(GameplayServices());
    gcConfig& config = gcConfig::Instance();
    savedSettings_ = config.gameplaySettings;
    savedEdition_ = config.editionSettings;
    for (const auto& [key, name] : KAV::test::LevelSceneResourceNames()) config.gameplaySettings.Set(key, name);
    config.editionSettings.Set("gameplay_ad", 1);
    config.editionSettings.Set("platform", std::string("PC"));
    context = std::make_unique<gcContext>();
    context->windows.SetFallbackFactory(&CreateGameWindow);
    ASSERT_TRUE(context->packs.LoadAll(nullptr, "pack.xml"));
    game = std::make_unique<gcGame>(*context);
    // The game sets its own; the test's goes over it.
    if (windowFactory != nullptr) context->windows.SetFallbackFactory(windowFactory);
    // The parts of loading a level needs; the rest of loading has its own tests.
    ASSERT_TRUE(game->gameplay->LoadSettings());
    game->gameplay->controls.LoadAll();
    for (const std::string& file : windowFiles) ASSERT_NE(context->windows.CreateWindowFromFile(file), nullptr) << file;
    gcTutorialManager::Instance().Clear();
    gcTutorialManager::Instance().Load(context->packs, context->windows, "");
    // Saving is refused before the players are loaded: none are there yet.
    if (saves_) { EXPECT_FALSE(context->players.LoadPlayers(saveFolder_)); }
    player = new gcPlayer();
    player->name = L"tester";
    player->items["error"] = 3;
    ASSERT_TRUE(context->players.AppendPlayer(player));
    context->players.currentPlayer = player;
    // Set last, so window events raised earlier in Start are not recorded.
    context->windows.event = {reinterpret_cast<uintptr_t>(this), &OnWindowEvent};
}

void GameFlow::TearDown() {
    if (game) {
        game->gameplay->CloseLevel();
        game->gameplay->Leave();
    }
    gcTutorialManager::Instance().Clear();
    if (context) context->windows.event = {};
    // The game was built on a reference to the context, so it goes first.
    game.reset();
    context.reset();
    if (services_) {
        gcConfig::Instance().gameplaySettings = savedSettings_;
        gcConfig::Instance().editionSettings = savedEdition_;
    }
    services_.reset();
    if (saves_) {
        if (watch_ >= 0) close(watch_);
        gcConfig::Instance().gameSettings = savedGame_;
        if (savedXdg_) {
            setenv("XDG_DATA_HOME", savedXdg_->c_str(), 1);
        } else {
            // An unset variable differs from an empty one, hence the optional.
            unsetenv("XDG_DATA_HOME");
        }
        saves_.reset();
    }
    GuiFixture::TearDown();
}

void GameFlow::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        // Time follows the frame count, not the clock: a 2 s wait takes about 120 frames.
        KAV::gFrameDelta = kFrameDelta;
        game->Update();
        Step();
    }
}

bool GameFlow::IsOpen(const std::string& name) const { return context->windows.FindOpenWindow(name) != nullptr; }

std::vector<std::string> GameFlow::TakeEvents() {
    std::vector<std::string> taken;
    taken.swap(events_);
    return taken;
}

// Static because the callback carries only an integer, which holds the fixture's address. Events
// starting with "click." are dropped; others, such as "open.purchase_success", are kept unchanged.
void GameFlow::OnWindowEvent(uintptr_t user, const std::string& event) {
    if (event.rfind("click.", 0) == 0) return;
    reinterpret_cast<GameFlow*>(user)->events_.push_back(event);
}

}  // namespace scene_flow_test
