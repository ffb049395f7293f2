#pragma once
// The sounds a window plays while the recorder sits on its sound hook, by name and in
// order; each is passed on to the hook it replaced, so the game still plays it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/windows/Window.h"

namespace KAV::test {

class WindowSoundRecorder {
public:
    explicit WindowSoundRecorder(KAV::KCWindow& window) : window_(window), heard_(window.sound) {
        window.sound = {reinterpret_cast<uintptr_t>(this), &WindowSoundRecorder::Play};
    }
    ~WindowSoundRecorder() { window_.sound = heard_; }
    WindowSoundRecorder(const WindowSoundRecorder&) = delete;
    WindowSoundRecorder& operator=(const WindowSoundRecorder&) = delete;

    // What was played since the last call.
    std::vector<std::string> Take() { return std::exchange(played_, {}); }

private:
    static void Play(uintptr_t user, const std::string& name) {
        auto* self = reinterpret_cast<WindowSoundRecorder*>(user);
        self->played_.push_back(name);
        if (self->heard_.function != nullptr) self->heard_.function(self->heard_.user, name);
    }

    KAV::KCWindow& window_;
    decltype(KAV::KCWindow::sound) heard_;
    std::vector<std::string> played_;
};

}  // namespace KAV::test
