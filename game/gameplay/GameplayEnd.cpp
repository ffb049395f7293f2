// The level's end: what a win records and opens, what a loss costs, and the questions
// that follow a loss.
#include <algorithm>
#include <cmath>

#include "engine/data/InAppStore.h"
#include "engine/data/Pack.h"
#include "engine/data/PackManager.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/objects/Bot.h"
#include "engine/runtime/Saturating.h"
#include "engine/runtime/TextConvert.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundLibrary.h"
#include "engine/windows/WindowConfirm.h"
#include "engine/windows/WindowManager.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/CellEffects.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/GameplayServices.h"

namespace {

// Runs what follows the end of a level. A win saves statistics, stars and time, opens what comes
// next and starts a timer that later queues the finish window. A loss takes a life and then asks a
// chain of questions, each a confirm window whose answer comes back through a static function
// carrying the scene as its user word. Each answer leads to a restart, another question, a
// purchase or a fade that leaves the level. Input stays locked from the first question on, and a
// granted second chance has to clear the ended flag before it can unlock it.
constexpr float kStoredTimeDefault = 9999.0f;

KAV::KCWindowManager* Windows() { return GameplayServices().windows; }

KAV::KCWindow* FindWindow(const std::string& name) {
    KAV::KCWindowManager* windows = Windows();
    // A missing manager reads the same as a missing window, so callers need just one null test.
    return windows != nullptr ? windows->FindWindow(name) : nullptr;
}

// The cast turns a window of another type into null, the same answer as for a window that does not
// exist.
KAV::KCWindow_Confirm* FindConfirm(const std::string& name) {
    return dynamic_cast<KAV::KCWindow_Confirm*>(FindWindow(name));
}

// The length of a sound of the "sounds" group; 0 when the group, the sound or its data
// is missing.
float SoundLengthOf(const std::string& name) {
    KAV::KCSoundLibrary* library = GameplayServices().sounds;
    KAV::KCSoundGroup* group = library != nullptr ? library->FindGroup("sounds") : nullptr;
    KAV::KSSoundDef* def = group != nullptr ? group->FindSound(name) : nullptr;
    if (def == nullptr || def->sound == nullptr) return 0.0f;
    const double length = def->sound->GetLength();
    return length > 0.0 && std::isfinite(length) ? float(length) : 0.0f;
}

// A product can only come out of an existing store, so a non-null result also proves that the
// store is there; BuySecondChance relies on that.
KAV::KSInAppProduct* SecondChanceProduct() {
    KAV::KCInAppManager* store = GameplayServices().inApp;
    return store != nullptr ? store->FindByName("second_chance") : nullptr;
}

// The effects setting "end_level_time"; a negative or non-finite value reads 0.
float EndLevelTime(const KAV::KCPropertyMap& effects) {
    const float time = effects.GetFloat("end_level_time");
    return std::isfinite(time) && time > 0.0f ? time : 0.0f;
}

}  // namespace

int gcGameplay::StarsForErrors(int32_t errors) {
    const int32_t counted = std::max(errors, 0);
    return counted == 0 ? 3 : counted == 1 ? 2 : 1;
}

