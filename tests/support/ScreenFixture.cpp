/*
 * Runs the game inside a gtest process. SetUp turns the working directory, the file system and
 * XDG_DATA_HOME to the build's Resources and a private save folder; Start loads the configuration
 * and the game over them, and Frames steps it. The input helpers push SDL events and then call
 * Frames, which pumps them. Window events and routed commands come back through callbacks into
 * lists that the Take methods empty. The game sits in process-wide objects, so Stop has to unhook
 * the callbacks before the fixture goes.
 */
#include "support/ScreenFixture.h"

#include <cstdlib>

#include "engine/render/Render.h"
#include "engine/resources/FileSystem.h"
#include "engine/runtime/Delegates.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Loader.h"
#include "engine/runtime/MessagePump.h"
#include "engine/runtime/Transform.h"
#include "engine/windows/Window.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GameMain.h"
#include "game/app/TutorialManager.h"
#include "game/gameplay/GameplayServices.h"
#include "game/screens/GameWindowFactory.h"

namespace KAV::test {

namespace {

namespace fs = std::filesystem;

// The loading work runs on a loader's thread as at start-up; nothing is drawn meanwhile.
class LoadingWork : public KC_LOADER {
public:
    void Draw() override {}
    void Update() override {}
};

// Keys the overrides do not name keep their loaded value, so an empty map changes nothing.
void Overlay(KCPropertyMap& target, const KCPropertyMap& overrides) {
    for (const auto& [key, property] : overrides) target.Set(key, property);
}

}  // namespace

ScreenFixture::ScreenFixture() = default;
ScreenFixture::~ScreenFixture() = default;

void ScreenFixture::SetUp() {
    // Asked before the base is set up: GTEST_SKIP returns from SetUp at once, with no directory or
    // variable changed yet.
    if (!fs::is_directory(std::string(KAVRO_BINARY_DIR) + "/Resources/data/share/main/windows"))
        GTEST_SKIP() << "this build has no built Resources";
    GuiFixture::SetUp();
    // A fatal failure in the base only returns from the base's function, so it has to be asked for
    // here.
    if (HasFatalFailure()) return;
    // The game reads the build's Resources, not the fixture's empty folder.
    folder_.reset();
    savedDir_ = fs::current_path();
    fs::current_path(KAVRO_BINARY_DIR);
    // Shut down and fetched again only after the directory change, so the file system is set up
    // with the build folder as the current one.
    KCFileSystem::Shutdown();
    KCFileSystem::Get();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Tells an unset variable from one set to an empty string; TearDown unsets the first and
    // writes back the second.
    hadXdg_ = xdg != nullptr;
    savedXdg_ = hadXdg_ ? xdg : "";
    setenv("XDG_DATA_HOME", saves_.Path().c_str(), 1);
}

void ScreenFixture::TearDown() {
    if (IsSkipped()) return;
    // Stopping saves the game, so it comes while XDG_DATA_HOME still names the test's folder.
    Stop();
    if (hadXdg_) {
        setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    KCFileSystem::Shutdown();
    std::error_code error;
    // The error_code overload does not throw for a folder that has gone, so the base's TearDown is
    // still reached.
    fs::current_path(savedDir_, error);
    GuiFixture::TearDown();
}

void ScreenFixture::Start(bool openTitle) {
    ASSERT_FALSE(started_) << "started twice without a Restart";
    RegisterGameWindows();
    gcConfig& config = gcConfig::Instance();
    // The folder list is kept from an earlier load in this process; this one mounts the build's.
    config.dataFolders.clear();
    services_ = std::make_unique<gcGameplayServicesScope>(GameplayServices());
    // Set ahead of the loading steps: a failed ASSERT below returns from Start, and Stop cleans up
    // only when this is true.
    started_ = true;
    ASSERT_TRUE(config.Load()) << "the configuration did not load";
    // Laid over after Load so that they win over what it read. The maps stay filled, so a Restart
    // applies them again.
    Overlay(config.editionSettings, editionOverrides_);
    Overlay(config.gameplaySettings, gameplayOverrides_);
    Overlay(config.gameSettings, settingsOverrides_);
    gcContext* loaded = config.GetContext();
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->game, nullptr);
    if (!language.empty()) {
        config.gameSettings.Set("lang", language);
        loaded->localization.currentLanguage = language;
        const pugi::xml_document* strings = loaded->localization.SetLanguage(language);
        ASSERT_NE(strings, nullptr) << language;
        // A returned document alone does not prove the language was found; this rejects a load
        // that ended in another one.
        ASSERT_EQ(loaded->localization.loadedLanguage, language) << "no such language folder";
        // Cleared first, so no text of the former language remains where the new workbook lacks an
        // entry.
        loaded->strings.Clear();
        ASSERT_GT(loaded->strings.LoadWorkbook(strings), 0) << language;
    }
    // The record was filled from the settings before the overrides.
    loaded->game->FillGameplayServices();
    loaded->game->commandObserver = [this](const std::string& command) { commands_.push_back(command); };
    // The hook carries an integer beside a plain function, so the fixture travels as uintptr_t and
    // OnWindowEvent casts it back. Stop must clear it while the fixture lives.
    loaded->windows.event = {reinterpret_cast<uintptr_t>(this), &OnWindowEvent};

    LoadingWork work;
    work.threadFunction = &LoadGameWork;
    work.Start();
    // Blocks until the loader's thread ends, so the steps below have the game to themselves. Exit
    // code 1 is success.
    work.WaitForWork();
    ASSERT_EQ(work.GetThreadExitCode(), 1) << "the loading work failed";

    // The game's own input slots, as GameMain installs them.
    InstallDelegate(EngineDelegate::OnKeyDown, &GameOnKeyDown);
    InstallDelegate(EngineDelegate::OnKeyUp, &GameOnKeyUp);
    InstallDelegate(EngineDelegate::OnMouseMove, &GameOnMouseMove);
    gRender->clearColor = 0xFF444444;
    if (afterLoading) afterLoading(*this);
    if (openTitle) {
        GameAfterLoading();
    }
    gLoadingState = 1;
    // One step, so that a test can read pixels right after Start when drawing is on.
    Frames(1);
}

// May be called repeatedly: Restart, Reset and TearDown all come here, and without a started game
// only an open frame is ended.
void ScreenFixture::Stop() {
    EndOpenFrame();
    if (!started_) return;
    started_ = false;
    gLoadingState = 0;
    SetDelegate(EngineDelegate::OnKeyDown, nullptr);
    SetDelegate(EngineDelegate::OnKeyUp, nullptr);
    SetDelegate(EngineDelegate::OnMouseMove, nullptr);
    gcConfig& config = gcConfig::Instance();
    // A failed Start may leave no context or no game, hence both checks. The hooks go before
    // Shutdown, so the closing game no longer reports to the fixture.
    if (gcContext* loaded = config.GetContext()) {
        loaded->windows.event = {};
        if (loaded->game != nullptr) loaded->game->commandObserver = nullptr;
    }
    config.Shutdown();
    gcTutorialManager::Instance().Clear();
    // Released after the configuration's shutdown, so the gameplay services are in place until
    // then.
    services_.reset();
}

// Opens the title whatever the first Start was given. Events, clicks and commands not yet taken
// stay in their lists.
void ScreenFixture::Restart() {
    Stop();
    Start(true);
}

void ScreenFixture::Reset() {
    Stop();
    std::error_code error;
    // Empties the folder but keeps it, since XDG_DATA_HOME still names it.
    for (const fs::directory_entry& entry : fs::directory_iterator(saves_.Path(), error))
        fs::remove_all(entry.path(), error);
}

void ScreenFixture::EndOpenFrame() {
    if (gRender != nullptr && gRender->FrameOpen()) gRender->EndFrame();
}

// Each step closes the previous frame, sets the delta again, and runs UpdateKeys before pumping,
// so newly pumped events meet it only in the next step.
void ScreenFixture::Frames(int count) {
    gcContext* loaded = gcConfig::Instance().GetContext();
    for (int i = 0; i < count; ++i) {
        EndOpenFrame();
        gFrameDelta = kFrameDelta;
        if (gInput != nullptr) gInput->UpdateKeys();
        PumpMessages();
        // With drawing off, BeginFrame is not reached, no frame opens and Pixel returns 0.
        const bool draw = drawing && gRender != nullptr && gRender->BeginFrame() == 1;
        if (loaded != nullptr && loaded->game != nullptr) {
            loaded->game->Update();
            loaded->sounds.Update();
            if (draw) loaded->game->Draw();
        }
    }
}

// Needs a loaded game. The state is tested before each frame and once after the last, so a settled
// game costs no frame.
bool ScreenFixture::WaitIdle(int maxFrames) {
    const KCWindowManager& windows = context().windows;
    auto idle = [&windows] {
        if (!windows.queue.empty() || !windows.pending.empty()) return false;
        for (const KCWindow* window : windows.openWindows)
            if (window->inTransition) return false;
        return true;
    };
    for (int i = 0; i < maxFrames; ++i) {
        if (idle()) return true;
        Frames(1);
    }
    return idle();
}

// The limit holds for opening and for the show separately: with 600, up to 1200 frames may pass.
bool ScreenFixture::WaitOpen(const std::string& window, int maxFrames) {
    for (int i = 0; i < maxFrames && !IsOpen(window); ++i) Frames(1);
    if (!IsOpen(window)) return false;
    // Shown, not only listed: its show has ended.
    for (int i = 0; i < maxFrames && Window(window)->inTransition; ++i) Frames(1);
    return !Window(window)->inTransition;
}

// A window that never opened counts as hidden at once.
bool ScreenFixture::WaitHidden(const std::string& window, int maxFrames) {
    for (int i = 0; i < maxFrames && IsOpen(window); ++i) Frames(1);
    return !IsOpen(window);
}

bool ScreenFixture::IsOpen(const std::string& window) const {
    const gcContext* loaded = gcConfig::Instance().GetContext();
    return loaded != nullptr && loaded->windows.FindOpenWindow(window) != nullptr;
}

KCWindow* ScreenFixture::Window(const std::string& window) const {
    const gcContext* loaded = gcConfig::Instance().GetContext();
    return loaded != nullptr ? loaded->windows.FindWindow(window) : nullptr;
}

std::vector<KCWindow*> ScreenFixture::InputWindows() const {
    std::vector<KCWindow*> reached;
    const gcContext* loaded = gcConfig::Instance().GetContext();
    if (loaded == nullptr) return reached;
    for (KCWindow* window : loaded->windows.openWindows) {
        reached.push_back(window);
        // The modal window itself is included: with A, B (modal) and C open, the result is A and
        // B.
        if (window->modal) break;
    }
    return reached;
}

void ScreenFixture::MoveTo(int x, int y) {
    PushMove(x, y);
    Frames(1);
}

// Move, press and release get a frame each, so the game updates with the pointer in place and then
// with the button held.
void ScreenFixture::Click(int x, int y, Uint8 sdlButton) {
    MoveTo(x, y);
    PushButton(SDL_MOUSEBUTTONDOWN, sdlButton);
    Frames(1);
    PushButton(SDL_MOUSEBUTTONUP, sdlButton);
    Frames(1);
}

void ScreenFixture::PressKey(SDL_Scancode key) {
    PushKey(SDL_KEYDOWN, key);
    Frames(1);
    PushKey(SDL_KEYUP, key);
    Frames(1);
}

void ScreenFixture::Type(const std::string& text) {
    for (char c : text) {
        // Setting bit 0x20 turns a capital into the small letter SDL names its keys by: 'A' (0x41)
        // becomes 'a' (0x61). Digits and the space already have it.
        const SDL_Scancode key = SDL_GetScancodeFromKey(SDL_Keycode(static_cast<unsigned char>(c) | 0x20));
        PushKey(SDL_KEYDOWN, key);
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        // Carries the character in its own case; the zeroed event ends the string after this byte.
        typed.text.text[0] = c;
        SDL_PushEvent(&typed);
        Frames(1);
        PushKey(SDL_KEYUP, key);
        Frames(1);
    }
}

uint32_t ScreenFixture::Pixel(int x, int y) {
    if (gRender == nullptr || !gRender->FrameOpen()) return 0;
    return gRender->ReadBackBuffer(x, y, 1, 1).at(0);
}

std::vector<uint32_t> ScreenFixture::Picture() {
    if (gRender == nullptr || !gRender->FrameOpen()) return {};
    return gRender->ReadBackBuffer(0, 0, gScreenWidth, gScreenHeight);
}

bool ScreenFixture::Screenshot(const std::string& path) {
    const int width = gScreenWidth, height = gScreenHeight;
    const std::vector<uint32_t> frame = Picture();
    // Without an open frame the picture is empty, and this stops the lambda from indexing it.
    if (frame.size() != size_t(width) * size_t(height)) return false;
    return WritePng(path, width, height, [&](int x, int y) { return frame[size_t(y) * size_t(width) + size_t(x)]; });
}

std::vector<std::string> ScreenFixture::TakeWindowEvents() {
    std::vector<std::string> taken;
    taken.swap(windowEvents_);
    return taken;
}

std::vector<std::string> ScreenFixture::TakeClicks() {
    std::vector<std::string> taken;
    taken.swap(clicks_);
    return taken;
}

std::vector<std::string> ScreenFixture::TakeCommands() {
    std::vector<std::string> taken;
    taken.swap(commands_);
    return taken;
}

// Like context(), usable only between a successful Start and Stop, as neither checks for null.
gcGame& ScreenFixture::game() { return *context().game; }

gcContext& ScreenFixture::context() { return *gcConfig::Instance().GetContext(); }

std::string ScreenFixture::SaveFolder() const { return gcConfig::Instance().GetSaveFolder(); }

void ScreenFixture::OnWindowEvent(uintptr_t user, const std::string& event) {
    auto* self = reinterpret_cast<ScreenFixture*>(user);
    auto after = [&event](size_t prefix) { return event.substr(prefix); };
    // rfind from position 0 can match only at the start. "open.Title" is recorded as "+Title" and
    // "click.Title.ok" as "Title.ok"; other events are dropped.
    if (event.rfind("open.", 0) == 0) {
        self->windowEvents_.push_back("+" + after(5));
    } else if (event.rfind("close.", 0) == 0) {
        self->windowEvents_.push_back("-" + after(6));
    } else if (event.rfind("click.", 0) == 0) {
        self->clicks_.push_back(after(6));
    }
}

}  // namespace KAV::test
