/*
 * Ties the engine managers of the shared context to one running game: start-up and shutdown,
 * frames, input, text commands, profiles and the purchase cover. The constructor fills the
 * gameplay services record before it makes the level scene that reads it; then Init loads the data
 * and PreloadMainWindows the first windows. Input goes to the windows first and to the scene
 * second, while setting messages and player changes come back through callbacks into volumes,
 * cursor and display mode. The busy flag set by a starting purchase holds up frames and input
 * alike. Much of the loading runs on another thread, so calls that touch the real window compare
 * thread ids first.
 */
#include "game/app/Game.h"

#include <pugixml.hpp>

#include <cstdio>

#include "engine/data/InAppStore.h"
#include "engine/data/Pack.h"
#include "engine/data/Trophies.h"
#include "engine/objects/PropertyMap.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/AppWindow.h"
#include "engine/runtime/FatalLoadError.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/CommandLine.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/Transform.h"
#include "engine/runtime/WideFormat.h"
#include "engine/sound/SoundGroup.h"
#include "game/app/Config.h"
#include "game/app/TutorialManager.h"
#include "game/gameplay/GameplayServices.h"
#include "game/screens/GameWindowFactory.h"
#include "game/screens/WindowGameFinish.h"

using namespace KAV;

namespace {

const char* const kSoundFile = "data/share/main/other sound.xml";
const char* const kFontsFile = "data/share/font fonts.xml";
const char* const kCursorFile = "data/share/main/other gCursor.xml";

// Loaded on the loader's thread so the first screens open at once.
const char* const kDesktopWindows[] = {"Title", "Title_Top"};
// Unlike the two title windows, these are loaded and unloaded on touch platforms as well.
const char* const kMainWindows[] = {"Options", "Confirm_Exit", "Players", "Packs", "Sidebar", "Trophy", "Levels"};
// The order matters to HideLevelsPage: the first of these that is open carries its callback.
const char* const kMenuBars[] = {"Sumie", "Stars", "Heart", "Sidebar"};

const KCPropertyMap& Edition() { return gcConfig::Instance().editionSettings; }

bool IsDesktop() { return !gcConfig::Instance().IsTouchPlatform(); }

// The named XML resource with one reference; a missing one stops the program.
pugi::xml_document* RequiredXml(const std::string& name) {
    // The reference belongs to the caller, so each use in Init ends with ReleaseXml once the data
    // has been read out.
    pugi::xml_document* document = GetXmlResource(name);
    if (document == nullptr) FatalLoadError(name);
    return document;
}

// Always false, so that Init can report a failure and leave in a single return statement.
bool Stop(const char* what) {
    std::fprintf(stderr, "[game] %s could not be loaded; the game cannot start\n", what);
    return false;
}

void ReleaseWindow(KCWindow* window) {
    if (!window->loaded) return;
    // A window in the middle of a transition is only marked for unloading; one at rest is released
    // on the spot.
    if (window->inTransition) {
        window->unloadPending = true;
    } else {
        window->ReleaseNow();
    }
    CollectUnusedResources();
}

}  // namespace

// Has to run on the main thread: the id taken here is what SetSystemCursor and OnPlayerSelected
// compare with later to decide whether the window may be touched.
gcGame::gcGame(gcContext& context)
    : context(context),
      fonts(&context.fonts),
      strings(&context.strings),
      storeItems(&context.storeItems),
      mainThread_(std::this_thread::get_id()) {
    // The handlers are static, so this object travels along as the user pointer and those that
    // need it cast it back.
    AddHandler(MSG_SOUND_VOLUME, this, &gcGame::ApplySoundVolume);
    AddHandler(MSG_MUSIC_VOLUME, this, &gcGame::ApplyMusicVolume);
    AddHandler(MSG_FULLSCREEN, this, &gcGame::ApplyFullscreen);
    AddHandler(MSG_GAME_CURSOR, this, &gcGame::ApplyCursorSetting);
    context.bus.AddListener(this);
    context.windows.SetFallbackFactory(&CreateGameWindow);
    context.players.SetPlayerFactory(&MakeGamePlayer);
    FillGameplayServices();
    gameplay = std::make_unique<gcGameplay>();
}

