// The game's main callback, for now just enough to run the engine's frame: the window
// opens, the loop runs paced, and a close request ends the program normally.
#include "engine/render/Render.h"
#include "engine/resources/FileSystem.h"
#include "engine/runtime/AppWindow.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Delegates.h"
#include "game/app/Config.h"

using namespace KAV;

namespace {

int GameInit(intptr_t) {
    gApplication->updateCap = 60;
    gApplication->drawCap = 60;
    if (gFrameTimer) gFrameTimer->largestDelta = 1.0f / 30.0f;
    return gcConfig::Instance().Load() ? 1 : kResultStartupFailed;
}

int GameClose(intptr_t) {
    gApplication->running = 0;
    return 0;
}

int GameExit(intptr_t) {
    gcConfig::Instance().Shutdown();
    ShutdownEngine();
    return 0;
}

int GameMain(intptr_t) {
    gApplication = CreateApplication();
    InstallDelegate(EngineDelegate::OnInit, &GameInit);
    InstallDelegate(EngineDelegate::OnClose, &GameClose);
    InstallDelegate(EngineDelegate::OnExit, &GameExit);
    if (InitEngine("Nonogram") != 1) {
        ShutdownEngine();
        return kResultFatalExit;
    }
    gRender->clearColor = 0xFF444444;
    gAppWindow->SetIcon(KCFileSystem::Get()->resourcesPath + "data/share/image/gui/icon.png");
    RunMainLoop();
    return kResultNormalEnd;
}

int RegisterMainCallbacks() {
    InstallDelegate(EngineDelegate::OnMain, &GameMain);
    InstallDelegate(EngineDelegate::OnClose, &FatalExit);
    return 0;
}

const int gMainCallbacksRegistered = RegisterMainCallbacks();

}  // namespace