void gcGameplay::LevelWon() {
    inputLocked = true;
    // The sweep's length also sets the finish window's delay: with an "end_level_time" of 2 the
    // window is queued after 2 + 3 = 5 seconds, and with an unusable setting after 3.
    const float sweepTime = EndLevelTime(layout.effects);
    process.effects.Add(new gcBot_ElementsEffect_Line(process.List(gcProcess::PAINTED), &layout.GetAnimation("end_level"),
                                                      sweepTime, 0.0f));
    // The timer calls back with the raw scene pointer. It sits in the scene's own list, apart from
    // the sweep, which belongs to the puzzle's effects.
    auto* finish = new KAV::KCBot_Tick(sweepTime + kFinishWindowDelay);
    finish->finishCallback.user = this;
    finish->finishCallback.function = &gcGameplay::OpenFinishWindow;
    bots.Add(finish);
    DuckMusic(SoundLengthOf("levelwin"));
    PlaySound("levelwin");

    gcPlayer* player = CurrentPlayer();
    const bool tutorial = IsTutorial();
    // Tutorial wins leave the streaks and the best time alone; the money further down is added for
    // them as well.
    if (player != nullptr && !tutorial) {
        // The streak counts wins in a row without a hint, so one used hint sets it back. A hint
        // given back on landing was taken off hintsUsed again and does not break it.
        if (result.hintsUsed == 0) {
            player->AddStatistic("without_hint_in_row", 1);
        } else {
            player->ResetStatistic("without_hint_in_row");
        }
        if (result.errors == 0) {
            player->AddStatistic("without_error_in_row", 1);
        } else {
            player->ResetStatistic("without_error_in_row");
        }
        player->ResetStatistic("fail_level_in_row");
        player->LowerStatistic("level_time_min", result.time);
    }
    if (player != nullptr) player->AddStatistic("money", result.money);

    KAV::KCPack* pack = CurrentPack();
    KAV::KCLevel* level = CurrentLevel();
    if (level != nullptr && level != &KAV::gEmptyLevel) {
        const unsigned stars = unsigned(StarsForErrors(result.errors));
        // A replay can only improve the record: one error gives 2 stars, which replaces a stored 1
        // but leaves a stored 3.
        if (stars > level->GetProperty("stars").GetUInt()) level->properties.Set("stars", stars);
        // A level without a stored time compares against 9999, so a first win below that is
        // recorded; later wins have to be faster.
        const KAV::KCProperty* stored = level->properties.Find("time");
        const float storedTime = stored != nullptr ? stored->GetFloat() : kStoredTimeDefault;
        if (result.time < storedTime) level->properties.Set("time", result.time);
    }
    // This has to follow the storing of the stars, because the star rule adds up the totals of the
    // packs, this win included.
    if (pack != nullptr && level != nullptr) OpenWhatTheWinEarned(*pack, *level);

    // The finish window shows this play's numbers from the moment it opens.
    if (const auto& hand = GameplayServices().handResult) hand(tutorial ? "Tutorial_Finish" : "GP_Finish", result);
    // Saving comes last so that the statistics, the records and the newly opened levels all go out
    // together.
    if (const auto& save = GameplayServices().saveAll) save();
}

// Opens the next level of the pack, then applies one of two pack rules: by the stars collected
// over all normal packs, or by finishing the last level of this one. Without a pack manager only
// the level step happens.
void gcGameplay::OpenWhatTheWinEarned(KAV::KCPack& pack, const KAV::KCLevel& level) {
    const gcGameplayServices& services = GameplayServices();
    // Level numbers count from 1 here: in a pack of 20 levels, number 20 is the last and has no
    // next level to open.
    const bool lastLevel = level.GetProperty("number").GetInt() == int(pack.LevelCount());
    if (!lastLevel) {
        KAV::KCLevel* next = pack.GetNextLevel();
        if (next != &KAV::gEmptyLevel) next->properties.Set("is_open", true);
    }
    KAV::KCPackManager* packs = services.packs;
    if (packs == nullptr) return;
    if (services.packLogicStars) {
        std::deque<KAV::KCPack>& normal = packs->GetPacks(KAV::PACK_NORMAL);
        unsigned total = 0;
        // Pack totals of 10, 0 and 12 give 22, and each pack is then checked against that sum. A
        // negative total counts as 0, so it cannot eat up stars from other packs.
        for (const KAV::KCPack& each : normal) total += unsigned(std::max(each.GetTotalStars(), 0));
        for (KAV::KCPack& each : normal) {
            // The free edition keeps its packs locked however many stars there are.
            if (each.CheckUnlock(total) && !services.freeEdition) each.properties.Set("is_lock", false);
        }
    } else if (lastLevel && packs->HasNextPack()) {
        KAV::KCPack* next = packs->GetNextPack();
        if (next == &KAV::gEmptyPack) return;
        // Open and locked are separate properties: in the free edition the next pack becomes open
        // but keeps its lock.
        next->properties.Set("is_open", true);
        if (!services.freeEdition) next->properties.Set("is_lock", false);
        KAV::KCLevel* first = next->GetFirstLevel();
        // The first level has to be opened as well, since the next-level step above stays inside
        // the finished pack.
        if (first != &KAV::gEmptyLevel) first->properties.Set("is_open", true);
    }
}

// Runs when the timer set by LevelWon ends, with the scene as its user word.
void gcGameplay::OpenFinishWindow(void* user) {
    auto* scene = static_cast<gcGameplay*>(user);
    // Trophies for the level are judged here, before the level counts as finished.
    if (const auto& judge = GameplayServices().evaluateTrophies) judge();
    scene->Post(KAV::MSG_LEVEL_FINISHED);
    if (KAV::KCWindowManager* windows = Windows()) windows->Queue(scene->IsTutorial() ? "Tutorial_Finish" : "GP_Finish");
}

