// Hints and the level's flights: the hint flies from where its animation first stood to
// a closed painted cell and opens it; a bonus cell sends its coin to the money counter.
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

#include "engine/objects/TweenBezier.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/Saturating.h"
#include "engine/runtime/TextConvert.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/Gameplay.h"

#include <algorithm>
#include "game/gameplay/GameplayServices.h"

namespace {

// Moves a hint or a bonus coin across the board and settles the counts when it lands. UseHint
// locks input, takes a hint off the count and sends the "hint" animation along a curve; ApplyHint
// unlocks, then opens the cell or gives the hint back. StartBonusEffect credits the coins at once,
// while the counter catches up on arrival. Both kinds of flight live in the shared effects list,
// which UpdateLevelEffects drives. ResetLevelEffects has to drop all of them before the cells they
// point to are gone.
constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;
// The same white with full alpha in the top byte: the hint is shown and hidden by its colour
// alone.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr float kOffScreen = -500.0f;
constexpr float kFinishBurstSeconds = 0.5f;

// Anything that does not parse as a whole number reads 0, so a faulty setting gives a flatter
// curve instead of a failed load.
int32_t ReadIntAttribute(const pugi::xml_node& node, const char* name) {
    int value = 0;
    return KAV::TryParseInt(node.attribute(name).value(), value) ? value : 0;
}

float ReadFloatAttribute(const pugi::xml_node& node, const char* name) {
    float value = 0.0f;
    return KAV::TryParseFloat(node.attribute(name).value(), value) && std::isfinite(value) ? value : 0.0f;
}

KAV::KS_VECTOR2 PositionOf(const KAV::G_SPRITE& sprite) {
    // A sprite without a transform reads as standing at the origin.
    if (sprite.transform == nullptr) return {};
    return {sprite.transform->posX, sprite.transform->posY};
}

// A cell with bots still running on it is in the middle of a change and does not count as closed,
// even if it is not marked opened yet.
bool IsClosed(const gcElement& cell) { return !cell.opened && cell.bots.empty(); }

}  // namespace

// Static, so the start position is taken once and then shared by every later level and scene.
bool gcGameplay::flightStartTaken = false;
KAV::KS_VECTOR2 gcGameplay::flightStart{};

void gcGameplay::LoadFlights(const pugi::xml_node& root) {
    // The numbers are cleared first, so effects without a "hint_fly" part do not keep those of an
    // earlier load.
    deflection1 = 0;
    deflection2 = 0;
    hintSpeed = 0.0f;
    if (const pugi::xml_node fly = root.child("hint_fly")) {
        deflection1 = ReadIntAttribute(fly, "deflection1");
        deflection2 = ReadIntAttribute(fly, "deflection2");
        hintSpeed = ReadFloatAttribute(fly, "speed");
        if (const pugi::xml_node node = fly.child("particles_finish")) finishParticles.LoadXml(node);
        if (const pugi::xml_node node = fly.child("particles_follow")) followParticles.LoadXml(node);
    }
    GetAnimation("hint").SetColor(kTransparentWhite);
    // This fills only the template; each bonus cell later flies its own copy of it.
    if (const pugi::xml_node bonus = root.child("bonus_effect")) bonusTemplate.Load(bonus, GetAnimation("money"));
}

// The bends shift only the height. From (0, 0) to (300, 100) with bends of -60 and 40, the points
// are (99, -27) and (198, 106).
void gcGameplay::HintControlPoints(const KAV::KS_VECTOR2& start, const KAV::KS_VECTOR2& cell, int32_t bend1,
                                   int32_t bend2, KAV::KS_VECTOR3& a, KAV::KS_VECTOR3& b) {
    const float dx = cell.x - start.x;
    const float dy = cell.y - start.y;
    a = {start.x + 0.33f * dx, start.y + 0.33f * dy + float(bend1), 0.0f};
    b = {start.x + 0.66f * dx, start.y + 0.66f * dy + float(bend2), 0.0f};
}

