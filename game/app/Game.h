#pragma once
// The one game object: loads the game's data on the loader's thread, runs and draws every
// frame, takes the input, routes the game's command strings, keeps the players and saves.
// It listens to the in-app store, the ad manager, the player manager and the bus.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/AdNetworks.h"
#include "engine/data/InAppStore.h"
#include "engine/data/PlayerManager.h"
#include "engine/data/Trophies.h"
#include "engine/objects/MessageBus.h"
#include "engine/render/Cursor.h"
#include "engine/windows/Window.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/Gameplay.h"

namespace KAV {
class G_ANIMATION;
class G_SPRITE;
class KCFontList;
class KCStoreItem;
class KCStoreItems;
class KCStringTable;
struct KCProperty;
}  // namespace KAV

class gcContext;
struct gcGameplayServices;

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
    // Hears every non-empty command RouteEvent receives, before it is routed.
    std::function<void(const std::string& command)> commandObserver;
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

    // ---- Menu pages and level entry ----
    // The tutorial's part in a level: the step closed with it, shown again from the start
    // on a restart, and the next step on the level's command.
    static void FillTutorialServices(gcGameplayServices& services);
    // Hides the open title and page windows of every menu page but the one of that window.
    void HideOtherPages(const std::string& pageWindow);
    // Closes a running level; the bars around the menu pages open at once.
    void ReturnToMenu();
    void ShowPacks();
    void ShowLevels(bool instant);
    void ShowTrophies();
    void ShowTutorial();
    // The tutorial question's answer: 1 opens the tutorial page, anything else the level.
    void OpenLevelStart(int result);
    static void OnTutorialAnswer(uintptr_t game, int result);

    // ---- Purchases ----
    // The purchase overlay of "data data.xml"; true at once without an in-app store.
    bool LoadPurchaseAnimation();
    // The remembered product's effect on the packs or the current player (applied when the
    // store reports the purchase; the result is not used).
    void ApplyStoreItem(int result);
    // The catalogue's next item of that name for the current player, or null.
    KAV::KCStoreItem* FindStoreItem(const std::string& name) const;

    // ---- Ads (no network exists: every request stays inert) ----
    int RequestAd(const std::string& trigger);
    void ShowInterstitial();
    void HideBanners();
    void PrepareAds();

    // ---- Trophies and scores ----
    // After a level has ended, before its finish window.
    void EvaluateLevelTrophies();
    void AwardTrophy(const std::string& name);
    bool AllTrophiesEarned() const;
    // Rebuilds the earned flags from another player's numbers, silently.
    void RecheckPlayerTrophies(gcPlayer* player);
    void SubmitScores();
    // Whether a level start should first ask about the tutorial.
    bool ShouldAskTutorial() const;
    // One check of the pass's value record; an award follows a newly earned trophy.
    bool CheckAndAward(const std::string& name, bool award);
    // The end of the outermost pass: one save when anything was awarded.
    void EndTrophyPass();
    // What the score service receives; the game has none, so it stays empty.
    std::function<void(const std::vector<std::pair<std::string, int>>& scores)> scoreService;

    bool purchaseSucceeded = false;
    KAV::KSInAppProduct* succeededProduct = nullptr;
    bool adsReady = false;    // the game-centre service has reported in
    bool adsPending = false;  // a request arrived before that
    // The ad list's shuffle; its own generator leaves the engine's random sequence alone.
    std::mt19937 adRandom{20240611u};
    KAV::KSTrophyValue trophyValue;  // reused within one evaluation pass
    bool trophyAwarded = false;      // a pass or check gave something: one save follows
    bool inTrophyPass = false;
    uint64_t lastCheckedPlayer = 0;  // serial number of the profile rechecked last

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
    // Shows the system cursor (true) or hides it with the game's own drawn in its place.
    // The window hears it only on the main thread; its one show state is the window's
    // record (a flag, not a count), so repeated calls never stack.
    void SetSystemCursor(bool show);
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
    // The ad networks the requests go to: the program's one manager.
    KAV::KCAdManager* ads = &KAV::GetAdManager();
    // Ad network numbers of the ad requests.
    std::list<int> adNetworks;
    std::list<int> bannerNetworks;

    // The current player, or the template while there is none: whose volumes play.
    const KAV::KCPlayer& VolumePlayer() const;

private:
    gcPlayer* CurrentPlayer() const;
    void SetGroupVolume(const std::string& group, float volume);

    std::thread::id mainThread_;     // the window and display calls belong to it
    bool cursorTextureHeld_ = false;  // released at shutdown only when acquired
    bool shutDown_ = false;
    bool loaded_ = false;  // Init went through
};