void gcGameplay::LevelLost() {
    PlaySound("levelloose");
    // A loss breaks both winning streaks, even when the level was played without a hint.
    if (gcPlayer* player = CurrentPlayer()) {
        player->AddStatistic("fail_level_in_row", 1);
        player->ResetStatistic("without_error_in_row");
        player->ResetStatistic("without_hint_in_row");
    }
    const gcGameplayServices& services = GameplayServices();
    // The life goes before any question is asked, so HasLife decides between the questions by what
    // is left after this loss.
    if (services.takeLife) services.takeLife();
    // The statistics changed whether or not a life went.
    if (services.saveAll) services.saveAll();
    // False means that the second chance window does not exist; only then does the plain restart
    // question take its place.
    if (OfferSecondChance()) return;
    AskRestartOrLeave();
}

bool gcGameplay::HasLife() {
    const gcPlayer* player = CurrentPlayer();
    return player != nullptr && player->health.count > 0;
}

// With a life left the question offers a restart. Without one it is a different window, whose yes
// leads towards the store instead.
void gcGameplay::AskRestartOrLeave() {
    if (HasLife()) {
        OpenQuestion("Confirm_Restart_Finish", &gcGameplay::RestartAnswered);
    } else {
        OpenQuestion("confirm_restart_health_is_empty", &gcGameplay::HealthEmptyAnswered);
    }
}

KAV::KCWindow_Confirm* gcGameplay::PrepareConfirm(const std::string& name) {
    KAV::KCWindow_Confirm* confirm = FindConfirm(name);
    if (confirm == nullptr) return nullptr;
    // The window keeps the scene's bare address, so the scene has to stay alive for as long as the
    // window can call back.
    confirm->shown.user = reinterpret_cast<uintptr_t>(this);
    confirm->shown.function = &gcGameplay::PauseOnShown;
    confirm->showDelay = kConfirmShowDelay;
    // The lock is set only once the window is found; a missing window leaves input as it was.
    inputLocked = true;
    return confirm;
}

void gcGameplay::OpenQuestion(const std::string& name, KAV::KCWindow_Confirm::AnswerFunction answer) {
    KAV::KCWindow_Confirm* confirm = PrepareConfirm(name);
    if (confirm == nullptr) return;
    confirm->answer.user = reinterpret_cast<uintptr_t>(this);
    confirm->answer.function = answer;
    // The manager needs no test here: the window was found through it. The answer is set before
    // opening, so the window never shows without a receiver.
    Windows()->Open(name);
}

void gcGameplay::OpenChoice(const std::string& name, KAV::KCWindow_Confirm::ResultFunction result) {
    KAV::KCWindow_Confirm* confirm = PrepareConfirm(name);
    if (confirm == nullptr) return;
    confirm->result.user = reinterpret_cast<uintptr_t>(this);
    confirm->result.function = result;
    // Only the buying question shows a price; without a product the window keeps the text it has.
    if (name == "Confirm_SecondChanceBuy") {
        if (const KAV::KSInAppProduct* product = SecondChanceProduct()) confirm->SetText(KAV::Utf8ToWide(product->price));
    }
    Windows()->Open(name);
}

bool gcGameplay::OfferSecondChance() {
    // The window is looked up before anything changes, so a false answer leaves the scene
    // untouched for the caller's fallback.
    KAV::KCWindow_Confirm* offer = FindConfirm("Confirm_SecondChance");
    if (offer == nullptr) return false;
    // Its buy answer (4) only where a second chance is on sale: elsewhere a buy could only
    // come back to this question.
    if (KAV::KC_GUI_OBJECT* buy = offer->gui != nullptr ? offer->gui->root->FindChildById(4) : nullptr)
        buy->SetVisible(SecondChanceProduct() != nullptr);
    OpenChoice("Confirm_SecondChance", &gcGameplay::SecondChanceAnswered);
    return true;
}

// Answers other than 1, -1 and 0 do nothing, and the level then stays ended and locked.
void gcGameplay::OnSecondChanceAnswer(int answer) {
    if (answer == 1) {
        // The loss may have taken the last life, so a restart has to check again and otherwise
        // turns to the question about empty health.
        if (HasLife()) {
            Restart();
        } else {
            OpenQuestion("confirm_restart_health_is_empty", &gcGameplay::HealthEmptyAnswered);
        }
    } else if (answer == -1) {
        OpenChoice("Confirm_SecondChanceBuy", &gcGameplay::BuyAnswered);
    } else if (answer == 0) {
        RestartOrLeave(false, false);
    }
}

