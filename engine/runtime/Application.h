#pragma once
// The application record, engine start-up and shutdown, and the paced main loop.
#include <cstdint>
#include <string>

#include "engine/runtime/FrameTimer.h"

namespace KAV {

struct KSThread;

// Result codes of the frame.
inline constexpr int kResultNoDelegate = -108;
inline constexpr int kResultNotRunning = -109;
inline constexpr int kResultStartupFailed = -112;
inline constexpr int kResultThreadStopped = -113;
inline constexpr int kResultNormalEnd = 100500;
inline constexpr int kResultFatalExit = -100500;

struct KCApplication {
    uint8_t fullscreen = 0;
    uint8_t keepAspect = 0;  // fullscreen: scale the picture uniformly and centre it
    uint8_t running = 0;     // the main loop runs while set; the game clears it to quit
    std::string title = "Kavro Game";
    std::string engineName = "Kavro";
    int desktopWidth = 0;
    int desktopHeight = 0;
    int width = 1024;  // logical screen size
    int height = 768;
    int drawCap = 60;   // draws per second, 0 = no cap
    int updateCap = 0;  // updates per second, 0 = no cap
    float drawAccumulator = 0.0f;
    float updateAccumulator = 0.0f;
    KCFrameTimer pacingTimer;  // only for WaitFrame
    int drawCount = 0;
    int updateCount = 0;
    KSThread* soundThread = nullptr;
    // Set by an update step that ran, taken by the draw step that follows it: only
    // those passes add the frame delta to the draw accumulator.
    bool updateRan = false;

    // The update limiter: true when an update is due, else sleeps the rest and false.
    bool WaitFrame();
};

// The one application record (lives until process exit); set by the game.
extern KCApplication* gApplication;

// The record with its defaults (again, on every call), and the engine's globals cleared.
KCApplication* CreateApplication();

// Input, window, renderer, frame timer, sound device, repository, then OnInit.
// OnInit's result; -108 when that slot is empty, 0 when its record has no function;
// -112 (after a message box) when no window or no drawing device can be made.
int InitEngine(const std::string& titleUtf8);

// Until the running flag is cleared: an update step, then (still running) a draw step.
// Returns at once when InitEngine has not made the input and the renderer.
void RunMainLoop();

int UpdateStep();  // 0
void DrawStep();
// One update and one draw step (the OnFrame delegate); -109 when not running.
int StepFrame(intptr_t ignored = 0);

// Logical 1024 x 768 with keep-aspect, windowed or fullscreen.
void SetScreenMode(bool fullscreen);

// Stops the sound thread, deletes the engine's objects; 1.
int ShutdownEngine();

// Ends the process at once with the fatal-stop status.
[[noreturn]] int FatalExit(intptr_t ignored = 0);

// The engine's own codes stay inside: the normal end 100500 exits 0, anything else 1.
int ProcessExitStatus(int result);

// The OnReleaseResource delegate: drops one reference of the object's resource; 0.
int ReleaseResourceByObject(intptr_t object);

}  // namespace KAV
