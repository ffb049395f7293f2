// The game object's trophies: which number is checked against which trophy and when, what
// an award pays, the earned flags of another player, and the two leaderboard scores.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/PackManager.h"
#include "engine/data/Trophies.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/screens/WindowTrophyGet.h"

using namespace KAV;

namespace {

// Left out of its own condition in AllTrophiesEarned, and AwardTrophy does not look for it again
// after awarding it, which ends the recursion there.
const char* const kAllTrophies = "tr_all_trophy";
// What follows the prefix is compared with a normal pack's "name" property. "tr_complete_tutorial"
// begins with it as well, so FillTrophyValue has to test that full name first.
const std::string kPackTrophy = "tr_complete_";

// Statistics and the type their trophies compare them as.
struct StatisticTrophy {
    const char* trophy;
    const char* statistic;
    int type;
};

// The three coin trophies read the same statistic; only what CheckTrophy compares it with tells
// them apart.
const StatisticTrophy kStatisticTrophies[] = {
    {"pc_tr_without_hint", "without_hint_in_row_max", TV_UINT},
    {"tr_without_error", "without_error_in_row_max", TV_UINT},
    {"pc_tr_hint_use", "hint_use", TV_UINT},
    {"m_tr_time", "level_time_min", TV_FLOAT},
    {"tr_bronze_coin", "money_max", TV_UINT},
    {"tr_silver_coin", "money_max", TV_UINT},
    {"tr_gold_coin", "money_max", TV_UINT},
};

// A plain cast would turn -1 into 4294967295, a count high enough to pass nearly any threshold.
unsigned NotNegative(int value) { return value > 0 ? unsigned(value) : 0u; }

// With no tutorial packs at all the loop finds nothing undone and the answer is true.
bool AllTutorialsDone(KCPackManager& packs) {
    for (const KCPack& pack : packs.GetPacks(PACK_TUTORIAL))
        if (pack.GetProgress() < 1.0f) return false;
    return true;
}

}  // namespace

// Sets only the field of that trophy in the pass's record, so the fields other checks set
// stay as they were. False for a trophy the game gives no number to.
static bool FillTrophyValue(gcGame& game, KSTrophyValue& value, const std::string& name, const gcPlayer& player) {
    for (const StatisticTrophy& entry : kStatisticTrophies) {
        if (name != entry.trophy) continue;
        value.type = entry.type;
        if (entry.type == TV_FLOAT) {
            value.floatValue = player.statistic.GetFloat(entry.statistic);
        } else {
            value.uintValue = NotNegative(player.statistic.GetInt(entry.statistic));
        }
        return true;
    }
    if (name == "tr_complete_tutorial") {
        value.type = TV_BOOL;
        value.boolValue = player.passedTutorial;
    } else if (name == "m_tr_lifes") {
        value.type = TV_INT;
        value.intValue = player.GetItemCount("life");
    } else if (name == "tr_stars_1" || name == "tr_stars_2" || name == "tr_stars_3") {
        value.type = TV_UINT;
        value.uintValue = NotNegative(game.context.packs.CountThreeStarLevels());
    } else if (name == kAllTrophies) {
        value.type = TV_BOOL;
        value.boolValue = game.AllTrophiesEarned();
    } else if (name.compare(0, kPackTrophy.size(), kPackTrophy) == 0) {
        // "tr_complete_forest" looks for the normal pack named "forest". Should two packs share a
        // name, the later one counts, since the search runs to the end.
        const std::string packName = name.substr(kPackTrophy.size());
        const KCPack* found = nullptr;
        for (const KCPack& pack : game.context.packs.GetPacks(PACK_NORMAL))
            if (pack.GetProperty("name").GetString() == packName) found = &pack;
        // Leaves the record untouched, so the caller must not check it after a false.
        if (found == nullptr) return false;
        value.type = TV_FLOAT;
        value.floatValue = found->GetProgress();
    } else {
        return false;
    }
    return true;
}

// False when there is no current gcPlayer, when the trophy has no value to compare, or when
// CheckTrophy refuses it. With `award` false a passed check pays nothing and opens no window.
bool gcGame::CheckAndAward(const std::string& name, bool award) {
    auto* player = dynamic_cast<gcPlayer*>(context.players.currentPlayer);
    if (player == nullptr) return false;
    if (!FillTrophyValue(*this, trophyValue, name, *player)) return false;
    if (!context.trophies.CheckTrophy(name, trophyValue)) return false;
    if (award) AwardTrophy(name);
    return true;
}

// Runs one pass over the trophies a finished level can change. "pc_tr_hint_use" and "m_tr_lifes"
// are not among them; here they are only looked at by RecheckPlayerTrophies.
void gcGame::EvaluateLevelTrophies() {
    auto* player = dynamic_cast<gcPlayer*>(context.players.currentPlayer);
    if (player == nullptr) return;
    // FillTrophyValue sets single fields, so numbers of an earlier pass or another player would
    // otherwise linger in the record.
    trophyValue = KSTrophyValue{};
    // Only the call that found no pass running may end it. AwardTrophy, called from within, sees
    // the flag set and leaves the saving to this function.
    const bool outer = !inTrophyPass;
    inTrophyPass = true;
    if (AllTutorialsDone(context.packs)) {
        // Must come before the check, which reads this flag and not the packs.
        player->passedTutorial = true;
        CheckAndAward("tr_complete_tutorial", true);
    }
    for (const KCPack& pack : context.packs.GetPacks(PACK_NORMAL))
        CheckAndAward(kPackTrophy + pack.GetProperty("name").GetString(), true);
    for (const char* name : {"pc_tr_without_hint", "tr_without_error", "m_tr_time", "tr_stars_1", "tr_stars_2",
                             "tr_stars_3", "tr_bronze_coin", "tr_silver_coin", "tr_gold_coin"})
        CheckAndAward(name, true);
    // Sent even when no trophy was earned, as stars and money may have changed all the same.
    SubmitScores();
    if (outer) EndTrophyPass();
}