int gcGameplay::UseHint(void* user) {
    auto* scene = static_cast<gcGameplay*>(user);
    if (scene == nullptr) return 0;
    gcElement* cell = scene->process.PickHintCell();
    if (cell == nullptr) {
        // The button slid out for nothing: it comes back with the same count.
        scene->SetHintCount(scene->result.hints);
        return 0;
    }
    scene->Post(KAV::MSG_HINT_STARTED);
    scene->inputLocked = true;

    KAV::G_ANIMATION& hint = scene->GetAnimation("hint");
    // The flight moves the animation's own transform, so its position is the original one only
    // before the first hint. Read later, it would be the cell where the last hint landed.
    if (!flightStartTaken) {
        flightStart = PositionOf(hint);
        flightStartTaken = true;
    }
    hint.SetColor(kOpaqueWhite);
    if (hint.transform != nullptr) {
        hint.transform->posX = flightStart.x;
        hint.transform->posY = flightStart.y;
        hint.transform->posZ = 0.0f;
    }

    auto* flight = new KAV::G_EFFECT_T<gcElement*>;
    // The step comes first and the move is added to it below, so that the landing callback belongs
    // to the step that carries the move.
    flight->AddStepWithCallback(cell, scene, &gcGameplay::ApplyHintOf);
    KAV::KS_VECTOR3 a, b;
    const KAV::KS_VECTOR2 centre{cell->transform.posX, cell->transform.posY};
    HintControlPoints(flightStart, centre, scene->deflection1, scene->deflection2, a, b);
    if (hint.transform != nullptr) {
        flight->BackStep().Add(new KAV::KC_BOT_MOVE_CUBEBEZIER(hint.transform, a, b, {centre.x, centre.y, 0.0f}, 0.0f,
                                                               scene->hintSpeed, 0.0f));
    }

    KAV::KC_PARTICLE_SYSTEM_EX& follow = scene->followParticles.system;
    // The forced emission below would otherwise appear where the last trail ended.
    // DrawLevelEffects brings the emitter to the hint afterwards.
    MoveEmitter(follow.area, kOffScreen, kOffScreen);
    follow.emitting = 1;
    follow.sinceEmission = follow.interval;  // due now
    follow.Emit();

    scene->effects.push_back(flight);
    // Only a second pointer to the flight; the effects list owns it.
    scene->hintFlight = flight;
    KAV::StartAnimation(hint);

    scene->hintSpent = false;
    // With 3 hints and 1 used, this leaves 2 and 2. When hints are not counted, or the count is 0,
    // the hint still flies but nothing is taken, and hintSpent stays false so that nothing is
    // given back either.
    if (!scene->result.noCount && scene->result.hints != 0) {
        scene->result.hintsUsed = KAV::AddSaturated(scene->result.hintsUsed, 1);
        scene->result.hints = KAV::SubtractSaturated(scene->result.hints, 1);
        scene->hintSpent = true;
    }
    scene->SetHintCount(scene->result.hints);
    return 1;
}

void gcGameplay::ApplyHintOf(void* scene, gcElement* cell) { static_cast<gcGameplay*>(scene)->ApplyHint(cell); }

void gcGameplay::ApplyHint(gcElement* cell) {
    // Cleared even for a null cell, because the flight is over and the pointer must not outlive
    // it.
    hintFlight = nullptr;
    if (cell == nullptr) return;
    // An ended level keeps its lock.
    UnlockInput();

    KAV::G_ANIMATION& hint = GetAnimation("hint");
    // Taken from the animation rather than the cell, so the burst appears where the hint is seen
    // to stop.
    const KAV::KS_VECTOR2 at = PositionOf(hint);
    KAV::KC_PARTICLE_SYSTEM_EX& finish = finishParticles.system;
    MoveEmitter(finish.area, at.x, at.y);
    finish.emissionTime = kFinishBurstSeconds;
    finish.emitting = 1;
    followParticles.system.emitting = 0;
    // Only the colour changes. The playing flag is left alone, because DrawLevelEffects draws the
    // burst and the rest of the trail only while it is set.
    hint.SetColor(kTransparentWhite);

    if (!IsClosed(*cell)) {
        // A move opened the cell during the flight: the hint was not used.
        if (hintSpent) {
            result.hints = KAV::AddSaturated(result.hints, 1);
            result.hintsUsed = KAV::SubtractSaturated(result.hintsUsed, 1);
        }
        hintSpent = false;
        SetHintCount(result.hints);
        return;
    }
    hintSpent = false;
    process.OpenCell(KAV::KS_POINT{cell->column, cell->row});

    int used = 0;
    if (gcPlayer* player = CurrentPlayer()) {
        player->AddStatistic("hint_use", 1);
        // Read back after the addition, so the trophy check gets the total with this hint in it;
        // without a player it gets 0.
        used = player->statistic.GetInt("hint_use");
    }
    Post(KAV::MSG_HINT_USED, true);
    if (const auto& check = GameplayServices().checkTrophy) check("pc_tr_hint_use", used);
    // The opened cell may touch a selection still held, so that selection is dropped once the cell
    // is open.
    if (!process.List(gcProcess::SELECTED).empty()) process.ResetSelection(true);
}

