#include "game/app/Game.h"

#include "game/app/Config.h"

using namespace KAV;

gcGame::gcGame(gcContext& context)
    : context(context), fonts(&context.fonts), strings(&context.strings), storeItems(&context.storeItems) {
    context.bus.AddListener(this);
}

gcGame::~gcGame() = default;

bool gcGame::Init() { return true; }

bool gcGame::PreloadMainWindows() { return true; }

void gcGame::ReleaseMainWindows() {}

void gcGame::Shutdown() { SaveAll(); }

int gcGame::Update() { return 1; }

void gcGame::Draw() {}

int gcGame::OnButtonDown(int) { return 1; }

int gcGame::OnButtonUp(int) { return 1; }

int gcGame::OnMouseMove() { return 1; }

int gcGame::RouteEvent(const std::string&) { return 0; }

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
