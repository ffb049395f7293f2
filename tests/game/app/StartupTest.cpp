// The game's start-up and engine callbacks: the install check, what the exit opens, the
// end of the loading on the draw step, and whole runs of the game's main callback in
// processes of their own (their exit status, standard error and save folder).
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/objects/PropertyMap.h"
#include "engine/platform/Window.h"
#include "engine/runtime/AppWindow.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/FatalLoadError.h"
#include "engine/sound/SoundGroup.h"
#include "game/app/Config.h"
#include "game/app/GameMain.h"
#include "game/app/LoaderScreen.h"
#include "support/EngineFixture.h"
#include "support/OnePlayer.h"
#include "support/PushedEvents.h"
#include "support/TempFolder.h"

using namespace KAV;
using namespace KAV::test;

namespace {

namespace fs = std::filesystem;

// How many boxes a piece of standard error holds (headless boxes are one line each).
int Boxes(const std::string& err) {
    int count = 0;
    for (size_t at = err.find(kCorruptInstallText); at != std::string::npos; at = err.find(kCorruptInstallText, at + 1))
        ++count;
    return count;
}

TEST(StartupCheck, EachFileMustExistUnlessItsCheckIsOffAndOneBoxAtMost) {
    TempFolder start;
    start.Write("page.url", "[InternetShortcut]\n");
    start.Write("tools/readme.txt", "a folder of the install");
    struct Name {
        const char* what;
        const char* file;
        bool exists;
    };
    const Name names[] = {{"empty: the start folder itself", "", true},
                          {"an existing file", "page.url", true},
                          {"a folder", "tools", true},
                          {"missing", "gone.url", false}};
    const char* runIfs[] = {nullptr, "0", "1"};
    for (const char* kind : {"url", "exe"}) {
        for (const char* runIf : runIfs) {
            for (const Name& name : names) {
                SCOPED_TRACE(std::string(kind) + " run_if " + (runIf ? runIf : "absent") + ", " + name.what);
                KCPropertyMap edition;
                edition.Set(std::string(kind) + "_file", name.file);
                if (runIf != nullptr) edition.Set(std::string("run_if_") + kind + "_lost", runIf);
                const bool passes = name.exists || (runIf != nullptr && std::string(runIf) == "1");
                testing::internal::CaptureStderr();
                const int result = CheckInstallFiles(edition, start.Path());
                const std::string err = testing::internal::GetCapturedStderr();
                EXPECT_EQ(result, passes ? 1 : -112);
                EXPECT_EQ(Boxes(err), passes ? 0 : 1) << err;
                if (!passes) {
                    EXPECT_NE(err.find("[Error]"), std::string::npos) << err;
                }
            }
        }
    }
    // Both missing: the url box alone, then the start-up stops.
    KCPropertyMap both;
    both.Set("url_file", "gone.url");
    both.Set("exe_file", "gone.exe");
    testing::internal::CaptureStderr();
    EXPECT_EQ(CheckInstallFiles(both, start.Path()), -112);
    EXPECT_EQ(Boxes(testing::internal::GetCapturedStderr()), 1);
}

std::vector<std::string>* gOpened = nullptr;
bool RecordOpen(const std::string& path) {
    gOpened->push_back(path);
    return true;
}

TEST(StartupExit, OnlyAPlainUrlFileIsOpenedAndTheProgramFileNeverStarts) {
    struct Case {
        const char* url;
        const char* exe;
        const char* runIf;  // whatever the checks said: not consulted at exit
        std::vector<std::string> opened;
        const char* said;  // on standard error, "" for nothing
    };
    const std::string base = "/opt/nonogram/";
    const Case cases[] = {
        {"", "", "0", {}, ""},
        {"page.url", "", "0", {base + "page.url"}, ""},
        {"missing.url", "", "1", {base + "missing.url"}, ""},
        {"web/a page;$(x).url", "", "0", {base + "web/a page;$(x).url"}, ""},
        {"../x", "", "0", {}, "url_file \"../x\""},
        {"web/../../x", "", "0", {}, "url_file \"web/../../x\""},
        {"/etc/passwd", "", "0", {}, "url_file \"/etc/passwd\""},
        {"", "setup.exe", "0", {}, "exe_file \"setup.exe\""},
        {"page.url", "setup.exe", "1", {base + "page.url"}, "exe_file \"setup.exe\""},
    };
    const gcFileOpener saved = gExitFileOpener;
    gExitFileOpener = &RecordOpen;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " / " + c.exe);
        std::vector<std::string> opened;
        gOpened = &opened;
        KCPropertyMap edition;
        edition.Set("url_file", c.url);
        edition.Set("exe_file", c.exe);
        edition.Set("run_if_url_lost", c.runIf);
        edition.Set("run_if_exe_lost", c.runIf);
        testing::internal::CaptureStderr();
        OpenExitFiles(edition, base);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(opened, c.opened);
        if (*c.said == '\0') {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(c.said), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
    gExitFileOpener = saved;
    gOpened = nullptr;
}

// The desktop's opener started for real: a recording xdg-open first on PATH gets the
// whole path as its one argument, blanks, ";" and "$(x)" untouched by any shell.
TEST(StartupExit, TheOpenerGetsThePathAsOneUntouchedArgument) {
    TempFolder folder;
    const std::string record = folder.Path() + "args.txt";
    folder.Write("bin/xdg-open", "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"" +
                                     record + ".part\" && mv \"" + record + ".part\" \"" + record + "\"\n");
    fs::permissions(folder.Path() + "bin/xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (folder.Path() + "bin:" + savedPath).c_str(), 1);
    KCPropertyMap edition;
    edition.Set("url_file", "web/a page;$(x).url");
    OpenExitFiles(edition, "/opt/my games/");
    setenv("PATH", savedPath.c_str(), 1);
    std::string got;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < until && got.empty();) {
        got = folder.Read("args.txt");
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, "1\n/opt/my games/web/a page;$(x).url\n");
}

int FailingWork(void* self) {
    static_cast<KC_LOADER*>(self)->SetProgress(100);
    return -112;
}
int SucceedingWork(void* self) {
    static_cast<KC_LOADER*>(self)->SetProgress(100);
    return 1;
}

class StartupDraw : public EngineTest {
protected:
    void TearDown() override {
        delete gLoaderScreen;
        gLoaderScreen = nullptr;
        gLoadingState = 0;
        gLoadFailed = false;
        EngineTest::TearDown();
    }
    // Draw steps until the loading has ended (bounded), then one more.
    void DrawUntilLoaded() {
        for (int i = 0; i < 2000 && gLoadingState == 0; ++i) {
            GameOnDraw(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        GameOnDraw(0);
    }
    std::string Title() const {
        return SDL_GetWindowTitle(static_cast<SDL_Window*>(gAppWindow->GetWindow()->NativeHandle()));
    }
};

// The end of loading on the draw step, for both results of the work: the after-loading
// step runs once (the window gets its title), the loader goes, and only a failure ends
// the loop and the program with a failure.
TEST_F(StartupDraw, LoadingEndsOnceForBothResultsAndOnlyAFailureStopsTheLoop) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        gApplication->running = 1;
        gLoadingState = 0;
        gLoadFailed = false;
        gAppWindow->SetTitle("before");
        gLoaderScreen = new gcLoaderScreen(fails ? &FailingWork : &SucceedingWork, nullptr);
        gLoaderScreen->Start();
        DrawUntilLoaded();
        EXPECT_EQ(gLoadingState, 1);
        EXPECT_EQ(gLoaderScreen, nullptr);
        EXPECT_EQ(Title(), "window_title");  // no strings loaded: the key itself
        EXPECT_EQ(gApplication->running, fails ? 0 : 1);
        EXPECT_EQ(gLoadFailed, fails);
        EXPECT_EQ(ProcessExitStatus(gLoadFailed ? kResultStartupFailed : kResultNormalEnd), fails ? 1 : 0);
        // Once: later draw steps leave the title alone.
        gAppWindow->SetTitle("after");
        GameOnDraw(0);
        EXPECT_EQ(Title(), "after");
    }
}

// Whole runs of the game's main callback from the build folder in a process of its own,
// with a work of the test's, saving into a data folder of the test's.
struct RunCase {
    const char* name;
    int (*work)(void*);
    int status;
    const char* stderrHas;  // "" for nothing in particular
};

std::string gMarker;  // set in the child before the run

int FatalWork(void* self) {
    static_cast<KC_LOADER*>(self)->SetProgress(10);
    FatalLoadError("data/share/main/other/trophies.xml");
}

int CloseThenReturnWork(void* self) {
    kill(getpid(), SIGTERM);  // the close request, while the work still runs
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    std::ofstream(gMarker) << "work returned\n";
    static_cast<KC_LOADER*>(self)->SetProgress(100);
    return 1;
}

int LoadThenCloseWork(void* self) {
    static_cast<KC_LOADER*>(self)->SetProgress(100);
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(getpid(), SIGTERM);
    }).detach();
    return 1;
}