void gcGameplay::BuySecondChance(int answer) {
    const KAV::KSInAppProduct* product = SecondChanceProduct();
    KAV::KCInAppManager* store = GameplayServices().inApp;
    // The product test comes before the store is used, because a product implies a store. The
    // store's wrapper can still be missing, and then the offer is shown again.
    if (answer == 1 && product != nullptr && store->wrapper != nullptr) {
        // The store's answer comes back to the game, which grants or asks again.
        store->wrapper->Purchase(product->product_id);
        return;
    }
    OfferSecondChance();
}

void gcGameplay::GrantSecondChance() {
    // This has to come first: UnlockInput keeps the lock while the level counts as ended, and
    // EndLevel would refuse to run a second time.
    ended = false;
    UnlockInput();
    // The panel's marks and its count are cleared separately from result.errors, which is what the
    // stars are worked out from.
    ambient.errorPanel.Clear();
    ambient.errorPanel.count = 0;
    Resume();
    result.errors = 0;
    // The errors are already 0 here, so a picture finished by the losing move wins with 3 stars.
    if (process.GetProgress() >= 1.0f) EndLevel(true);
}

void gcGameplay::OnRestartAnswer(bool yes) { RestartOrLeave(yes, false); }

// Yes never restarts, as there is no life to play with: it asks for the store, and no goes to the
// menu.
void gcGameplay::OnHealthEmptyAnswer(bool yes) { RestartOrLeave(false, yes); }

void gcGameplay::RestartOrLeave(bool restart, bool toStore) {
    if (restart) {
        Restart();
        return;
    }
    KAV::KCWindowManager* windows = Windows();
    KAV::KCWindow* fade = windows != nullptr ? windows->Open("Fade_Transition") : nullptr;
    // Without the fade window nothing happens, since the page change hangs on its shown callback.
    if (fade == nullptr) return;
    fade->shown.user = reinterpret_cast<uintptr_t>(this);
    // A wish for the store falls back to the menu when the edition has no in-app setting.
    const bool store = toStore && !GameplayServices().inapp.empty();
    fade->shown.function = store ? &gcGameplay::FadedToStore : &gcGameplay::FadedToMenu;
}

void gcGameplay::ShowLevelsBehindFade() {
    // Bringing the level page back closes the level; without the game the level just goes.
    if (const auto& show = GameplayServices().showLevels) {
        // The earlier state is needed to tell a level closed by the page change from one that was
        // not running before; only the first may skip the closing below.
        const bool wasRunning = running;
        show(true);
        if (wasRunning && !running) return;  // closed and left by the page change
    }
    CloseLevel();
    Leave();
}

void gcGameplay::HideFade() {
    KAV::KCWindow* fade = FindWindow("Fade_Transition");
    if (fade == nullptr) return;
    // The window is found by name and used again, so the callback is cleared to keep a later
    // opening from leaving the level once more.
    fade->shown = {};
    fade->Hide();
}

void gcGameplay::OnFadeToMenu() {
    ShowLevelsBehindFade();
    HideFade();
}

void gcGameplay::OnFadeToStore() {
    ShowLevelsBehindFade();
    // The shop opens while the fade still covers the screen, so the level page does not flash up
    // in between.
    if (KAV::KCWindowManager* windows = Windows()) windows->Open("Shop");
    HideFade();
}

// Window callbacks carry the scene as their user word.
void gcGameplay::PauseOnShown(uintptr_t scene) { reinterpret_cast<gcGameplay*>(scene)->Pause(); }
void gcGameplay::SecondChanceAnswered(uintptr_t scene, int answer) {
    reinterpret_cast<gcGameplay*>(scene)->OnSecondChanceAnswer(answer);
}
void gcGameplay::BuyAnswered(uintptr_t scene, int answer) { reinterpret_cast<gcGameplay*>(scene)->BuySecondChance(answer); }
void gcGameplay::RestartAnswered(uintptr_t scene, bool yes) { reinterpret_cast<gcGameplay*>(scene)->OnRestartAnswer(yes); }
void gcGameplay::HealthEmptyAnswered(uintptr_t scene, bool yes) {
    reinterpret_cast<gcGameplay*>(scene)->OnHealthEmptyAnswer(yes);
}
void gcGameplay::FadedToMenu(uintptr_t scene) { reinterpret_cast<gcGameplay*>(scene)->OnFadeToMenu(); }
void gcGameplay::FadedToStore(uintptr_t scene) { reinterpret_cast<gcGameplay*>(scene)->OnFadeToStore(); }
