/*
 * Builds the engine's global objects in dependency order, drives them through a paced loop and
 * takes them down again. Each pass of RunMainLoop, or of StepFrame when something else drives the
 * loop, runs UpdateStep and then DrawStep. Both pace themselves in the same way: elapsed time
 * gathers in an accumulator, a counter says how many steps that time has already paid for, and the
 * two restart together after a second. InitEngine must come before the loop, and ShutdownEngine
 * joins the sound thread before deleting anything.
 */
#include "engine/runtime/Application.h"

#include <cstdio>
#include <cstdlib>

#include "engine/platform/Clock.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/Render.h"
#include "engine/runtime/AppWindow.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/FatalLoadError.h"
#include "engine/runtime/FrameMark.h"
#include "engine/objects/PropertyMap.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/MessagePump.h"
#include "engine/runtime/Threads.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/SoundThread.h"

namespace KAV {

KCApplication* gApplication = nullptr;

// Each call resets the same static record, so its address stays valid and must not be deleted. The
// globals are set to null without deleting what they point to; release live objects with
// ShutdownEngine first.
KCApplication* CreateApplication() {
    static KCApplication application;
    application = KCApplication{};
    application.pacingTimer.Reset();
    gInput = nullptr;
    gAppWindow = nullptr;
    gRender = nullptr;
    gFrameTimer = nullptr;
    gSoundDevice = nullptr;
    gRepository = nullptr;
    return &application;
}

bool KCApplication::WaitFrame() {
    updateAccumulator += pacingTimer.Tick();
    if (updateCap == 0) return true;
    // The time at which the next update falls due, counted from the last restart. With a cap of 60
    // and no updates yet it is 0.0167 s; at 0.010 s elapsed the call sleeps 6 ms (the fraction is
    // cut) and returns false, and the next call measures again.
    const float due = float(updateCount + 1) * (1.0f / float(updateCap));
    if (due > updateAccumulator) {
        platform::SleepMilliseconds(static_cast<uint32_t>((due - updateAccumulator) * 1000.0f));
        return false;
    }
    return true;
}

int InitEngine(const std::string& titleUtf8) {
    if (gApplication == nullptr) gApplication = CreateApplication();
    KCApplication& app = *gApplication;
    if (&app.title != &titleUtf8) app.title = titleUtf8;

    gInput = new KCInput;

    gAppWindow = new KCAppWindow(app.width, app.height);
    // The mode flags must be in place before Create, which reads them for the window options and
    // for SetMode.
    gAppWindow->fullscreen = app.fullscreen;
    gAppWindow->keepAspect = app.keepAspect;
    if (gAppWindow->Create(app.title) != 1) {
        // Going on without a window would leave a program nobody can see or close.
        platform::ShowMessageBox("Error", "The game window could not be created: " + gAppWindow->CreateError(),
                                 platform::MessageBoxKind::Error);
        // What has been built so far stays in its globals, where ShutdownEngine deletes it.
        return kResultStartupFailed;
    }
    // Valid only now: the window's constructor measured these.
    app.desktopWidth = gDesktopWidth;
    app.desktopHeight = gDesktopHeight;

    gRender = new KCRender;
    if (gRender->Init(gAppWindow->GetWindow()) != 1) {
        platform::ShowMessageBox("Error",
                                 "No drawing device could be made: the game needs OpenGL 3.3, "
                                 "hardware-accelerated or in software.",
                                 platform::MessageBoxKind::Error);
        return kResultStartupFailed;
    }
    gRender->SetDisplayMode(app.width, app.height, app.fullscreen != 0, app.keepAspect != 0);

    gFrameTimer = new KCFrameTimer(&gFrameDelta);

    gSoundDevice = new KCSoundDevice;
    // Missing sound is not fatal; start-up goes on after the warning.
    if (gSoundDevice->Init() != 1) {
        platform::ShowMessageBox("Warning", "No sound device has been detected. The game will continue without audio.",
                                 platform::MessageBoxKind::Warning);
    }
    gRepository = new KCRepository;

    // Installed before OnInit fires, so the game's own start-up code can already use both slots.
    InstallDelegate(EngineDelegate::OnReleaseResource, &ReleaseResourceByObject);
    InstallDelegate(EngineDelegate::OnFrame, &StepFrame);

    return FireDelegate(EngineDelegate::OnInit);
}

void RunMainLoop() {
    if (gInput == nullptr || gRender == nullptr || gApplication == nullptr) return;
    KCApplication& app = *gApplication;
    // Withdraws the stop request an earlier ShutdownEngine may have made, before the new thread
    // starts.
    ResetSoundStreamThreadStop();
    app.soundThread = StartThread(&SoundStreamThread, nullptr);
    app.running = 1;
    BeginServingFatalReports();
    FireDelegate(EngineDelegate::OnStart);
    while (app.running) {
        UpdateStep();
        // The update step may have cleared the flag through a delegate; no frame is drawn after
        // that.
        if (app.running) DrawStep();
    }
    FireDelegate(EngineDelegate::OnExit);
    EndServingFatalReports();
}

int UpdateStep() {
    // A worker's fatal report is shown here, between frames, and ends the program.
    ServeFatalLoadError();
    if (gApplication == nullptr) return 0;
    KCApplication& app = *gApplication;
    app.updateRan = false;
    if (!app.WaitFrame()) return 0;
    app.updateCount += 1;
    // Count and time must restart together, or the due time would no longer match the updates
    // made. Time beyond the full second is dropped.
    if (app.updateAccumulator >= 1.0f) {
        app.updateAccumulator = 0.0f;
        app.updateCount = 0;
    }
    if (gFrameTimer) gFrameTimer->Tick();
    app.updateRan = true;
    // The game updates first; events pumped at the end of this pass reach it after its OnUpdate.
    FireDelegate(EngineDelegate::OnUpdate);
    if (gInput) gInput->UpdateKeys();
    PumpMessages();
    return 0;
}

void DrawStep() {
    if (gApplication == nullptr) return;
    KCApplication& app = *gApplication;
    // A pass whose update step waited has no new time to add; adding the old delta again
    // would run game time ahead of the clock whenever presenting does not block.
    if (app.updateRan) {
        app.drawAccumulator += gFrameDelta;
        app.updateRan = false;
    }
    // With a cap of 60 and two frames drawn, the third waits for 3/60 = 0.05 s. An early return
    // keeps the accumulated time, so nothing is lost for the next pass.
    if (app.drawCap != 0 && float(app.drawCount + 1) * (1.0f / float(app.drawCap)) > app.drawAccumulator) return;
    // A frame that cannot begin is not counted, so it remains due on the next pass.
    if (gRender == nullptr || gRender->BeginFrame() != 1) return;
    app.drawCount += 1;
    if (app.drawAccumulator >= 1.0f) {
        app.drawAccumulator = 0.0f;
        app.drawCount = 0;
    }
    FireDelegate(EngineDelegate::OnDraw);
    gRender->EndFrame();
    MarkFrameSwapped();
}

int StepFrame(intptr_t) {
    if (gApplication == nullptr || !gApplication->running) return kResultNotRunning;
    UpdateStep();
    // Checked again because the update step can end the run. The final 1 means still running, even
    // if both steps only waited.
    if (!gApplication->running) return kResultNotRunning;
    DrawStep();
    return 1;
}

void SetScreenMode(bool fullscreen) {
    if (gApplication == nullptr) return;
    KCApplication& app = *gApplication;
    const uint8_t flag = fullscreen ? 1 : 0;
    if (app.width == 1024 && app.height == 768 && app.fullscreen == flag && app.keepAspect == 1) return;
    // The record changes even without a window or renderer; InitEngine later builds both from
    // these values.
    app.width = 1024;
    app.height = 768;
    app.fullscreen = flag;
    app.keepAspect = 1;
    if (gAppWindow) gAppWindow->SetMode(1024, 768, fullscreen, true);
    if (gRender) gRender->SetDisplayMode(1024, 768, fullscreen, true);
}

int ShutdownEngine() {
    if (gApplication && gApplication->soundThread) {
        KSThread* thread = gApplication->soundThread;
        // The thread must have ended before the sound device is deleted below. The request comes
        // first, as Join would otherwise wait for a thread nobody told to stop.
        RequestSoundStreamThreadStop();
        if (thread->handle) thread->handle->Join();
        RemoveThread(thread);
        gApplication->soundThread = nullptr;
    }
    delete gInput;
    gInput = nullptr;
    // Goes before the window, because the renderer was initialised on it.
    delete gRender;
    gRender = nullptr;
    delete gAppWindow;
    gAppWindow = nullptr;
    delete gFrameTimer;
    gFrameTimer = nullptr;
    if (gSoundDevice) {
        gSoundDevice->Destroy();
        delete gSoundDevice;
        gSoundDevice = nullptr;
    }
    delete gRepository;
    gRepository = nullptr;
    delete gCommandLine;
    gCommandLine = nullptr;

    SetDelegate(EngineDelegate::OnReleaseResource, nullptr);
    SetDelegate(EngineDelegate::OnFrame, nullptr);
    return 1;
}

int FatalExit(intptr_t) {
    // _Exit runs no destructors or exit handlers and need not flush streams, so buffered output is
    // written first.
    std::fflush(nullptr);
    std::_Exit(ProcessExitStatus(kResultFatalExit));
}

// Only 100500 counts as success: even 0 and 1, ordinary returns elsewhere in the engine, become
// exit status 1.
int ProcessExitStatus(int result) { return result == kResultNormalEnd ? 0 : 1; }

int ReleaseResourceByObject(intptr_t object) {
    if (gRepository == nullptr || object == 0) return 0;
    const KCResource* resource = gRepository->FindByObject(reinterpret_cast<const void*>(object));
    if (resource == nullptr) return 0;
    // The kind decides what the untyped payload is cast to, so the two must agree. Other kinds are
    // left alone, and the result is 0 whether or not anything was released.
    if (resource->kind == RK_TEXTURE) {
        ReleaseTexture(static_cast<KSTextureRecord*>(resource->payload));
    } else if (resource->kind == RK_XML) {
        ReleaseXml(static_cast<pugi::xml_document*>(resource->payload));
    }
    return 0;
}

}  // namespace KAV