// Each delegate is cleared only while it still points here, so that another object registered
// since then keeps its place.
gcGame::~gcGame() {
    if (context.players.listener == this) context.players.listener = nullptr;
    if (GetInAppManager().delegate == this) GetInAppManager().delegate = nullptr;
    if (ads->delegate == this) ads->delegate = nullptr;
    // A current player's statistics must not call back into a game that is gone.
    for (KCPlayer* player : context.players.Players())
        if (auto* game = dynamic_cast<gcPlayer*>(player)) game->statistic.SetChangeCallback(nullptr, nullptr);
    // Both overlay objects are owned here and may still be null, in which case delete does
    // nothing.
    delete purchaseAnimation;
    delete purchaseBackground;
}

// ---- Lifetime ----

void gcGame::FillGameplayServices() {
    RegisterGameplayPayloads();
    // The record keeps plain pointers into the context and callbacks that capture this game, so it
    // may be used only while both exist.
    gcGameplayServices& services = GameplayServices();
    services.bus = &context.bus;
    services.fonts = &context.fonts;
    services.packs = &context.packs;
    services.sounds = &context.sounds;
    services.windows = &context.windows;
    services.strings = &context.strings;
    const gcConfig& config = gcConfig::Instance();
    // Emptied first, so that filling the record again leaves no key from earlier settings behind.
    services.resources.clear();
    for (const auto& [key, property] : config.gameplaySettings) services.resources[key] = property.GetString();
    services.inapp = config.editionSettings.Get("inapp").GetString();
    services.lookupString = [this](const std::string& key) { return strings->Get(key); };
    services.routeCommand = [this](const std::string& command) { RouteEvent(command); };
    // Looks the player up on every call, so the scene follows a change of profile; null when there
    // is none.
    services.currentPlayer = [this]() { return dynamic_cast<gcPlayer*>(context.players.currentPlayer); };
    FillTutorialServices(services);
    services.takeLife = [this]() { TakeLife(); };
    services.saveAll = [this]() { SaveAll(); };
    services.freeEdition = config.editionSettings.Get("free").GetInt() != 0;
    services.packLogicStars = config.editionSettings.Get("pack_logic_stars").GetInt() != 0;
    services.inApp = &KAV::GetInAppManager();
    // The value is the player's own statistic, which the check reads as the trophy's type;
    // an award pays and is saved.
    services.checkTrophy = [this](const std::string& trophy, int) {
        // The value record is a member shared between checks, so numbers left from an earlier one
        // are wiped first.
        trophyValue = KSTrophyValue{};
        CheckAndAward(trophy, true);
    };
    services.evaluateTrophies = [this]() { EvaluateLevelTrophies(); };
    services.showLevels = [this](bool instant) { ShowLevels(instant); };
    // A name that is not found, or that belongs to another kind of window, drops the result
    // silently.
    services.handResult = [this](const std::string& window, const gcLevelResult& result) {
        if (auto* finish = dynamic_cast<gcWindow_GameFinish*>(this->context.windows.FindWindow(window)))
            finish->SetResult(&result);
    };
}

bool gcGame::StartCommandLineLevel() {
    if (gCommandLine == nullptr) return false;
    const std::string name = gCommandLine->Get("level").GetString();
    // A missing option ends here without a word; only a name that was given and did not start
    // prints a line.
    if (name.empty()) return false;
    if (StartLevel(name)) return true;
    std::fprintf(stderr, "-level %s: no such level starts\n", name.c_str());
    return false;
}

void gcGame::PauseLevelOnFocusLoss() {
    // A progress of 0.99 still pauses, 1.0 does not: a finished picture is left to run on to its
    // end.
    if (!gameplay->IsRunning() || gameplay->IsPaused() || gameplay->Progress() >= 1.0f) return;
    // Sent as a command rather than called on the scene, so commandObserver hears this pause like
    // any other.
    RouteEvent("gameplay::pause");
    context.windows.Open("GP_Menu");
}