// Names the parent and its death-test child agree on: the child runs the test body again
// with locals of its own, so the folders are named by the parent's process id.
std::string RunFolder(pid_t parent) { return "/tmp/kavro-startup-" + std::to_string(parent); }

[[noreturn]] void RunGame(int (*work)(void*)) {
    const std::string base = RunFolder(getppid());
    setenv("KAVRO_HEADLESS", "1", 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    fs::current_path(KAVRO_BINARY_DIR);
    gMarker = base + "/work-returned";
    gGameWork = work;
    const int result = GameMain(0);
    std::fflush(nullptr);
    std::_Exit(ProcessExitStatus(result));
}

std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().string()] = entry.is_directory() ? "<folder>" : std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

TEST(StartupRunDeathTest, ExitStatusReportAndSaveFolderOfWholeRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const RunCase cases[] = {
        {"loaded, then closed", &LoadThenCloseWork, 0, ""},
        {"closed while loading: waits for the work", &CloseThenReturnWork, 0, ""},
        {"work fails", &FailingWork, 1, ""},
        {"fatal report on the worker", &FatalWork, 255, "\\[data/share/main/other/trophies\\.xml\\] "},
    };
    const std::string base = RunFolder(getpid());
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(base);
        fs::create_directories(base + "/data");
        std::ofstream(base + "/data/keep.txt") << "the player's own file";
        const auto before = Snapshot(base + "/data");
        EXPECT_EXIT(RunGame(c.work), ::testing::ExitedWithCode(c.status), c.stderrHas);
        if (c.work == &CloseThenReturnWork) {
            EXPECT_TRUE(fs::exists(base + "/work-returned")) << "the program ended before its work returned";
        }
        if (c.status == 255) {
            EXPECT_EQ(Snapshot(base + "/data"), before) << "nothing saved after the fatal report";
        }
    }
    fs::remove_all(base);
}

