// The game object's ad requests. No ad network and no game-centre service exist here, so
// no wrapper is ever registered and the ready flag is never set: every call stays inert.
#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "engine/data/AdNetworks.h"
#include "engine/sound/SoundGroup.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/screens/WindowOfferwall.h"

using namespace KAV;

namespace {

constexpr int kBanner = 0;
constexpr int kFullScreen = 2;

void Shuffle(std::list<int>& numbers, std::mt19937& random) {
    std::vector<int> order(numbers.begin(), numbers.end());
    std::shuffle(order.begin(), order.end(), random);
    numbers.assign(order.begin(), order.end());
}

// The last number whose network exists loads the ad; numbers without one are dropped,
// and so is the one used. Never a removal from an empty list.
void LoadFromList(const KCAdManager& ads, std::list<int>& numbers, int kind, const std::string& placement) {
    while (!numbers.empty()) {
        KIAdWrapper* wrapper = ads.GetWrapper(numbers.back());
        numbers.pop_back();
        if (wrapper != nullptr) {
            wrapper->Load(kind, placement);
            return;
        }
    }
}

}  // namespace

int gcGame::RequestAd(const std::string& trigger) {
    if (!adsReady) {
        adsPending = true;
        return 0;
    }
    if (trigger == "start_game") {
        if (ads->GetWrapper(3) != nullptr) adNetworks.push_back(3);
    } else {
        const auto* player = dynamic_cast<const gcPlayer*>(context.players.currentPlayer);
        if (!gcConfig::Instance().editionSettings.GetBool("free") || player == nullptr || player->inAppBought) return 0;
        if (adNetworks.empty()) {
            if (ads->GetWrapper(2) != nullptr) adNetworks.push_back(2);
            if (ads->GetWrapper(1) != nullptr) adNetworks.push_back(1);
        }
    }
    if (adNetworks.empty()) return 0;
    Shuffle(adNetworks, adRandom);
    LoadFromList(*ads, adNetworks, kFullScreen, trigger);
    return 1;
}

void gcGame::ShowInterstitial() {
    const auto* player = dynamic_cast<const gcPlayer*>(context.players.currentPlayer);
    if (player == nullptr || player->inAppBought) return;
    HideBanners();
    if (bannerNetworks.empty()) {
        if (ads->GetWrapper(2) != nullptr) bannerNetworks.push_back(2);
        Shuffle(bannerNetworks, adRandom);
        if (gcConfig::Instance().PlatformCode() == 2) bannerNetworks.push_back(0);
    }
    LoadFromList(*ads, bannerNetworks, kBanner, std::string());
}

void gcGame::HideBanners() {
    for (int number : {2, 0})
        if (KIAdWrapper* wrapper = ads->GetWrapper(number)) wrapper->Hide(kBanner, std::string());
}

void gcGame::PrepareAds() {
    if (KIAdWrapper* wrapper = ads->GetWrapper(5)) wrapper->Prepare(std::string());
}

void gcGame::OnAdReward(int amount) {
    auto* player = dynamic_cast<gcPlayer*>(context.players.currentPlayer);
    if (player == nullptr) return;
    player->AddStatistic("money", amount);
    SaveAll();
}

void gcGame::OnAdShown() {
    HideBanners();
    for (const char* name : {"music", "sounds"})
        if (KCSoundGroup* group = context.sounds.FindGroup(name)) group->SetVolume(0.0f);
}

void gcGame::OnAdHide() { HideBanners(); }

void gcGame::OnAdFinished(int network) {
    gameplay->Resume();
    if (KIAdWrapper* wrapper = ads->GetWrapper(network)) wrapper->Resume();
    ShowInterstitial();
    PrepareAds();
    // The game's own groups and player: the configuration's context may be another one,
    // or gone.
    gcConfig::RestoreAudioVolumes(context);
}

void gcGame::OnAdAvailable(int network, int kind) {
    const auto* player = dynamic_cast<const gcPlayer*>(context.players.currentPlayer);
    KIAdWrapper* wrapper = ads->GetWrapper(network);
    if (player == nullptr || wrapper == nullptr) return;
    const bool running = gameplay->IsRunning();
    if (kind == kBanner) {
        if (!player->inAppBought && (!running || gcConfig::Instance().editionSettings.GetBool("gameplay_ad")))
            wrapper->Show(kBanner, std::string());
    } else if (kind == kFullScreen) {
        if ((!player->inAppBought || network == 3) && !running) wrapper->Show(kFullScreen, std::string());
    }
}

// The offer wall window keeps the pending offers; nothing to tell without one.
void gcGame::OnOfferwallPending(int network) {
    if (auto* wall = dynamic_cast<gcWindow_Offerwall*>(context.windows.FindWindow("Offerwall"))) wall->AddPending(network);
}

void gcGame::OnGameCenterReady() {
    adsReady = true;
    if (adsPending) RequestAd("start_game");
}

void gcGame::OnGameCenterPlayerReady() { OnGameCenterReady(); }