// Data can fail in three ways: RequiredXml ends the program, Stop makes this return false, and a
// part whose edition setting is empty is skipped. The loaded flag is set only at the very end, and
// Shutdown relies on it.
bool gcGame::Init() {
    const KCPropertyMap& edition = Edition();

    // Read before the profiles, because CreatePlayer copies this template and OnPlayersLoaded
    // takes its volumes and cursor setting.
    const std::string playerFile = edition.GetString("player");
    pugi::xml_document* document = RequiredXml(playerFile);
    templatePlayer.LoadXml(document->document_element());
    ReleaseXml(document);

    // The packs have to be there before LoadPlayers, since selecting a player applies its saved
    // progress to them.
    if (!context.packs.LoadAll(strings, edition.GetString("pack_item"))) return Stop("the level packs");

    document = RequiredXml(kSoundFile);
    context.sounds.LoadXml(document->child("sound"));
    // Each group is held for the whole run and given back in Shutdown. They must exist before a
    // player is selected, because SetGroupVolume passes over a missing group and the volume would
    // be lost.
    for (const char* group : {"music", "sounds"})
        if (KCSoundGroup* found = context.sounds.FindGroup(group)) found->Acquire();
    ReleaseXml(document);

    // Also ahead of the profiles: a selected player has its trophies rechecked at once.
    if (!context.trophies.LoadFile(edition.GetString("trophies"))) return Stop("the trophies");
    if (!context.fonts.LoadXml(kFontsFile)) return Stop("the fonts");

    // Set before loading, so that the selection and the end of the load are reported here; the
    // default profile, the volumes and the cursor depend on those calls.
    context.players.listener = this;
    const std::string saveFolder = gcConfig::Instance().GetSaveFolder();
    if (saveFolder.empty()) {
        // Saving is off: nothing to read, and the manager refuses every save.
        OnPlayersLoaded(&context.players);
    } else {
        context.players.LoadPlayers(saveFolder);
    }

    notificationText = strings->Get("m_notification_health");

    if (const std::string inapp = edition.GetString("inapp"); !inapp.empty()) {
        document = RequiredXml(inapp);
        // No key of our own: a store that needs one takes it from its file's "app_key".
        KCInAppManager& store = GetInAppManager();
        store.delegate = this;
        store.LoadXml(document->document_element(), std::string(),
                      gAppWindow != nullptr ? gAppWindow->GetWindow() : nullptr);
        ReleaseXml(document);
    }

    if (const std::string ad = edition.GetString("ad"); !ad.empty()) {
        document = RequiredXml(ad);
        ads->delegate = this;
        ads->LoadXml(document->child("ad"));
        ReleaseXml(document);
    }

    gcTutorialManager::Instance().Load(context.packs, context.windows, edition.GetString("tutorial_postfix"));

    const std::string storeFile = edition.GetString("store");
    document = RequiredXml(storeFile);
    context.storeItems.LoadXml(document->document_element());
    ReleaseXml(document);

    if (const std::string boards = edition.GetString("leaderboard"); !boards.empty())
        context.leaderboards.LoadXml(boards);

    // The platform test comes first, so a touch platform never reads the cursor file and cannot
    // fail on it.
    if (IsDesktop() && !cursor.LoadXml(kCursorFile)) return Stop("the cursor");

    if (!context.windows.LoadList(edition.GetString("scenes"))) return Stop("the window list");

    if (!LoadPurchaseAnimation()) return Stop("the purchase animation");

    gameplay->LoadSettings();
    gameplay->controls.LoadAll();
    gameplay->LoadEffects();
    loaded_ = true;
    return true;
}

bool gcGame::PreloadMainWindows() {
    // Whatever was loaded before is let go first, so that the main windows are loaded from a fresh
    // start.
    for (KCWindow* window : context.windows.windows) ReleaseWindow(window);
    if (IsDesktop()) {
        // The flag keeps a second call from acquiring the texture twice, as Shutdown releases it
        // just once.
        if (cursor.sprite != nullptr && !cursorTextureHeld_) {
            cursor.sprite->AcquireTexture();
            cursorTextureHeld_ = true;
        }
        for (const char* name : kDesktopWindows)
            if (KCWindow* window = context.windows.FindWindow(name)) window->Load();
    }
    // A name without a window is passed over, which is why this method has no way to fail.
    for (const char* name : kMainWindows)
        if (KCWindow* window = context.windows.FindWindow(name)) window->Load();
    return true;
}

void gcGame::ReleaseMainWindows() {
    if (IsDesktop())
        for (const char* name : kDesktopWindows) context.windows.Unload(name);
    for (const char* name : kMainWindows) context.windows.Unload(name);
}

