#pragma once
// The player list: the profiles' names (list box 4), a new player (5), the selected one
// deleted after a question (6), the selected one made current (8) and close (9). Closing
// in any way brings the title back. Also holds the name rules every name entry shares.
#include <cstdint>
#include <string>

#include "engine/windows/Window.h"

namespace KAV {
class KC_GUI_BUTTON5;
class KC_GUI_LISTBOX;
class KCWindow_Editbox;
}  // namespace KAV

class gcPlayer;

class gcWindow_Players : public KAV::KCWindow {
public:
    // The longest name a player may have.
    static constexpr std::size_t kMaxName = 20;

    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnShowStarted() override;
    void OnHidden() override;
    void OnClick(int id) override;
    // A press on a row of the list selects it and clicks.
    KAV::KSWindowPress OnMouseDown(int button) override;

    // The names of the players in the manager's order, while the list has room.
    void FillList();
    // The current player's line, or the first line without one.
    void SelectCurrent();
    void UpdateDeleteButton();
    void UpdateNewButton();
    void AskNewPlayer();
    bool AddPlayer(const std::wstring& name);
    void AskDeletePlayer();
    void DeletePlayer(const std::wstring& name);
    void SelectPlayer();

    static void OnNameEntered(uintptr_t window, int ok, const std::wstring& name);
    static void OnDeleteConfirmed(uintptr_t window, bool yes);

    // A name the entry may accept: 1 to 20 characters, none of the entry's forbidden
    // ones and not only blanks (a pasted text skips the typing filter).
    static bool IsNameAllowed(const std::wstring& name);
    // The entries' validator: an allowed name that no player has exactly.
    static bool IsNameFree(uintptr_t user, const std::wstring& name);
    // Opens "Players_EditBox" with this result callback and the validator; null when there
    // is no such edit box.
    static KAV::KCWindow_Editbox* AskName(uintptr_t user,
                                          void (*result)(uintptr_t, int, const std::wstring&));
    // The named player made, made current and everything saved; false for a name that is
    // taken or not allowed.
    static bool CreateCurrentPlayer(const std::wstring& name);

    KAV::KC_GUI_LISTBOX* list = nullptr;  // not owned; null until the GUI is loaded
    KAV::KC_GUI_BUTTON5* newButton = nullptr;
    KAV::KC_GUI_BUTTON5* deleteButton = nullptr;

private:
    bool ListFull() const;
};

KAV::KCWindow* CreateWindow_Players();
