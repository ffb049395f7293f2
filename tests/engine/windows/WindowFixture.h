/*
 * Builds a window manager for each test and connects it to the engine's input delegates, which
 * reach it through a static pointer to the running test. Window files are written first, then the
 * repository is loaded, and only then are windows created from them and given the shared log.
 * Stepping frames sets the global frame delta and updates the manager, so hooks and callbacks add
 * lines to that log while the manager's events go to a separate list. Tests then compare the log,
 * the events and the names of the open windows.
 */
#pragma once
// Windows over the running engine: a manager fed by the engine's delegates as the game
// feeds it, probe windows that log their hooks and callbacks, and frames stepped at a
// fixed delta.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Delegates.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/windows/Window.h"
#include "engine/windows/WindowManager.h"
#include "engine/windows/WindowRegistry.h"
#include "tests/engine/gui/GlyphFont.h"

namespace KAV::test {

using Log = std::vector<std::string>;

// Lines start with the window's name, so several windows can share a log. Hooks are written with a
// leading "On" and callbacks without it: "P OnShown" is the virtual method, "P shown" the
// callback.
class ProbeWindow : public KCWindow {
public:
    void OnShowBegin() override { Add("OnShowBegin"); }
    void OnShowStarted() override { Add("OnShowStarted"); }
    void OnShown() override { Add("OnShown"); }
    void OnHideBegin() override { Add("OnHideBegin"); }
    int OnHideStarted() override {
        Add("OnHideStarted");
        return 5;
    }
    void OnHidden() override { Add("OnHidden"); }
    void OnActivate() override { Add("OnActivate"); }
    void OnDeactivate() override { Add("OnDeactivate"); }
    void OnUnload() override { Add("OnUnload"); }
    void OnUpdate() override { Add("OnUpdate"); }
    void OnSecond() override { Add("OnSecond"); }
    // Logged before the test's own handler runs, so whatever that handler triggers appears after
    // the click. The check is needed because calling an empty std::function throws.
    void OnClick(int id) override {
        Add("OnClick " + std::to_string(id));
        if (onClick) onClick(id);
    }
    void Add(const std::string& what) {
        // The log is attached after creation, so hooks that run while the window is being built
        // leave no lines.
        if (log != nullptr) log->push_back(name + " " + what);
    }
    // Every callback pair logs into the same log.
    void HookAll() {
        // The lambdas capture nothing and get the window back from this integer, so the pairs are
        // valid just as long as the window.
        const auto user = reinterpret_cast<uintptr_t>(this);
        showBegin = {user, [](uintptr_t u) { reinterpret_cast<ProbeWindow*>(u)->Add("showBegin"); }};
        showStarted = {user, [](uintptr_t u) { reinterpret_cast<ProbeWindow*>(u)->Add("showStarted"); }};
        shown = {user, [](uintptr_t u) { reinterpret_cast<ProbeWindow*>(u)->Add("shown"); }};
        hideBegin = {user, [](uintptr_t u) { reinterpret_cast<ProbeWindow*>(u)->Add("hideBegin"); }};
        hidden = {user, [](uintptr_t u) { reinterpret_cast<ProbeWindow*>(u)->Add("hidden"); }};
        click = {user, [](uintptr_t u, int id) { reinterpret_cast<ProbeWindow*>(u)->Add("click " + std::to_string(id)); }};
        sound = {user, [](uintptr_t u, const std::string& s) { reinterpret_cast<ProbeWindow*>(u)->Add("sound " + s); }};
    }
    Log* log = nullptr;
    std::function<void(int)> onClick;
};

inline KCWindow* CreateProbeWindow() { return new ProbeWindow(); }

class WindowTest : public GlyphFontTest {
protected:
    // An eighth of a second is exact in binary, so eight frames add up to precisely one second
    // with no rounding.
    static constexpr float kDelta = 0.125f;

    void SetUp() override {
        GlyphFontTest::SetUp();
        if (HasFatalFailure()) return;
        KCWindowRegistry::Register("PROBE", &CreateProbeWindow);
        manager_ = std::make_unique<KCWindowManager>(nullptr);
        manager_->event = {reinterpret_cast<uintptr_t>(this), [](uintptr_t u, const std::string& e) {
                               reinterpret_cast<WindowTest*>(u)->events_.push_back(e);
                           }};
        // These delegates receive no user pointer, so the test must be reachable through current()
        // before input arrives.
        current() = this;
        InstallDelegate(EngineDelegate::OnKeyDown, [](intptr_t code) {
            return int(current()->manager_->OnMouseDown(int(code)));
        });
        InstallDelegate(EngineDelegate::OnKeyUp, [](intptr_t code) {
            return int(current()->manager_->OnMouseUp(int(code)));
        });
        InstallDelegate(EngineDelegate::OnMouseMove, [](intptr_t) { return int(current()->manager_->OnMouseMove()); });
    }
    void TearDown() override {
        // Input is cut off first, as the delegates use both the manager and current(). The manager
        // goes next, while the base fixture is still set up.
        ClearDelegates();
        manager_.reset();
        current() = nullptr;
        GlyphFontTest::TearDown();
    }
    // Returns a reference to the static pointer so that SetUp and TearDown can assign through it.
    static WindowTest*& current() {
        static WindowTest* test = nullptr;
        return test;
    }
    // Writes the window files, loads the repository once and creates the windows in order.
    std::vector<ProbeWindow*> Windows(const std::vector<std::pair<std::string, std::string>>& files) {
        // All files have to be on disk before the repository is loaded, hence two separate loops.
        // A window that is not a probe stays in the result as null, which keeps the indexes in
        // step with the files.
        for (const auto& [file, xml] : files) WriteFile(file, xml);
        LoadRepository();
        std::vector<ProbeWindow*> made;
        for (const auto& [file, xml] : files) {
            auto* window = dynamic_cast<ProbeWindow*>(manager_->CreateWindowFromFile(file));
            if (window != nullptr) window->log = &log_;
            made.push_back(window);
        }
        return made;
    }
    // Manager frames at the fixed delta.
    void Frames(int count = 1, float delta = kDelta) {
        for (int i = 0; i < count; ++i) {
            gFrameDelta = delta;
            manager_->Update();
        }
    }
    // The log since the last call, without the per-frame update and second lines.
    Log TakeLog() {
        // The leading space in the search matches the gap after the window's name. The whole log
        // is cleared, including the lines left out of the result.
        Log out;
        for (const std::string& line : log_)
            if (line.find(" OnUpdate") == std::string::npos && line.find(" OnSecond") == std::string::npos)
                out.push_back(line);
        log_.clear();
        return out;
    }
    std::vector<std::string> OpenNames() const {
        std::vector<std::string> names;
        for (KCWindow* window : manager_->openWindows) names.push_back(window->name);
        return names;
    }

    std::unique_ptr<KCWindowManager> manager_;
    Log log_;
    std::vector<std::string> events_;
};

}  // namespace KAV::test