void gcGame::Shutdown() {
    // A second call does nothing, so no texture or sound group is released twice.
    if (shutDown_) return;
    shutDown_ = true;
    if (IsDesktop() && cursorTextureHeld_ && cursor.sprite != nullptr) {
        cursor.sprite->ReleaseTexture();
        cursorTextureHeld_ = false;
    }
    // The scene reaches windows, fonts and sounds through the services record, so it is closed
    // before any of them is released.
    gameplay->CloseLevel();
    gameplay->Leave();
    ReleaseMainWindows();
    for (KCWindow* window : context.windows.windows) {
        if (!window->loaded) continue;
        // Releases even in mid-transition, where ReleaseWindow would only leave a mark.
        window->ReleaseNow();
        CollectUnusedResources();
    }
    CollectUnusedResources();
    context.fonts.ReleaseTextures();
    // The overlay goes with the in-app store; the null checks cover a start-up that stopped before
    // loading it. Only textures go here, the objects themselves in the destructor.
    if (!Edition().GetString("inapp").empty()) {
        if (purchaseBackground != nullptr) purchaseBackground->ReleaseTexture();
        if (purchaseAnimation != nullptr) purchaseAnimation->ReleaseTexture();
    }
    for (const char* name : {"music", "sounds"}) {
        if (KCSoundGroup* group = context.sounds.FindGroup(name)) {
            group->Release();
            group->Clear();
        }
    }
    // After a load that stopped part way nobody played: the profiles stay as they are on disk.
    if (loaded_) {
        // Writes the user settings as well, so both branches store them.
        SaveAll();
    } else {
        gcConfig::Instance().SaveGameXml();
    }
}

void gcGame::ShowLoadNote() {
    // The note only tells that there is something to report; the words shown come from the string
    // table, with the file's path filled in.
    const std::string& note = context.players.LoadNote();
    if (note.empty()) return;
    std::string kept = context.players.KeptFile();
    // The file name is appended directly, so the folder has to end with its separator.
    if (kept.empty()) kept = gcConfig::Instance().GetSaveFolder() + "players.xml";
    const std::wstring text = FormatW(strings->Get("m_players_kept").c_str(), kept);
    platform::ShowMessageBox(strings->Find("window_title"), WideToUtf8(text), platform::MessageBoxKind::Warning);
    context.players.ClearLoadNote();
}

// ---- Frame ----

gcPlayer* gcGame::CurrentPlayer() const { return dynamic_cast<gcPlayer*>(context.players.currentPlayer); }

int gcGame::Update() {
    // Stands before the busy test, so the store goes on being updated while a purchase holds
    // everything else still.
    if (context.players.currentPlayer != nullptr) {
        if (KC_IGP_WRAPPER_I* store = GetInAppManager().wrapper.get()) store->Update();
    }
    // Scene, windows, life refill and bus delivery all wait during a purchase; only the overlay
    // moves.
    if (busy) {
        if (purchaseAnimation != nullptr) purchaseAnimation->Update();
        return 1;
    }
    gameplay->Update();
    context.windows.Update();
    if (gcPlayer* player = CurrentPlayer(); player != nullptr && player->health.refilling) {
        // With 0.01 left and a frame of 0.016 the countdown falls to -0.006 and GainLife runs.
        // However long the frame was, that is one call, and the countdown is not reset here.
        player->health.countdown -= double(gFrameDelta);
        if (player->health.countdown <= 0.0) player->health.GainLife();
    }
    // Comes last, so that messages queued by the scene and the windows go out in the same frame.
    context.bus.Flush();
    return 1;
}

void gcGame::Draw() {
    // Drawn from back to front: level, windows, purchase overlay, and the cursor on top of them
    // all.
    if (gameplay->IsRunning()) gameplay->Draw();
    context.windows.Draw();
    if (busy) {
        if (purchaseBackground != nullptr) purchaseBackground->Draw();
        if (purchaseAnimation != nullptr) purchaseAnimation->Draw();
        if (KC_IGP_WRAPPER_I* store = GetInAppManager().wrapper.get()) store->Draw();
    }
    if (IsDesktop() && drawGameCursor && cursor.sprite != nullptr && gInput != nullptr) {
        // Position, rotation and scale are written anew each frame, so nothing else that changed
        // them shows; the depth is left alone.
        KS_TRANSFORM3* at = cursor.sprite->transform;
        at->posX = float(gInput->mouse.x);
        at->posY = float(gInput->mouse.y);
        at->rotX = at->rotY = at->rotZ = 0.0f;
        at->scaleX = at->scaleY = at->scaleZ = 1.0f;
        cursor.sprite->Draw();
    }
}

// ---- Input ----

int gcGame::OnButtonDown(int code) {
    if (busy) return 1;
    context.windows.OnMouseDown(code);
    // Whether or not a window took it: the scene itself ignores presses while no level runs.
    gameplay->OnMouseDown(code);
    return 1;
}

