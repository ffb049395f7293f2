#pragma once
// The game's side of the engine's delegate slots: start-up, the loading work, every
// frame, input, focus, close and exit.
#include <cstdint>
#include <string>

#include "engine/runtime/Loader.h"

namespace KAV {
class KCPropertyMap;
}

class gcLoaderScreen;

// OnMain: fills the slots, starts the engine and runs the loop. 100500 after a normal end;
// -100500 when the engine could not start; -112 when the loading work failed.
int GameMain(intptr_t);
// OnInit: 1, or -112 when start-up must stop.
int GameOnInit(intptr_t);
// The loading screen's work, on its worker thread: 1, or -112.
int LoadGameWork(void* loader);
int GameOnUpdate(intptr_t);
int GameOnDraw(intptr_t);
// Once, on the main thread, when loading has finished (also after a failed load).
int GameAfterLoading();
int GameOnKeyDown(intptr_t code);
int GameOnKeyUp(intptr_t code);
int GameOnMouseMove(intptr_t);
int GameOnClose(intptr_t);
int GameOnFocusLost(intptr_t);
int GameOnFocusGained(intptr_t);
int GameOnExit(intptr_t);

// 0 while the loading screen runs, 1 once loaded.
extern int gLoadingState;
// The loading screen while it exists.
extern gcLoaderScreen* gLoaderScreen;
// The work GameOnInit gives the loading screen.
extern KAV::KC_LOADER::ThreadFunction gGameWork;
// The loading work returned a failure: the program ends after that frame, not normally.
extern bool gLoadFailed;

// The box of a broken install.
inline constexpr const char* kCorruptInstallText =
    "Some files are corrupt. The game may not run. Please reinstall the game";

// The start-up check of the edition's url_file and exe_file, each below `basePath`
// unless its run_if_*_lost setting is on: 1, or -112 after one box.
int CheckInstallFiles(const KAV::KCPropertyMap& edition, const std::string& basePath);

// Hands a file to the desktop; true when an opener was started.
using gcFileOpener = bool (*)(const std::string& path);
// platform::OpenWithDefaultProgram unless a test records instead.
extern gcFileOpener gExitFileOpener;
// At exit: a non-empty url_file below `basePath` goes to the opener; a name that is
// absolute or climbs out with ".." is refused with one standard-error line. exe_file is
// never launched: one standard-error line names it.
void OpenExitFiles(const KAV::KCPropertyMap& edition, const std::string& basePath);
