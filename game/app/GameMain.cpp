// The game's engine callbacks. A static initialiser puts GameMain into the OnMain slot.
#include "game/app/GameMain.h"

#include <cstdio>
#include <filesystem>

#include "engine/objects/PropertyMap.h"
#include "engine/platform/Folders.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/Render.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/AppWindow.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/FrameMark.h"
#include "engine/runtime/TextConvert.h"
#include "game/app/Config.h"
#include "game/screens/GameWindowFactory.h"
#include "game/app/Game.h"
#include "game/app/LoaderScreen.h"

using namespace KAV;

int gLoadingState = 0;
gcLoaderScreen* gLoaderScreen = nullptr;
KC_LOADER::ThreadFunction gGameWork = &LoadGameWork;
bool gLoadFailed = false;
gcFileOpener gExitFileOpener = &platform::OpenWithDefaultProgram;

namespace {

// The archive password: none. Entries are stored without one, and a password kept in
// the sources would be no secret anyway.
const char* const kArchivePassword = "";

// The slots GameMain fills, in the order it fills them.
constexpr EngineDelegate kGameSlots[] = {OnUpdate, OnDraw,  OnInit,     OnKeyDown,  OnKeyUp,
                                         OnMouseMove, OnExit, OnClose, OnFocusLost, OnFocusGained};

gcContext* Context() { return gcConfig::Instance().GetContext(); }
gcGame* Game() {
    gcContext* context = Context();
    return context != nullptr ? context->game : nullptr;
}

bool FileOrFolderExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// A name taken relative to the start-up folder that stays inside it.
bool IsPlainRelativeName(const std::string& name) {
    const std::filesystem::path path(name);
    if (path.is_absolute()) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

void DeleteLoaderScreen() {
    if (gLoaderScreen == nullptr) return;
    gLoaderScreen->ReleaseTextures();
    delete gLoaderScreen;  // waits for a work that still runs
    gLoaderScreen = nullptr;
}

// The start-up benchmark's mark of the title fully shown, once: the hook then lets go.
void MarkTitleShown(uintptr_t window) {
    reinterpret_cast<KCWindow*>(window)->shown = {};
    RequestFrameMark("title");
}

}  // namespace

int CheckInstallFiles(const KCPropertyMap& edition, const std::string& basePath) {
    for (const char* kind : {"url", "exe"}) {
        const std::string name = std::string(kind) + "_file";
        if (edition.GetInt(std::string("run_if_") + kind + "_lost") != 0) continue;
        if (FileOrFolderExists(basePath + edition.GetString(name))) continue;
        platform::ShowMessageBox("Error", kCorruptInstallText, platform::MessageBoxKind::Error);
        return kResultStartupFailed;
    }
    return 1;
}

void OpenExitFiles(const KCPropertyMap& edition, const std::string& basePath) {
    const std::string url = edition.GetString("url_file");
    if (!url.empty()) {
        if (!IsPlainRelativeName(url)) {
            std::fprintf(stderr, "[exit] url_file \"%s\" is not a name below the game's folder; not opened\n",
                         url.c_str());
        } else if (gExitFileOpener != nullptr) {
            gExitFileOpener(basePath + url);
        }
    }
    const std::string exe = edition.GetString("exe_file");
    if (!exe.empty()) std::fprintf(stderr, "[exit] exe_file \"%s\" is not started on this system\n", exe.c_str());
}

int GameMain(intptr_t) {
    gApplication = CreateApplication();
    // Before any window list loads, and not left to a static initialiser the linker may drop.
    RegisterGameWindows();
    InstallDelegate(OnUpdate, &GameOnUpdate);
    InstallDelegate(OnDraw, &GameOnDraw);
    InstallDelegate(OnInit, &GameOnInit);
    InstallDelegate(OnKeyDown, &GameOnKeyDown);
    InstallDelegate(OnKeyUp, &GameOnKeyUp);
    InstallDelegate(OnMouseMove, &GameOnMouseMove);
    InstallDelegate(OnExit, &GameOnExit);
    InstallDelegate(OnClose, &GameOnClose);
    InstallDelegate(OnFocusLost, &GameOnFocusLost);
    InstallDelegate(OnFocusGained, &GameOnFocusGained);
    if (InitEngine("") < 0) {
        DeleteLoaderScreen();
        ShutdownEngine();
        return kResultFatalExit;
    }
    gRender->clearColor = 0xFF444444;
    gAppWindow->SetIcon(KCFileSystem::Get()->resourcesPath + "data/share/image/gui/icon.png");
    RunMainLoop();
    return gLoadFailed ? kResultStartupFailed : kResultNormalEnd;
}

int GameOnInit(intptr_t) {
    if (gRepository != nullptr) gRepository->password = kArchivePassword;
    gApplication->updateCap = 60;
    gApplication->drawCap = 60;
    if (gFrameTimer != nullptr) gFrameTimer->largestDelta = 1.0f / 30.0f;
    gcConfig& config = gcConfig::Instance();
    if (!config.Load()) return kResultStartupFailed;
    if (CheckInstallFiles(config.editionSettings, KCFileSystem::Get()->basePath) != 1) return kResultStartupFailed;

    gLoadingState = 0;
    gLoadFailed = false;
    gLoaderScreen = new gcLoaderScreen(gGameWork, &config.GetContext()->windows);
    gLoaderScreen->AcquireTextures();
    gLoaderScreen->Start();
    return 1;
}

int LoadGameWork(void* self) {
    auto* loader = static_cast<KC_LOADER*>(self);
    loader->SetProgress(10);
    int result = kResultStartupFailed;
    if (gcGame* game = Game(); game != nullptr && game->Init()) {
        loader->SetProgress(40);
        result = game->PreloadMainWindows() ? 1 : kResultStartupFailed;
    }
    loader->SetProgress(100);
    return result;
}

int GameOnUpdate(intptr_t) { return 1; }

int GameOnDraw(intptr_t) {
    gcConfig& config = gcConfig::Instance();
    if (gLoadingState == 0) {
        if (gLoaderScreen != nullptr) {
            gLoaderScreen->Update();
            gLoaderScreen->Draw();
            if (gLoaderScreen->IsFinished()) {
                // Finished means the work has returned; its result is read only then.
                gLoaderScreen->WaitForWork();
                if (GetLoaderThreadExitCode(gLoaderScreen) < 0) {
                    gApplication->running = 0;
                    gLoadFailed = true;
                }
                GameAfterLoading();
                gLoadingState = 1;
                DeleteLoaderScreen();
            }
        }
    } else if (gcGame* game = Game()) {
        game->Update();
        Context()->sounds.Update();
        game->Draw();
    }
    config.UpdateDisplayMode();
    return 1;
}

int GameAfterLoading() {
    gcContext* context = Context();
    const KCPlayer* player = context != nullptr ? context->players.currentPlayer : nullptr;
    // The game draws its own cursor unless the player turned it off.
    const bool gameCursor = player == nullptr || player->gameCursor;
    if (context != nullptr && context->game != nullptr) {
        context->game->SetSystemCursor(!gameCursor);
    } else if (gAppWindow != nullptr) {
        gAppWindow->ShowSystemCursor(!gameCursor);
    }

    if (context != nullptr) {
        for (KCWindow* window : context->windows.windows) window->Refresh();
        // The developer's "-level" option starts its level in place of the first screen.
        const bool levelStarted = context->game != nullptr && context->game->StartCommandLineLevel();
        const bool touch = gcConfig::Instance().IsTouchPlatform();
        const bool hasTitle = context->windows.FindWindow("Title") != nullptr;
        if (!levelStarted && !touch && hasTitle) {
            if (KCWindow* title = context->windows.Open("Title"))
                title->shown = {reinterpret_cast<uintptr_t>(title), &MarkTitleShown};
        }
        // Touch platforms have no title screen, and an install without one starts at the packs.
        if (!levelStarted && (touch || !hasTitle) && context->game != nullptr) context->game->ShowPacks();
        context->sounds.SetInterval(2.5f);
        context->sounds.SetPlaylistService(true);
        if (KCSoundGroup* music = context->sounds.FindGroup("music")) music->StartPlaylist();
    }

    // Once, now that the first screen is up: the player file was kept aside while loading.
    if (context != nullptr && context->game != nullptr) context->game->ShowLoadNote();

    // A missing text reads as its key.
    const std::wstring title = context != nullptr ? context->strings.Get("window_title") : L"window_title";
    if (gAppWindow != nullptr) gAppWindow->SetTitle(WideToUtf8(title));
    RequestFrameMark("loaded");  // the first frame of the game itself
    return 1;
}

int GameOnKeyDown(intptr_t code) {
    if (gLoadingState == 0) {
        if (gLoaderScreen != nullptr) gLoaderScreen->SkipSplash();
    } else if (gcGame* game = Game()) {
        game->OnButtonDown(int(code));
    }
    return 1;
}

int GameOnKeyUp(intptr_t code) {
    if (gLoadingState != 0)
        if (gcGame* game = Game()) game->OnButtonUp(int(code));
    return 1;
}

int GameOnMouseMove(intptr_t) {
    if (gLoadingState != 0)
        if (gcGame* game = Game()) game->OnMouseMove();
    return 1;
}

int GameOnClose(intptr_t) {
    if (gApplication != nullptr) gApplication->running = 0;
    return 1;
}

int GameOnFocusLost(intptr_t) {
    gcGame* game = Game();
    if (game == nullptr || gLoadingState == 0) return 1;
    game->PauseLevelOnFocusLoss();
    game->SaveAll();
    gcConfig::Instance().MuteAudio();
    return 0;
}

int GameOnFocusGained(intptr_t) {
    gcGame* game = Game();
    if (game == nullptr || gLoadingState == 0) return 1;
    gcConfig::Instance().RestoreAudioVolumes();
    if (auto* player = dynamic_cast<gcPlayer*>(game->context.players.currentPlayer)) player->health.Refresh();
    return 0;
}

int GameOnExit(intptr_t) {
    DeleteLoaderScreen();
    gcConfig& config = gcConfig::Instance();
    config.Shutdown();
    CollectUnusedResources();
    for (const char* group : {"data/share/main/other", "data/share/image/gui", "data"}) UnloadRepository(group);
    UnloadRepository("");
    // The focus slots keep theirs: a focus change during shutdown finds no game and does nothing.
    for (EngineDelegate slot : kGameSlots)
        if (slot != OnFocusLost && slot != OnFocusGained) SetDelegate(slot, nullptr);
    OpenExitFiles(config.editionSettings, KCFileSystem::Get()->basePath);
    ShutdownEngine();
    return 1;
}

namespace {

int RegisterMainCallbacks() {
    InstallDelegate(OnMain, &GameMain);
    InstallDelegate(OnClose, &FatalExit);
    return 0;
}

const int gMainCallbacksRegistered = RegisterMainCallbacks();

}  // namespace