int gcGame::OnButtonUp(int code) {
    if (busy) return 1;
    // The release goes to both receivers as the press did, so whichever took the press also sees
    // its end.
    context.windows.OnMouseUp(code);
    gameplay->OnMouseUp(code);
    return 1;
}

int gcGame::OnMouseMove() {
    if (busy) return 1;
    context.windows.OnMouseMove();
    gameplay->OnMouseMove();
    return 1;
}

// ---- Commands ----

int gcGame::RouteEvent(const std::string& command) {
    if (command.empty()) return 0;
    if (commandObserver) commandObserver(command);
    std::vector<std::string> words = SplitStringBy(command, "::");
    if (words.empty()) return 0;
    // "gameplay::pause" splits into "gameplay" and "pause"; the first word is moved out and
    // erased, and the scene receives just "pause".
    const std::string first = std::move(words.front());
    words.erase(words.begin());
    if (first == "gameplay") {
        gameplay->ExecuteCommand(words);
    } else if (first == "windows") {
        RouteWindowCommand(words);
    }
    // An unknown first word also gives 1, so the result does not tell whether anything was done.
    return 1;
}

void gcGame::RouteWindowCommand(const std::vector<std::string>& words) {
    // "windows::open::Packs" arrives here as "open" and "Packs". Fewer than two words do nothing,
    // and further ones are ignored.
    if (words.size() < 2) return;
    if (words[0] == "open") {
        context.windows.Open(words[1]);
    } else if (words[0] == "close") {
        if (KCWindow* window = context.windows.FindOpenWindow(words[1])) window->Hide();
    }
}

// ---- Players ----

gcPlayer* gcGame::CreatePlayer(const std::wstring& name) {
    if (context.players.FindPlayer(name) != nullptr) return nullptr;
    auto* player = new gcPlayer(templatePlayer);
    // Named before AppendPlayer, which may make the player current and run OnPlayerSelected right
    // away.
    player->name = name;
    // The first one becomes current, which applies it.
    if (!context.players.AppendPlayer(player)) return nullptr;
    return player;
}

void gcGame::TakeLife() {
    if (!Edition().GetBool("heart")) return;
    gcPlayer* player = CurrentPlayer();
    if (player == nullptr) return;
    const KCPack* pack = context.packs.currentPack;
    // Tutorial levels cost no life; with no pack selected the life is taken as usual.
    if (pack != nullptr && pack->GetType() == PACK_TUTORIAL) return;
    // Saved at once when LoseLife reports a loss, so that quitting does not bring the life back.
    if (player->health.LoseLife()) SaveAll();
}

void gcGame::SaveAll() {
    // Must precede SavePlayers: it puts the pack progress into the profile, and the file would
    // otherwise hold the progress of an earlier save.
    context.packs.StoreProgress(context.players.currentPlayer);
    gcConfig& config = gcConfig::Instance();
    const std::string folder = config.GetSaveFolder();
    // An empty folder means that saving profiles is off; the user settings are still handed on
    // below.
    if (!folder.empty()) context.players.SavePlayers(folder);
    config.SaveGameXml();
}

// ---- Screens ----

void gcGame::HideMenuBars() {
    for (const char* name : {"Back", "Sumie", "Stars", "Heart", "Sidebar"})
        if (KCWindow* window = context.windows.FindOpenWindow(name)) window->Hide(true);
}

void gcGame::HideLevelsPage(const KSWindowHook<KCWindow::PlainFunction>& callback) {
    for (const char* name : {"Back", "Level_Title", "Levels"})
        if (KCWindow* window = context.windows.FindOpenWindow(name)) window->Hide(true);
    bool called = false;
    for (const char* name : kMenuBars) {
        KCWindow* window = context.windows.FindOpenWindow(name);
        if (window == nullptr) continue;
        if (!called) {
            // Hooked up before Hide, which may finish within the call. With Stars and Heart open,
            // Stars carries the callback and Heart hides without one, so the level is started once
            // and not once for each bar.
            window->hidden = callback;
            called = true;
        }
        window->Hide(true);
    }
    // No bar to wait for: the level would never start under a cover that stays up.
    if (!called && callback.function != nullptr) callback.function(callback.user);
}

// ---- In-app store ----

void gcGame::OnProductsReady() {
    // The shop is looked up whether open or not, so it shows the new products the next time as
    // well.
    if (KCWindow* shop = context.windows.FindWindow("Shop")) shop->Refresh();
}

