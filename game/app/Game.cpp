#include "game/app/Game.h"

#include <cstdio>

#include "engine/objects/PropertyMap.h"
#include "engine/runtime/TextConvert.h"
#include "engine/data/InAppStore.h"
#include "game/app/Config.h"
#include "game/gameplay/GameplayServices.h"

using namespace KAV;

gcGame::gcGame(gcContext& context)
    : context(context), fonts(&context.fonts), strings(&context.strings), storeItems(&context.storeItems) {
    context.bus.AddListener(this);
    FillGameplayServices();
    gameplay = std::make_unique<gcGameplay>();
}

gcGame::~gcGame() = default;

void gcGame::FillGameplayServices() {
    gcGameplayServices& services = GameplayServices();
    services.bus = &context.bus;
    services.fonts = &context.fonts;
    services.packs = &context.packs;
    services.sounds = &context.sounds;
    services.windows = &context.windows;
    services.strings = &context.strings;
    const gcConfig& config = gcConfig::Instance();
    services.resources.clear();
    for (const auto& [key, property] : config.gameplaySettings) services.resources[key] = property.GetString();
    services.inapp = config.editionSettings.Get("inapp").GetString();
    services.lookupString = [this](const std::string& key) { return strings->Get(key); };
    services.routeCommand = [this](const std::string& command) { RouteEvent(command); };
    services.currentPlayer = [this]() { return dynamic_cast<gcPlayer*>(context.players.currentPlayer); };
    services.takeLife = [this]() { TakeLife(); };
    services.saveAll = [this]() { SaveAll(); };
    services.freeEdition = config.editionSettings.Get("free").GetInt() != 0;
    services.packLogicStars = config.editionSettings.Get("pack_logic_stars").GetInt() != 0;
    services.inApp = &KAV::GetInAppManager();
}

bool gcGame::Init() {
    gameplay->LoadSettings();
    gameplay->controls.LoadAll();
    gameplay->LoadEffects();
    return true;
}

bool gcGame::StartLevel(const std::string& levelName) {
    context.packs.SelectLevel(levelName);
    const KCPack* pack = context.packs.currentPack;
    const KCLevel* level = pack != nullptr ? pack->currentLevel : nullptr;
    if (level == nullptr || level == &gEmptyLevel) return false;
    gameplay->Leave();
    if (!gameplay->StartLevel(level->GetProperty("path").GetString())) return false;
    gameplay->Enter();
    context.sounds.PlaySound("levelshow");
    return true;
}

bool gcGame::StartCommandLineLevel() {
    if (gCommandLine == nullptr) return false;
    const std::string name = gCommandLine->Get("level").GetString();
    if (name.empty()) return false;
    if (StartLevel(name)) return true;
    std::fprintf(stderr, "-level %s: no such level starts\n", name.c_str());
    return false;
}

void gcGame::PauseLevelOnFocusLoss() {
    if (!gameplay->IsRunning() || gameplay->IsPaused() || gameplay->Progress() >= 1.0f) return;
    RouteEvent("gameplay::pause");
    context.windows.Open("GP_Menu");
}

bool gcGame::PreloadMainWindows() { return true; }

void gcGame::ReleaseMainWindows() {}

void gcGame::Shutdown() {
    gameplay->CloseLevel();
    gameplay->Leave();
    SaveAll();
}

int gcGame::Update() {
    gameplay->Update();
    context.windows.Update();
    context.bus.Flush();
    return 1;
}

void gcGame::Draw() {
    if (gameplay->IsRunning()) gameplay->Draw();
    context.windows.Draw();
}

int gcGame::OnButtonDown(int code) {
    context.windows.OnMouseDown(code);
    gameplay->OnMouseDown(code);
    return 1;
}

int gcGame::OnButtonUp(int code) {
    context.windows.OnMouseUp(code);
    gameplay->OnMouseUp(code);
    return 1;
}

int gcGame::OnMouseMove() {
    context.windows.OnMouseMove();
    gameplay->OnMouseMove();
    return 1;
}

int gcGame::RouteEvent(const std::string& command) {
    if (command.empty()) return 0;
    std::vector<std::string> words = SplitStringBy(command, "::");
    if (words.empty()) return 0;
    const std::string first = words.front();
    words.erase(words.begin());
    if (first == "gameplay") {
        gameplay->ExecuteCommand(words);
    } else if (first == "windows") {
        RouteWindowCommand(words);
    }
    return 1;
}

void gcGame::RouteWindowCommand(const std::vector<std::string>&) {}

gcPlayer* gcGame::CreatePlayer(const std::wstring&) { return nullptr; }

void gcGame::TakeLife() {}

void gcGame::SaveAll() {
    context.packs.StoreProgress(context.players.currentPlayer);
    gcConfig& config = gcConfig::Instance();
    const std::string folder = config.GetSaveFolder();
    if (!folder.empty()) context.players.SavePlayers(folder);
    config.SaveGameXml();
}

void gcGame::HideMenuBars() {}

void gcGame::HideLevelsPage(const KSWindowHook<KCWindow::PlainFunction>&) {}

void gcGame::OnProductsReady() {}
void gcGame::OnPurchaseStarted() {}
void gcGame::OnPurchaseFinished(KSInAppProduct*, bool) {}
void gcGame::OnPurchaseSucceeded(KSInAppProduct*) {}

void gcGame::OnAdReward(int) {}
void gcGame::OnAdShown() {}
void gcGame::OnAdHide() {}
void gcGame::OnAdFinished(int) {}
void gcGame::OnAdAvailable(int, int) {}
void gcGame::OnOfferwallPending(int) {}

void gcGame::OnCurrentPlayerChanged(KCPlayerManager* manager, KCPlayer* player) {
    OnPlayerSelected(manager, player);
}
void gcGame::OnPlayersLoaded(KCPlayerManager*) {}
void gcGame::OnPlayerSelected(KCPlayerManager*, KCPlayer*) {}

void gcGame::OnGameCenterReady() {}
void gcGame::OnGameCenterPlayerReady() { OnGameCenterReady(); }

void gcGame::ApplySoundVolume(void*) {}
void gcGame::ApplyMusicVolume(void*) {}
void gcGame::ApplyFullscreen(void*) {}
void gcGame::ApplyCursorSetting(void*) {}
void gcGame::BroadcastPlayerProperty(void*, const std::string&, const KCProperty&) {}

void SetSystemCursor(bool) {}
