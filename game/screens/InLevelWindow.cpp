/*
 * Gives windows over a level null-tolerant access to the game and its current pack, level and
 * player. Every lookup starts at Game(), so setting the `game` field redirects them all at once,
 * and a missing game turns into null, 0, false or no action further down. Ask and FadeThen pass
 * this window's address to a callback as an integer, so the window must still exist when that
 * callback runs.
 */
#include "game/screens/InLevelWindow.h"
#include "game/screens/ScreenKit.h"

#include "engine/data/Pack.h"
#include "engine/data/PackManager.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Label.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"

using namespace KAV;

gcGame* gcInLevelWindow::Game() const {
    if (game != nullptr) return game;
    const gcContext* context = gcConfig::Instance().GetContext();
    return context != nullptr ? context->game : nullptr;
}

void gcInLevelWindow::Route(const std::string& command) const {
    if (gcGame* owner = Game()) owner->RouteEvent(command);
}

KCPack* gcInLevelWindow::CurrentPack() const {
    gcGame* owner = Game();
    return owner != nullptr ? owner->context.packs.currentPack : nullptr;
}

KCLevel* gcInLevelWindow::CurrentLevel() const {
    KCPack* pack = CurrentPack();
    // The pack marks "no level chosen" with the shared gEmptyLevel object rather than null; it is
    // turned into null here so callers need a single test.
    if (pack == nullptr || pack->currentLevel == &gEmptyLevel) return nullptr;
    return pack->currentLevel;
}

int gcInLevelWindow::LevelNumber() const {
    const KCLevel* level = CurrentLevel();
    return level != nullptr ? level->GetProperty("number").GetInt() : 0;
}

bool gcInLevelWindow::IsTutorialMode() const {
    const KCPack* pack = CurrentPack();
    return pack != nullptr && pack->GetType() == PACK_TUTORIAL;
}

gcPlayer* gcInLevelWindow::Player() const {
    gcGame* owner = Game();
    // The player list holds a base type, so the cast also gives null for a current player of
    // another class.
    return owner != nullptr ? dynamic_cast<gcPlayer*>(owner->context.players.currentPlayer) : nullptr;
}

KC_GUI_OBJECT* gcInLevelWindow::Widget(int id, int kind) const {
    if (gui == nullptr || gui->root == nullptr) return nullptr;
    KC_GUI_OBJECT* widget = gui->root->FindChildById(id);
    // The kind test is what makes the static_cast in Label valid: an id belonging to another sort
    // of widget gives null.
    return widget != nullptr && widget->kind == kind ? widget : nullptr;
}

KC_GUI_WLABEL* gcInLevelWindow::Label(int id) const { return static_cast<KC_GUI_WLABEL*>(Widget(id, GK_WLABEL)); }

bool gcInLevelWindow::Ask(const std::string& name, KCWindow_Confirm::AnswerFunction function) {
    if (manager == nullptr) return false;
    auto* confirm = dynamic_cast<KCWindow_Confirm*>(manager->FindWindow(name));
    if (confirm == nullptr) return false;
    // The target is stored before the window opens, so an answer finds it in place. A confirm
    // window holds one target, and a later Ask on the same name replaces it.
    confirm->answer.user = reinterpret_cast<uintptr_t>(this);
    confirm->answer.function = function;
    manager->Open(name);
    return true;
}

void gcInLevelWindow::FadeThen(PlainFunction function) {
    CoverScreenThen(manager, reinterpret_cast<uintptr_t>(this), function);
}

void gcInLevelWindow::HideFade() { UncoverScreen(manager); }