void gcGame::OnPurchaseStarted() {
    busy = true;
    // The last purchase's success must not hide this one's failure.
    purchaseSucceeded = false;
    // Starts the overlay from its first frame instead of where the last purchase left it.
    if (purchaseAnimation != nullptr) purchaseAnimation->ShowFrame(0);
}

// ---- Player manager ----

void gcGame::OnCurrentPlayerChanged(KCPlayerManager* manager, KCPlayer* player) { OnPlayerSelected(manager, player); }

void gcGame::OnPlayerSelected(KCPlayerManager*, KCPlayer* player) {
    if (player == nullptr) return;
    // The window and the display mode belong to the main thread: during loading the
    // start-up applies them once loading has ended.
    const bool onMainThread = std::this_thread::get_id() == mainThread_;
    // Needs no thread test here, as SetSystemCursor makes its own.
    if (IsDesktop()) SetSystemCursor(!player->gameCursor);
    if (onMainThread) gcConfig::Instance().ApplyFullscreen();
    SetGroupVolume("music", player->musicVolume);
    SetGroupVolume("sounds", player->soundVolume);
    context.packs.ApplyProgress(*player);
    RecheckPlayerTrophies(dynamic_cast<gcPlayer*>(player));
    // Nothing here takes the callback off the player selected before, which is why the destructor
    // clears it on every profile.
    if (auto* game = dynamic_cast<gcPlayer*>(player)) game->statistic.SetChangeCallback(this, &BroadcastPlayerProperty);
    // Closed windows are refreshed too, so none opens later with the former player's data.
    for (KCWindow* window : context.windows.windows) window->Refresh();
}

void gcGame::OnPlayersLoaded(KCPlayerManager* manager) {
    // CreatePlayer stands last in the condition, so a profile is made only when the edition asks
    // for one and the list is empty.
    if (Edition().GetBool("default_player") && manager->Players().empty() && CreatePlayer(L"player") != nullptr) {
        // Saved at once: a profile made at start-up is not lost by a crash before the first save.
        SaveAll();
    }
    // A current player has had its own settings applied on selection; the template's must not
    // overwrite them.
    if (manager->currentPlayer != nullptr) return;
    if (IsDesktop()) SetSystemCursor(!templatePlayer.gameCursor);
    SetGroupVolume("music", templatePlayer.musicVolume);
    SetGroupVolume("sounds", templatePlayer.soundVolume);
}

void gcGame::SetGroupVolume(const std::string& group, float volume) {
    if (KCSoundGroup* found = context.sounds.FindGroup(group)) found->SetVolume(volume);
}

const KCPlayer& gcGame::VolumePlayer() const {
    const KCPlayer* current = context.players.currentPlayer;
    return current != nullptr ? *current : templatePlayer;
}

// ---- Bus ----

void gcGame::ApplySoundVolume(void* user) {
    // The message brings no value: the volume is read from the player, so it has to be stored
    // there before the message is sent.
    auto* game = static_cast<gcGame*>(user);
    game->SetGroupVolume("sounds", game->VolumePlayer().soundVolume);
}

void gcGame::ApplyMusicVolume(void* user) {
    auto* game = static_cast<gcGame*>(user);
    game->SetGroupVolume("music", game->VolumePlayer().musicVolume);
}

void gcGame::ApplyFullscreen(void*) { gcConfig::Instance().ApplyFullscreen(); }

void gcGame::ApplyCursorSetting(void* user) {
    if (!IsDesktop()) return;
    auto* game = static_cast<gcGame*>(user);
    const KCPlayer* current = game->context.players.currentPlayer;
    const bool gameCursor = current == nullptr || current->gameCursor;
    game->SetSystemCursor(!gameCursor);
}

void gcGame::BroadcastPlayerProperty(void* user, const std::string& key, const KCProperty& property) {
    // The user pointer is the game that OnPlayerSelected handed over with the callback.
    static_cast<gcGame*>(user)->context.bus.PostPropertyChanged(key, property);
}

void gcGame::SetSystemCursor(bool show) {
    // Both flags are the opposite of the argument, so exactly one of the two cursors is meant to
    // be seen: showing the system's stops Draw from drawing the game's.
    drawGameCursor = !show;
    cursor.drawCursor = !show;
    // Called from the loader's thread, this changes the two flags alone; the window follows only
    // after a later call on the main thread.
    if (std::this_thread::get_id() == mainThread_ && gAppWindow != nullptr) gAppWindow->ShowSystemCursor(show);
}
