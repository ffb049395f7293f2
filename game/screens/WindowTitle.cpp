#include "game/screens/WindowTitle.h"

#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Label.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/WideFormat.h"
#include "engine/windows/WindowConfirm.h"
#include "engine/windows/WindowEditbox.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"

using namespace KAV;

namespace {

constexpr int kGreetingLabel = 10;

gcContext* Context() { return gcConfig::Instance().GetContext(); }

}  // namespace

void gcWindow_Title::OnShowBegin() { RefreshGreeting(); }

void gcWindow_Title::RefreshGreeting() {
    gcContext* context = Context();
    if (context == nullptr || gui == nullptr || gui->root == nullptr) return;
    KC_GUI_OBJECT* widget = gui->root->FindChildById(kGreetingLabel);
    if (widget == nullptr || widget->kind != GK_WLABEL) return;
    std::wstring text;
    if (const KCPlayer* player = context->players.currentPlayer) {
        // The template is data: a "%" in the name or a template without "%s" prints as typed.
        text = FormatW(context->strings.Get("label_hello_player_with_name").c_str(), player->name);
    } else {
        text = context->strings.Get("label_hello_player");
    }
    static_cast<KC_GUI_WLABEL*>(widget)->SetText(WideToUtf8(text));
}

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
    AskName(&OnNameForPlay);
}

void gcWindow_Title::OpenOptions() {
    gcContext* context = Context();
    if (context == nullptr) return;
    if (context->players.currentPlayer != nullptr) {
        context->windows.Open("Options");
        return;
    }
    AskName(&OnNameForOptions);
}

bool gcWindow_Title::AskName(void (*result)(uintptr_t, int, const std::wstring&)) {
    gcContext* context = Context();
    if (context == nullptr) return false;
    auto* entry = dynamic_cast<KCWindow_Editbox*>(context->windows.Open("Players_EditBox"));
    if (entry == nullptr) return false;
    entry->result = {reinterpret_cast<uintptr_t>(this), result};
    entry->validator = {0, &IsNameFree};
    return true;
}

bool gcWindow_Title::IsNameFree(uintptr_t, const std::wstring& name) {
    gcContext* context = Context();
    return context != nullptr && context->players.FindPlayer(name) == nullptr;
}

bool gcWindow_Title::CreateAndSelect(const std::wstring& name) {
    gcContext* context = Context();
    if (context == nullptr || context->game == nullptr) return false;
    gcPlayer* player = context->game->CreatePlayer(name);
    if (player == nullptr) return false;
    context->players.SelectPlayerObject(player);
    context->game->SaveAll();
    return true;
}

void gcWindow_Title::OnNameForPlay(uintptr_t window, int ok, const std::wstring& name) {
    if (ok == 0 || !CreateAndSelect(name)) return;
    reinterpret_cast<gcWindow_Title*>(window)->StartGame();
}

void gcWindow_Title::OnNameForOptions(uintptr_t window, int ok, const std::wstring& name) {
    if (ok == 0 || !CreateAndSelect(name)) return;
    reinterpret_cast<gcWindow_Title*>(window)->RefreshGreeting();
    if (gcContext* context = Context()) context->windows.Open("Options");
}

void gcWindow_Title::StartGame() {
    gcContext* context = Context();
    if (context == nullptr) return;
    KCWindow* fade = context->windows.Open("Fade_Transition");
    if (fade != nullptr) {
        fade->shown = {reinterpret_cast<uintptr_t>(this), &OnFadeShown};
    } else {
        // No cover to wait for: change the screen at once.
        OnFadeShown(reinterpret_cast<uintptr_t>(this));
    }
}

void gcWindow_Title::OnFadeShown(uintptr_t window) {
    auto* title = reinterpret_cast<gcWindow_Title*>(window);
    gcContext* context = Context();
    if (context == nullptr) return;
    title->Hide(true);
    if (context->game != nullptr) context->game->ShowPacks();
    if (KCWindow* fade = context->windows.FindOpenWindow("Fade_Transition")) {
        fade->shown = {};
        fade->Hide();
    }
}

void gcWindow_Title::AskExit() {
    gcContext* context = Context();
    if (context == nullptr) return;
    auto* confirm = dynamic_cast<KCWindow_Confirm*>(context->windows.Open("Confirm_Exit"));
    if (confirm != nullptr) confirm->answer = {reinterpret_cast<uintptr_t>(this), &OnExitConfirmed};
}

void gcWindow_Title::OnExitConfirmed(uintptr_t, bool yes) {
    // The main loop ends after this frame, as on a close request.
    if (yes && gApplication != nullptr) gApplication->running = 0;
}

KCWindow* CreateWindow_Title() { return new gcWindow_Title(); }
