#pragma once
// What the windows over a running level share: the game they drive, its command strings,
// the current pack and level, and the questions they ask through stock confirm windows.
#include <string>

#include "engine/windows/Window.h"
#include "engine/windows/WindowConfirm.h"

class gcGame;
class gcPlayer;

namespace KAV {
class KCLevel;
class KCPack;
class KC_GUI_OBJECT;
class KC_GUI_WLABEL;
}  // namespace KAV

class gcInLevelWindow : public KAV::KCWindow {
public:
    // The game of the configuration's context unless one is set here.
    gcGame* Game() const;
    // The command routed through the game; nothing without a game.
    void Route(const std::string& command) const;
    KAV::KCPack* CurrentPack() const;
    // Null when no level is selected.
    KAV::KCLevel* CurrentLevel() const;
    // The current level's "number", 0 without a level.
    int LevelNumber() const;
    // The current pack is a tutorial pack.
    bool IsTutorialMode() const;
    gcPlayer* Player() const;
    // The widget of that id when it is of that kind, else null.
    KAV::KC_GUI_OBJECT* Widget(int id, int kind) const;
    KAV::KC_GUI_WLABEL* Label(int id) const;
    // The confirm window of that name opened with the answer going to `function` with this
    // window; false when there is no such confirm window.
    bool Ask(const std::string& name, KAV::KCWindow_Confirm::AnswerFunction function);
    // `function` with this window once "Fade_Transition" covers the screen (at once
    // without a cover).
    void FadeThen(PlainFunction function);
    // The cover hidden again and its callback cleared.
    void HideFade();

    gcGame* game = nullptr;  // not owned; null: the configuration's
};
