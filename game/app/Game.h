#pragma once
// The one game object: loads the game's data on the loader's thread, runs and draws every
// frame, takes the input, routes the game's command strings, keeps the players and saves.
// It listens to the in-app store, the ad manager, the player manager and the bus.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/AdNetworks.h"
#include "engine/data/InAppStore.h"
#include "engine/data/PlayerManager.h"
#include "engine/objects/MessageBus.h"
#include "engine/render/Cursor.h"
#include "engine/windows/Window.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/Gameplay.h"

namespace KAV {
class G_ANIMATION;
class G_SPRITE;
class KCFontList;
class KCStoreItems;
class KCStringTable;
struct KCProperty;
}  // namespace KAV

class gcContext;

class gcGame : public KAV::KC_IGP_DELEGATE,
               public KAV::KIAdDelegate,
               public KAV::KIPlayerManagerDelegate,
               public KAV::KCGameCenter_Delegate,
               public KAV::gListener {
public:
    // Joins the context's bus and takes its fonts, strings and store catalogue.
    explicit gcGame(gcContext& context);
    ~gcGame() override;
    gcGame(const gcGame&) = delete;
    gcGame& operator=(const gcGame&) = delete;

    // Loader's thread. False stops the start-up.
    bool Init();
    // Loader's thread, after Init: loads the first screens' resources. True.
    bool PreloadMainWindows();
    void ReleaseMainWindows();
    // Once at exit; saves everything.
    void Shutdown();

    // Every frame: 1.
    int Update();
    void Draw();

    // Key or mouse-button code (1 left, 2 right, 4 middle, else a key code): 1.
    int OnButtonDown(int code);
    int OnButtonUp(int code);
    int OnMouseMove();

    // Words separated by "::"; "gameplay" and "windows" lead somewhere, the rest is
    // ignored. 0 for an empty command.
    int RouteEvent(const std::string& command);
    // The words after "windows": "open" or "close" and a window name.
    void RouteWindowCommand(const std::vector<std::string>& words);

    // The level of that name selected in the pack manager and started in the scene by
    // its path; false when it does not start.
    bool StartLevel(const std::string& levelName);
    // The developer's start option "-level NAME": that level started right after loading
    // instead of the first screen. False without the option or when it does not start.
    bool StartCommandLineLevel();
    // On focus loss: a running, unpaused level whose picture is unfinished pauses under
    // the pause menu.
    void PauseLevelOnFocusLoss();
    // The gameplay services record from the context, the settings and the game.
    void FillGameplayServices();

    // A copy of the template player with that name, or null when the name is taken.
    gcPlayer* CreatePlayer(const std::wstring& name);
    void TakeLife();

    // Pack progress into the current player, the players, the user settings. Each save
    // that fails prints one line; the next call tries again.
    void SaveAll();

    // On the main thread after loading: the message that the player file was kept aside,
    // when the load did so; once, the note is cleared.
    void ShowLoadNote();

    void HideMenuBars();
    // Hides the level page and the bars at once; the first open bar calls back when hidden.
    void HideLevelsPage(const KAV::KSWindowHook<KAV::KCWindow::PlainFunction>& callback);

    // In-app store.
    void OnProductsReady() override;
    void OnPurchaseStarted() override;
    void OnPurchaseFinished(KAV::KSInAppProduct* product, bool success) override;
    void OnPurchaseSucceeded(KAV::KSInAppProduct* product) override;

    // Ads and offer wall.
    void OnAdReward(int amount) override;
    void OnAdShown() override;
    void OnAdHide() override;
    void OnAdFinished(int network) override;
    void OnAdAvailable(int network, int kind) override;
    void OnOfferwallPending(int network) override;

    // Player manager.
    void OnCurrentPlayerChanged(KAV::KCPlayerManager* manager, KAV::KCPlayer* player) override;
    void OnPlayersLoaded(KAV::KCPlayerManager* manager) override;
    void OnPlayerSelected(KAV::KCPlayerManager* manager, KAV::KCPlayer* player);

    // Game centre.
    void OnGameCenterReady() override;
    void OnGameCenterPlayerReady() override;

    // Bus handlers.
    static void ApplySoundVolume(void* user);
    static void ApplyMusicVolume(void* user);
    static void ApplyFullscreen(void* user);
    static void ApplyCursorSetting(void* user);
    // The statistic map's change callback: posts the change on the bus at once.
    static void BroadcastPlayerProperty(void* user, const std::string& key, const KAV::KCProperty& property);

    gcContext& context;
    // The level scene; made once the services record it reads is filled.
    std::unique_ptr<gcGameplay> gameplay;

    // Cursor.
    bool drawGameCursor = true;
    KAV::KCCursor cursor;
    // Every new player is a copy; its volumes and cursor apply while no player is current.
    gcPlayer templatePlayer;
    std::wstring notificationText;  // "m_notification_health"
    KAV::KCFontList* fonts = nullptr;
    KAV::KCStringTable* strings = nullptr;
    KAV::KCStoreItems* storeItems = nullptr;
    bool busy = false;  // a purchase is in progress
    // Purchase overlay.
    KAV::G_ANIMATION* purchaseAnimation = nullptr;
    KAV::G_SPRITE* purchaseBackground = nullptr;
    // Ad network numbers of the ad requests.
    std::list<int> adNetworks;
    std::list<int> bannerNetworks;

private:
    gcPlayer* CurrentPlayer() const;
    // The current player, or the template while there is none.
    const KAV::KCPlayer& VolumePlayer() const;
    void SetGroupVolume(const std::string& group, float volume);

    std::thread::id mainThread_;     // the window and display calls belong to it
    bool cursorTextureHeld_ = false;  // released at shutdown only when acquired
    bool shutDown_ = false;
    bool loaded_ = false;  // Init went through
};

// Shows (true) or hides the operating-system cursor.
void SetSystemCursor(bool show);
