#pragma once
// What every game screen reaches: the shared services of the configuration, and windows
// opened, hidden and asked about by their XML name.
#include <cstdint>
#include <string>

class gcContext;
class gcGame;
class gcPlayer;

namespace KAV {
class KC_GUI_OBJECT;
class KCWindow;
class KCWindowManager;
struct KSGuiPair;
}

// Null before the configuration has loaded (tests that make a screen on its own).
gcContext* ScreenContext();
gcGame* ScreenGame();
KAV::KCWindowManager* ScreenWindows();
// The current player as the game's player, or null.
gcPlayer* ScreenPlayer();

// Whether the window of that name is open (shown or still hiding).
bool IsWindowOpen(const std::string& name);
// Opens it; null when there is no such window.
KAV::KCWindow* OpenWindow(const std::string& name, bool instant = false);
// Hides it when open.
void HideWindow(const std::string& name, bool instant = false);
// The cover between screens ("Fade_Transition"): then(user) runs once it covers the screen;
// at once when there is no cover, or when it covers already (its shown hook would not come
// again, and the screen change would wait for ever).
void CoverScreenThen(KAV::KCWindowManager* windows, uintptr_t user, void (*then)(uintptr_t user));
// The cover taken away again, its hook cleared.
void UncoverScreen(KAV::KCWindowManager* windows);
// The window's sound for a widget that answered a release without a click of its own (a
// page-number widget's arrow turning the page); a click has played its sound already.
void PlayWidgetSound(KAV::KCWindow& window, const KAV::KSGuiPair* hit);
// The id a grid window's "sounds" gives the click on one of its cards (cards are grid
// cells, not widgets of the window, so they have no id of their own).
inline constexpr int kCardSoundId = 40;
// The window's sound for a card click that leads somewhere.
void PlayCardSound(KAV::KCWindow& window);
// The edition setting as a switch ("1"/"true").
bool EditionFlag(const std::string& key);
// Whether the edition runs on a touch platform.
bool IsTouchEdition();

namespace KAV {
class KCPages;
class KCPagesItem;
}

// The cards of a pack or level grid: each open ("is_open") card shows its gui_open widget,
// a closed one gui_close; the last open card before the first closed one shows its
// gui_active marker (none when all are open or the first is closed). Then `each` fills
// the card's own widgets.
void RefreshCardMarks(KAV::KCPages& pages, void (*each)(KAV::KCPagesItem& card, bool open));
// The card's widget named by the property (an id), or null.
KAV::KC_GUI_OBJECT* CardWidget(KAV::KCPagesItem& card, const std::string& property, int offset = 0);
// The card's label named by the property shows the text; nothing when it is no label.
void SetCardLabel(KAV::KCPagesItem& card, const std::string& property, const std::string& utf8);
