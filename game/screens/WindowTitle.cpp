/*
 * Handles the three title buttons, with the current player deciding the path. With a player, play
 * and options go ahead directly; without one they ask for a name, and the matching callback
 * creates the player and carries on. Starting the game swaps the title for the packs behind a
 * screen cover, and exit waits for the answer of a confirm window.
 */
#include "game/screens/WindowTitle.h"

#include "engine/runtime/Application.h"
#include "engine/windows/WindowConfirm.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/WindowPlayers.h"

using namespace KAV;

namespace {

gcContext* Context() { return gcConfig::Instance().GetContext(); }

}  // namespace

void gcWindow_Title::OnShowBegin() { OpenWindow("Title_Top"); }

// Hidden instantly, whichever way the title itself leaves.
void gcWindow_Title::OnHideBegin() { HideWindow("Title_Top", true); }

void gcWindow_Title::OnClick(int id) {
    switch (id) {
        case 1: Play(); break;
        case 2: OpenOptions(); break;
        case 3: AskExit(); break;
        default: break;
    }
}

void gcWindow_Title::Play() {
    gcContext* context = Context();
    if (context == nullptr) return;
    if (context->players.currentPlayer != nullptr) {
        StartGame();
        return;
    }
    // Nothing more happens here: OnNameForPlay continues when the name entry answers.
    gcWindow_Players::AskName(reinterpret_cast<uintptr_t>(this), &OnNameForPlay);
}

void gcWindow_Title::OpenOptions() {
    gcContext* context = Context();
    if (context == nullptr) return;
    if (context->players.currentPlayer != nullptr) {
        context->windows.Open("Options");
        return;
    }
    gcWindow_Players::AskName(reinterpret_cast<uintptr_t>(this), &OnNameForOptions);
}

void gcWindow_Title::OnNameForPlay(uintptr_t window, int ok, const std::wstring& name) {
    // The order matters: a cancelled entry (ok is 0) returns before any player is created. A name
    // that CreateCurrentPlayer refuses also ends the attempt, and the title stays.
    if (ok == 0 || !gcWindow_Players::CreateCurrentPlayer(name)) return;
    reinterpret_cast<gcWindow_Title*>(window)->StartGame();
}

void gcWindow_Title::OnNameForOptions(uintptr_t, int ok, const std::wstring& name) {
    if (ok == 0 || !gcWindow_Players::CreateCurrentPlayer(name)) return;
    if (gcContext* context = Context()) context->windows.Open("Options");
}

void gcWindow_Title::StartGame() {
    gcContext* context = Context();
    if (context == nullptr) return;
    CoverScreenThen(&context->windows, reinterpret_cast<uintptr_t>(this), &OnFadeShown);
}

// The title goes first, without animation since the cover hides it, then the packs open. The cover
// is lifted last, even when there is no game object to show them.
void gcWindow_Title::OnFadeShown(uintptr_t window) {
    auto* title = reinterpret_cast<gcWindow_Title*>(window);
    gcContext* context = Context();
    if (context == nullptr) return;
    title->Hide(true);
    if (context->game != nullptr) context->game->ShowPacks();
    UncoverScreen(&context->windows);
}

void gcWindow_Title::AskExit() {
    gcContext* context = Context();
    if (context == nullptr) return;
    // The cast gives null when the window did not open or is of another type; then no answer is
    // attached and the game keeps running.
    auto* confirm = dynamic_cast<KCWindow_Confirm*>(context->windows.Open("Confirm_Exit"));
    if (confirm != nullptr) confirm->answer = {reinterpret_cast<uintptr_t>(this), &OnExitConfirmed};
}

// Only a yes clears the running flag; a no changes nothing.
void gcWindow_Title::OnExitConfirmed(uintptr_t, bool yes) {
    // The main loop ends after this frame, as on a close request.
    if (yes && gApplication != nullptr) gApplication->running = 0;
}

KCWindow* CreateWindow_Title() { return new gcWindow_Title(); }
