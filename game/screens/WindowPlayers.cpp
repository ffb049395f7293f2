/*
 * Lets the user add, delete and choose player profiles, and supplies the name entry that other
 * screens can use through static methods. The list box holds the state: its selected row is the
 * player that delete and choose act on, and its line count decides whether a new player fits.
 * Entering a name and confirming a deletion each open another window, whose answer returns through
 * a static callback carrying this window as an integer. After each change the list is refilled
 * first, then a row is selected, then the buttons are updated, since they read the list.
 */
#include "game/screens/WindowPlayers.h"

#include <algorithm>
#include <cwctype>

#include "engine/gui/Button5.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/LineBox.h"
#include "engine/gui/ListBox.h"
#include "engine/runtime/TextConvert.h"
#include "engine/windows/WindowEditbox.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/WindowConfirmEx.h"

using namespace KAV;

namespace {

enum PlayersControl : int { LIST = 4, NEW = 5, DELETE = 6, CHOOSE = 8, CLOSE = 9 };

// The kind tag is compared before the static_cast, so a widget of another kind gives null. The
// caller must pass the kind that belongs to Widget, as the compiler cannot check that pair.
template <class Widget>
Widget* FindWidget(KCGuiLayers* gui, int id, int kind) {
    if (gui == nullptr || gui->root == nullptr) return nullptr;
    KC_GUI_OBJECT* widget = gui->root->FindChildById(id);
    return widget != nullptr && widget->kind == kind ? static_cast<Widget*>(widget) : nullptr;
}

}  // namespace

void gcWindow_Players::OnGuiLoaded(const pugi::xml_node&) {
    list = FindWidget<KC_GUI_LISTBOX>(gui, LIST, GK_LISTBOX);
    newButton = FindWidget<KC_GUI_BUTTON5>(gui, NEW, GK_BUTTON5);
    deleteButton = FindWidget<KC_GUI_BUTTON5>(gui, DELETE, GK_BUTTON5);
}

void gcWindow_Players::OnShowStarted() {
    // The order matters: selecting needs the lines, the delete button needs the selection, and the
    // new button needs the line count.
    FillList();
    SelectCurrent();
    UpdateDeleteButton();
    UpdateNewButton();
}

void gcWindow_Players::OnHidden() { OpenWindow("Title"); }

void gcWindow_Players::OnClick(int id) {
    switch (id) {
        case NEW: AskNewPlayer(); break;
        case DELETE: AskDeletePlayer(); break;
        case CHOOSE: SelectPlayer(); break;
        case CLOSE: HideWindow(name); break;
        default: break;
    }
}

KSWindowPress gcWindow_Players::OnMouseDown(int button) {
    const KSWindowPress press = KCWindow::OnMouseDown(button);
    // The list raises a press, never a click, so the window would not sound it.
    if (press.kind == KSWindowPress::HIT && press.hit->id == LIST) PlayWidgetSound(*this, press.hit);
    return press;
}

// A missing list counts as not full, so callers that need a list must test for it separately.
bool gcWindow_Players::ListFull() const { return list != nullptr && list->lines.size() >= list->maximumRows; }

void gcWindow_Players::FillList() {
    gcContext* context = ScreenContext();
    if (list == nullptr || context == nullptr) return;
    list->Clear();
    for (const std::wstring& player : context->players.GetPlayerNames()) {
        // Tested before each line is added, so with maximumRows at 8 the ninth name is left out of
        // the list though its profile still exists.
        if (ListFull()) break;
        // AddLine takes UTF-8, while selecting by text and reading the selection use wide strings.
        list->AddLine(WideToUtf8(player));
    }
}

void gcWindow_Players::SelectCurrent() {
    gcContext* context = ScreenContext();
    // With no players at all nothing is selected, which leaves the delete button disabled.
    if (list == nullptr || context == nullptr || context->players.GetPlayerNames().empty()) return;
    if (const KCPlayer* current = context->players.currentPlayer) {
        list->SelectByText(current->name);
    } else if (!list->lines.empty()) {
        list->SelectByText(list->GetFirstText());
    }
}

void gcWindow_Players::UpdateDeleteButton() {
    if (deleteButton == nullptr) return;
    const bool selected = list != nullptr && list->GetSelectedText() != nullptr;
    deleteButton->SetState(selected ? BS_NORMAL : BS_DISABLED);
}

void gcWindow_Players::UpdateNewButton() {
    if (newButton == nullptr) return;
    // The null test is needed because ListFull answers false without a list, which would enable
    // the button.
    newButton->SetState(list != nullptr && !ListFull() ? BS_NORMAL : BS_DISABLED);
}

void gcWindow_Players::AskNewPlayer() {
    if (list == nullptr) return;
    KCWindow_Editbox* entry = AskName(reinterpret_cast<uintptr_t>(this), &OnNameEntered);
    // The box stops typing at the same length that IsNameAllowed checks once the text is handed
    // in.
    if (entry != nullptr && entry->lineBox != nullptr) entry->lineBox->maxLength = kMaxName;
}