// Focus once loaded, with real SDL window events through the engine's pump in a process of
// its own running the shipped game: a loss saves (the user settings file appears in the
// save folder) and mutes music and sounds; a gain gives the volumes back.
void PushFocus(Uint8 which) {
    PushFocusChange(SDL_GetWindowID(static_cast<SDL_Window*>(gAppWindow->GetWindow()->NativeHandle())), which);
}

float GroupVolume(const char* name) {
    gcContext* context = gcConfig::Instance().GetContext();
    KCSoundGroup* group = context != nullptr ? context->sounds.FindGroup(name) : nullptr;
    return group != nullptr ? group->GetVolume() : -1.0f;
}

[[noreturn]] void RunFocusChanges() {
    const std::string base = RunFolder(getppid());
    setenv("KAVRO_HEADLESS", "1", 1);
    setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    fs::current_path(KAVRO_BINARY_DIR);
    auto fail = [](const char* why) {
        std::fprintf(stderr, "%s\n", why);
        std::fflush(nullptr);
        std::_Exit(3);
    };
    gApplication = CreateApplication();
    InstallDelegate(OnInit, &GameOnInit);
    InstallDelegate(OnUpdate, &GameOnUpdate);
    InstallDelegate(OnDraw, &GameOnDraw);
    InstallDelegate(OnFocusLost, &GameOnFocusLost);
    InstallDelegate(OnFocusGained, &GameOnFocusGained);
    gGameWork = &LoadGameWork;
    if (InitEngine("") != 1) fail("no start");
    // Other tests' windows on the shared display take the focus now and then.
    SDL_SetEventFilter(&DropRealPointerAndFocus, nullptr);
    gApplication->running = 1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (gLoadingState == 0 && std::chrono::steady_clock::now() < until) {
        UpdateStep();
        DrawStep();
    }
    if (gLoadingState != 1 || !gApplication->running) fail("not loaded");
    const std::string settings = gcConfig::Instance().GetSaveFolder() + "game.xml";
    fs::remove(settings);
    const float music = GroupVolume("music"), sounds = GroupVolume("sounds");
    if (music <= 0.0f || sounds <= 0.0f) fail("no audible music and sounds groups");

    // An update step returns at once, events unread, while its frame is not yet due.
    auto updateOnce = [] {
        do UpdateStep();
        while (!gApplication->updateRan);
    };
    PushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
    updateOnce();
    if (!fs::exists(settings)) fail("focus loss did not save");
    if (GroupVolume("music") != 0.0f || GroupVolume("sounds") != 0.0f) fail("focus loss did not mute");

    PushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
    updateOnce();
    if (GroupVolume("music") != music || GroupVolume("sounds") != sounds) fail("focus gain did not restore");
    std::fflush(nullptr);
    std::_Exit(0);
}

TEST(StartupRunDeathTest, OnceLoadedFocusLossSavesAndMutesAndFocusGainRestores) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string base = RunFolder(getpid());
    fs::remove_all(base);
    fs::create_directories(base + "/data");
    // The volumes come from the current player.
    {
        const fs::path profiles = base + "/data/" + kProfilesFile;
        fs::create_directories(profiles.parent_path());
        std::ofstream(profiles, std::ios::binary) << OnePlayerProfile();
    }
    EXPECT_EXIT(RunFocusChanges(), ::testing::ExitedWithCode(0), "");
    fs::remove_all(base);
}

}  // namespace