// However many trophies a pass awarded, the game is saved once, and not at all when there were
// none.
void gcGame::EndTrophyPass() {
    inTrophyPass = false;
    if (!trophyAwarded) return;
    trophyAwarded = false;
    SaveAll();
}

// Pays and announces a trophy; it does not set `achieved` itself. An unknown name does nothing.
// Awarding may call this function once more, for the trophy that needs all the others.
void gcGame::AwardTrophy(const std::string& name) {
    G_TROPHY* trophy = context.trophies.FindTrophy(name);
    if (trophy == nullptr) return;
    // Example: the last ordinary trophy is awarded outside a pass, so `outer` is true. The nested
    // award of "tr_all_trophy" finds the flag set, gets false and does not save; the first call
    // then saves once for both.
    const bool outer = !inTrophyPass;
    inTrophyPass = true;
    trophyAwarded = true;
    // Paid before the pass ends, so SaveAll runs with the bonus already added.
    if (auto* player = dynamic_cast<gcPlayer*>(context.players.currentPlayer)) player->AddStatistic("money", trophy->bonus);
    SubmitScores();
    if (KCWindow* window = context.windows.FindWindow("Trophy_Get")) {
        // Each showing takes the newest trophy still in the window's list.
        if (auto* earned = dynamic_cast<gcWindow_TrophyGet*>(window)) earned->earned.push_back(trophy);
        context.windows.Queue("Trophy_Get");
    }
    // Checked whether or not the window exists: otherwise it could never be earned.
    if (name != kAllTrophies) {
        const G_TROPHY* all = context.trophies.FindTrophy(kAllTrophies);
        // An `achieved` already set stops the bonus from being paid again with each later trophy.
        if (all != nullptr && !all->achieved) CheckAndAward(kAllTrophies, true);
    }
    if (outer) EndTrophyPass();
}

bool gcGame::AllTrophiesEarned() const {
    for (const G_TROPHY* trophy : context.trophies.Trophies())
        if (trophy->name != kAllTrophies && !trophy->achieved) return false;
    return true;
}

// The `achieved` flags sit in the one shared trophy list, not in the player, so they are worked
// out afresh when another player comes in. The same serial twice in a row is skipped.
void gcGame::RecheckPlayerTrophies(gcPlayer* player) {
    if (player == nullptr || player->serial == lastCheckedPlayer) return;
    lastCheckedPlayer = player->serial;
    for (G_TROPHY* trophy : context.trophies.Trophies()) trophy->achieved = false;
    trophyValue = KSTrophyValue{};
    std::vector<std::string> names;
    for (const KCPack& pack : context.packs.GetPacks(PACK_NORMAL))
        names.push_back(kPackTrophy + pack.GetProperty("name").GetString());
    // kAllTrophies stays last: its value is read from the `achieved` flags that the checks before
    // it have to settle first.
    for (const char* name : {"tr_complete_tutorial", "pc_tr_without_hint", "tr_without_error", "pc_tr_hint_use",
                             "m_tr_time", "m_tr_lifes", "tr_stars_1", "tr_stars_2", "tr_stars_3", "tr_bronze_coin",
                             "tr_silver_coin", "tr_gold_coin", kAllTrophies})
        names.emplace_back(name);
    // No award: no coins, no window, no scores; the bus still hears of each.
    for (const std::string& name : names)
        if (FillTrophyValue(*this, trophyValue, name, *player)) context.trophies.CheckTrophy(name, trophyValue);
}

void gcGame::SubmitScores() {
    auto* player = dynamic_cast<gcPlayer*>(context.players.currentPlayer);
    if (player == nullptr || !scoreService) return;
    // The score is the "money_max" statistic, not "money", the one that bonuses are added to.
    scoreService({{context.leaderboards.GetId("Score"), player->statistic.GetInt("money_max")},
                  {context.leaderboards.GetId("Stars"), context.packs.GetTotalStars()}});
}

// True only at the first level of the first normal pack, while no tutorial pack has any progress.
bool gcGame::ShouldAskTutorial() const {
    const KCPack* pack = context.packs.currentPack;
    if (pack == nullptr || pack->GetType() == PACK_TUTORIAL) return false;
    std::deque<KCPack>& normal = context.packs.GetPacks(PACK_NORMAL);
    // Compares addresses, so currentPack has to point into the manager's own deque; a copy of the
    // pack would not match.
    if (normal.empty() || pack != &normal.front()) return false;
    if (pack->currentLevel == nullptr || pack->currentLevel != pack->GetFirstLevel()) return false;
    for (const KCPack& tutorial : context.packs.GetPacks(PACK_TUTORIAL))
        if (tutorial.GetProgress() != 0.0f) return false;
    return true;
}