void gcGameplay::StartBonusEffect(gcElement* cell) {
    if (cell == nullptr) return;
    // Each coin needs its own copy, since several can fly at the same time, each with its own
    // position and text.
    auto bonus = std::make_unique<GG_EFFECT_BONUS>(bonusTemplate);
    bonus->trail.AcquireTexture();
    bonus->coin.AcquireTexture();
    // The flight holds a bare pointer to the bonus. Moving the owning pointer into the list below
    // does not move the bonus itself, so that pointer stays valid.
    GG_BONUS_FLIGHT* flight =
        NewBonusFlight(bonus.get(), {cell->transform.posX, cell->transform.posY}, {nullptr, &GG_EFFECT_BONUS::StartTrailOf},
                       {this, &gcGameplay::BonusArrivedOf}, {this, &gcGameplay::BonusRemovedOf});
    effects.push_back(flight);
    bonusEffects.push_back(std::move(bonus));
    // The level has the coins now; the counter shows them when the coin arrives.
    const int32_t coins = runningSettings.sunimeBonus;
    // With 120 coins and a bonus of 50, the level has 170 and 50 are in flight, so the counter
    // still stands for 120.
    result.money = KAV::AddSaturated(result.money, coins);
    coinsInFlight = KAV::AddSaturated(coinsInFlight, coins);
    // A cell without an entry starts at 0; otherwise the bonus adds to what the cell already paid,
    // so that an undo takes back both.
    int32_t& kept = paid[cell];
    kept = KAV::AddSaturated(kept, coins);
}

void gcGameplay::BonusArrivedOf(void* scene, GG_EFFECT_BONUS* bonus) {
    static_cast<gcGameplay*>(scene)->OnBonusFlightArrived(bonus);
}

void gcGameplay::BonusRemovedOf(void* scene, GG_EFFECT_BONUS* bonus) {
    static_cast<gcGameplay*>(scene)->RemoveBonusEffect(bonus);
}

void gcGameplay::OnBonusFlightArrived(GG_EFFECT_BONUS* bonus) {
    if (bonus == nullptr) return;
    bonus->SetText(runningSettings.sunimeBonus);
    // The counter shows what the level has less what still flies: an undo of the cell
    // during the flight already took its coins from both, so the arrival adds nothing.
    coinsInFlight = std::max(KAV::SubtractSaturated(coinsInFlight, runningSettings.sunimeBonus), 0);
    ambient.money = KAV::SubtractSaturated(result.money, coinsInFlight);
}

void gcGameplay::RemoveBonusEffect(GG_EFFECT_BONUS* bonus) {
    // Erasing destroys the bonus, so the pointer must not be used after this.
    std::erase_if(bonusEffects, [bonus](const std::unique_ptr<GG_EFFECT_BONUS>& each) { return each.get() == bonus; });
}

void gcGameplay::UpdateLevelEffects() {
    // Flights run before the loop over the bonuses, because their callbacks can erase entries from
    // the list that the loop walks.
    KAV::UpdateEffects(effects);
    finishParticles.system.Update();
    followParticles.system.Update();
    GetAnimation("hint").Update();
    for (const auto& bonus : bonusEffects) {
        bonus->trail.system.Update();
        bonus->coin.Update();
    }
}

void gcGameplay::DrawLevelEffects() {
    KAV::G_ANIMATION& hint = GetAnimation("hint");
    if (hint.playing != 0) {
        hint.Draw();
        finishParticles.system.Draw();
        const KAV::KS_VECTOR2 at = PositionOf(hint);
        // The trail's emitter follows the hint here, at drawing time, so new particles start from
        // the place where the hint was last drawn.
        MoveEmitter(followParticles.system.area, at.x, at.y);
        followParticles.system.Draw();
    }
    for (const auto& bonus : bonusEffects) bonus->Draw();
}

void gcGameplay::LoadEffectResources() {
    finishParticles.AcquireTexture();
    followParticles.AcquireTexture();
    // Coins already in flight hold their own textures and need them back too; later ones acquire
    // theirs when they start.
    for (const auto& bonus : bonusEffects) {
        bonus->trail.AcquireTexture();
        bonus->coin.AcquireTexture();
    }
}

void gcGameplay::ReleaseEffectResources() {
    finishParticles.ReleaseTexture();
    followParticles.ReleaseTexture();
    for (const auto& bonus : bonusEffects) {
        bonus->trail.ReleaseTexture();
        bonus->coin.ReleaseTexture();
    }
}

void gcGameplay::ResetLevelEffects() {
    // A flight frozen by a pause would otherwise land on a cell the reset deleted.
    KAV::DeleteEffects(effects);
    hintFlight = nullptr;
    hintSpent = false;
    bonusEffects.clear();
    coinsInFlight = 0;
    KAV::G_ANIMATION& hint = GetAnimation("hint");
    hint.SetColor(kTransparentWhite);
    // This also stops DrawLevelEffects from drawing particles left over from the flight.
    hint.playing = 0;
    finishParticles.system.emitting = 0;
    followParticles.system.emitting = 0;
}
