// The game object's moves between the menu pages and into a level.
#include <cstdio>

#include "engine/data/Pack.h"
#include "engine/objects/PropertyMap.h"
#include "engine/windows/WindowConfirm.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/TutorialManager.h"
#include "game/gameplay/GameplayServices.h"

using namespace KAV;

namespace {

// Pairs a page's window with its title's window, so that HideOtherPages closes both.
struct MenuPage {
    const char* page;
    const char* title;
};

// In this order.
const MenuPage kMenuPages[] = {
    {"Packs", "Pack_Title"},
    {"Levels", "Level_Title"},
    {"Tutorial", "Tutorial_Title"},
    {"Trophy", "Trophy_Title"},
};

}  // namespace

void gcGame::FillTutorialServices(gcGameplayServices& services) {
    services.closeTutorialStep = [] { gcTutorialManager::Instance().CloseStep(); };
    services.restartTutorial = [] {
        gcTutorialManager& tutorials = gcTutorialManager::Instance();
        // A copy, so a change of currentTutorial during ShowStep cannot alter the name passed in.
        const std::string name = tutorials.currentTutorial;
        if (!name.empty()) tutorials.ShowStep(name, 0);
    };
    services.nextTutorialStep = [] {
        gcTutorialManager& tutorials = gcTutorialManager::Instance();
        const std::string name = tutorials.currentTutorial;
        tutorials.ShowStep(name, tutorials.currentStepIndex + 1);
    };
}

void gcGame::HideOtherPages(const std::string& pageWindow) {
    for (const MenuPage& page : kMenuPages) {
        // The page about to be shown keeps its own pair: for "Levels", the windows of Packs,
        // Tutorial and Trophy are hidden.
        if (pageWindow == page.page) continue;
        if (KCWindow* title = context.windows.FindOpenWindow(page.title)) title->Hide();
        if (KCWindow* window = context.windows.FindOpenWindow(page.page)) window->Hide();
    }
}

// Shared by the page openers, which first hide the other pages. The close event goes out while the
// level is still running, and only then is the level left.
void gcGame::ReturnToMenu() {
    if (gameplay->IsRunning()) {
        RouteEvent("gameplay::close");
        gameplay->Leave();
    }
    ShowInterstitial();
    for (const char* bar : {"Back", "Sidebar", "Sumie", "Stars", "Heart"}) context.windows.Open(bar, true);
}

void gcGame::ShowPacks() {
    // Comes before ReturnToMenu, which calls ShowInterstitial.
    RequestAd("start_game");
    HideOtherPages("Packs");
    ReturnToMenu();
    context.windows.Open("Pack_Title", true);
    context.windows.Open("Packs", true);
}

// The flag affects only the title and the page; the bars in ReturnToMenu are opened with true
// either way.
void gcGame::ShowLevels(bool instant) {
    HideOtherPages("Levels");
    ReturnToMenu();
    context.windows.Open("Level_Title", instant);
    context.windows.Open("Levels", instant);
}

void gcGame::ShowTrophies() {
    HideOtherPages("Trophy");
    ReturnToMenu();
    context.windows.Open("Trophy");
}

void gcGame::ShowTutorial() {
    HideOtherPages("Tutorial");
    ReturnToMenu();
    context.windows.Open("Tutorial");
}

bool gcGame::StartLevel(const std::string& levelName) {
    context.packs.SelectLevel(levelName);
    const KCPack* pack = context.packs.currentPack;
    const KCLevel* level = pack != nullptr ? pack->currentLevel : nullptr;
    // gEmptyLevel stands for no level, as null does. Returning here leaves a running level
    // untouched, though the selection has already been made.
    if (level == nullptr || level == &gEmptyLevel) return false;
    // A level still running is left before the new one loads into the scene.
    gameplay->Leave();
    // A failure here comes after Leave, so the earlier level is already gone.
    if (!gameplay->StartLevel(level->GetProperty("path").GetString())) return false;
    gameplay->Enter();
    if (gcConfig::Instance().editionSettings.GetInt("gameplay_ad") == 0) HideBanners();
    // Drops windows still waiting from before the level. It must precede the queueing of GP_Start,
    // which would otherwise be dropped too.
    context.windows.queue.clear();
    // Without the question window there would be nothing to answer, so the level is paused only
    // when the window exists. The start window and sound then wait for OpenLevelStart.
    if (ShouldAskTutorial() && context.windows.FindWindow("GP_Tutorial_Question") != nullptr) {
        RouteEvent("gameplay::pause");
        context.windows.OpenConfirm("GP_Tutorial_Question", reinterpret_cast<uintptr_t>(this), &OnTutorialAnswer);
        return true;
    }
    // A tutorial level opens at its first step, 0, in place of the start window. The step is
    // looked up by the level's name, while the level itself was loaded by its path.
    if (pack->GetType() == PACK_TUTORIAL) {
        gcTutorialManager::Instance().ShowStep(level->GetProperty("name").GetString(), 0);
    } else if (context.windows.FindWindow("GP_Start") != nullptr) {
        context.windows.Queue("GP_Start");
    }
    context.sounds.PlaySound("levelshow");
    return true;
}

// Answer 1 goes to the tutorial page, where ReturnToMenu leaves the level just entered if it is
// running. Other answers carry on with the start that StartLevel put off.
void gcGame::OpenLevelStart(int result) {
    if (result == 1) {
        ShowTutorial();
        return;
    }
    if (context.windows.FindWindow("GP_Start") != nullptr) context.windows.Queue("GP_Start");
    context.sounds.PlaySound("levelshow");
}

// The number is the game pointer StartLevel gave to OpenConfirm, so the game object must outlive
// the open question.
void gcGame::OnTutorialAnswer(uintptr_t game, int result) { reinterpret_cast<gcGame*>(game)->OpenLevelStart(result); }