void gcWindow_Players::OnNameEntered(uintptr_t window, int ok, const std::wstring& name) {
    // A zero ok means the entry was not accepted, and the name is dropped.
    if (ok != 0) reinterpret_cast<gcWindow_Players*>(window)->AddPlayer(name);
}

bool gcWindow_Players::AddPlayer(const std::wstring& player) {
    gcGame* game = ScreenGame();
    // The name is checked before CreatePlayer runs, so a refused name creates no profile. On any
    // failure the list and the saved data stay untouched.
    if (game == nullptr || !IsNameAllowed(player) || game->CreatePlayer(player) == nullptr) return false;
    FillList();
    // This only selects the new row; SelectPlayer is what makes the selected row the current
    // player.
    if (list != nullptr) list->SelectByText(player);
    UpdateDeleteButton();
    UpdateNewButton();
    game->SaveAll();
    return true;
}

void gcWindow_Players::AskDeletePlayer() {
    if (list == nullptr) return;
    const std::wstring* selected = list->GetSelectedText();
    if (selected == nullptr) return;
    auto* confirm = dynamic_cast<gcWindow_ConfirmEx*>(OpenWindow("Players_Confirm_Del"));
    if (confirm == nullptr) return;
    confirm->answer = {reinterpret_cast<uintptr_t>(this), &OnDeleteConfirmed};
    // The question shows the name selected when it was opened, while OnDeleteConfirmed reads the
    // selection again when the answer comes.
    confirm->SetExtraText(*selected);
}

void gcWindow_Players::OnDeleteConfirmed(uintptr_t window, bool yes) {
    auto* players = reinterpret_cast<gcWindow_Players*>(window);
    if (!yes || players->list == nullptr) return;
    if (const std::wstring* selected = players->list->GetSelectedText()) {
        const std::wstring player = *selected;  // the list is refilled
        players->DeletePlayer(player);
    }
}

void gcWindow_Players::DeletePlayer(const std::wstring& player) {
    gcContext* context = ScreenContext();
    // When no player is removed, the list, the buttons and the saved data are left alone.
    if (context == nullptr || !context->players.RemovePlayer(player)) return;
    FillList();
    SelectCurrent();
    UpdateDeleteButton();
    UpdateNewButton();
    if (context->game != nullptr) context->game->SaveAll();
    // No notice comes for a removed current player: the windows show "no player" now.
    if (context->players.currentPlayer == nullptr)
        for (KCWindow* window : context->windows.windows) window->Refresh();
}

void gcWindow_Players::SelectPlayer() {
    // The window closes even when no row is selected; the current player then stays the same.
    HideWindow(name);
    gcContext* context = ScreenContext();
    if (context == nullptr || list == nullptr) return;
    if (const std::wstring* selected = list->GetSelectedText()) context->players.SelectPlayer(*selected);
}

// The length limit is inclusive: 20 characters pass and 21 fail. The last test asks for at least
// one character that is not white space, so " a " is allowed and a name of three blanks is not.
bool gcWindow_Players::IsNameAllowed(const std::wstring& player) {
    if (player.empty() || player.size() > kMaxName) return false;
    const std::wstring forbidden = KCWindow_Editbox::kForbidden;
    if (player.find_first_of(forbidden) != std::wstring::npos) return false;
    return std::any_of(player.begin(), player.end(), [](wchar_t c) { return !std::iswspace(wint_t(c)); });
}

bool gcWindow_Players::IsNameFree(uintptr_t, const std::wstring& player) {
    gcContext* context = ScreenContext();
    // Without a context the name is reported as not free, so an entry cannot be accepted while
    // there are no profiles to compare it with.
    return context != nullptr && IsNameAllowed(player) && context->players.FindPlayer(player) == nullptr;
}

KCWindow_Editbox* gcWindow_Players::AskName(uintptr_t user, void (*result)(uintptr_t, int, const std::wstring&)) {
    auto* entry = dynamic_cast<KCWindow_Editbox*>(OpenWindow("Players_EditBox"));
    if (entry == nullptr) return nullptr;
    entry->result = {user, result};
    // The validator's user value is 0 because IsNameFree ignores it; the caller's own value goes
    // only to the result callback.
    entry->validator = {0, &IsNameFree};
    return entry;
}

// Works without a players window, so no list is refilled here. The player is made current before
// SaveAll, so the save already runs with the new choice.
bool gcWindow_Players::CreateCurrentPlayer(const std::wstring& player) {
    gcContext* context = ScreenContext();
    if (context == nullptr || context->game == nullptr || !IsNameAllowed(player)) return false;
    gcPlayer* made = context->game->CreatePlayer(player);
    if (made == nullptr) return false;
    context->players.SelectPlayerObject(made);
    context->game->SaveAll();
    return true;
}

KCWindow* CreateWindow_Players() { return new gcWindow_Players(); }
