/*
 * Takes a bonus through three stages: a coin waiting on its cell, the coin's curved flight, and a
 * text that drifts and fades. Load fills the look from XML, NewBonusFlight queues the stages, and
 * the callbacks given to it are the place to call StartTrailOf and SetText. Draw switches from
 * coin to text by textShown alone. The queued bots point into the bonus itself, so it has to stay
 * alive and at the same address until its flight is over.
 */
#include "game/gameplay/BonusEffect.h"

#include <pugixml.hpp>

#include <climits>
#include <cmath>

#include "engine/objects/TweenColor.h"
#include "engine/objects/TweenMove.h"
#include "engine/objects/TweenBezier.h"
#include "engine/objects/TweenSleep.h"
#include "engine/render/Font.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TextForms.h"
#include "engine/runtime/WideFormat.h"
#include "game/gameplay/CellEffects.h"
#include "game/gameplay/GameplayServices.h"

namespace {

constexpr float kOffScreen = -500.0f;

// Truncated toward zero, held inside int (not a number reads 0).
int TruncateToInt(float value) {
    // Only a value that is not a number differs from itself. The limits come before the cast
    // because converting a float outside int's range is undefined; 2147483647.0f itself rounds to
    // 2147483648, so >= catches the first value that no longer fits.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return int(value);
}

// Two blank-separated numbers; fewer leave the vector as it was.
void ReadVector2(const pugi::xml_node& node, const char* name, KAV::KS_VECTOR2& out) {
    if (const pugi::xml_attribute a = node.attribute(name)) KAV::ParseVector2(a.value(), out);
}

KAV::KS_VECTOR2 CoinPosition(const KAV::G_ANIMATION& coin) {
    if (coin.transform == nullptr) return {};
    return {coin.transform->posX, coin.transform->posY};
}

}  // namespace

void MoveEmitter(KAV::KSEmissionArea& area, float x, float y) {
    // With a second-corner coordinate of 0 the first corner lands exactly on the target: xMin 30
    // and x 100 give dx 70.
    const float dx = x - area.xMin + area.xMax / 2.0f;
    const float dy = y - area.yMin + area.yMax / 2.0f;
    area.xMin += dx;
    area.yMin += dy;
    if (area.xMax != 0.0f) area.xMax += dx;
    if (area.yMax != 0.0f) area.yMax += dy;
}

GG_EFFECT_BONUS::Shared& GG_EFFECT_BONUS::SharedValues() {
    static Shared shared;
    return shared;
}

void GG_EFFECT_BONUS::Load(const pugi::xml_node& element, const KAV::G_ANIMATION& money) {
    Shared& shared = SharedValues();
    // An absent speed, deflection or endpos keeps what an earlier Load stored, as the shared
    // values are not reset here.
    if (const pugi::xml_attribute a = element.attribute("speed")) shared.speed = KAV::ReadFloat(a.value());
    if (const pugi::xml_attribute a = element.attribute("deflection"))
        shared.deflection = TruncateToInt(KAV::ReadFloat(a.value()));
    ReadVector2(element, "endpos", shared.endPos);

    style = KAV::KCFontStyle{};
    text.clear();
    textShown = false;
    if (const pugi::xml_node font = element.child("font")) {
        style.ReadXml(font, GameplayServices().fonts);
        if (const pugi::xml_node motion = font.child("motion")) {
            const pugi::xml_attribute time = motion.attribute("time");
            // Unlike the attributes above, a motion without a time sets 0 instead of keeping the
            // earlier value.
            shared.motionTime = time ? KAV::ReadFloat(time.value()) : 0.0f;
            KAV::KS_VECTOR2 start{textTransform.posX, textTransform.posY};
            ReadVector2(motion, "start", start);
            textTransform.posX = start.x;
            textTransform.posY = start.y;
            ReadVector2(motion, "endoffset", shared.endOffset);
        }
        if (const pugi::xml_node value = font.child("text")) text = LookupGameplayString(value.attribute("value").value());
    }

    coin = money;
    if (const pugi::xml_node particles = element.child("particles_follow")) trail.LoadXml(particles);
    MoveEmitter(trail.system.area, kOffScreen, kOffScreen);
}

void GG_EFFECT_BONUS::Draw() {
    if (textShown) {
        KAV::KCFont* font = style.font;
        // Without a font nothing is drawn at all, because the coin has already given way to the
        // text.
        if (font == nullptr) return;
        // The font is shared: its colour, alignment and placement go back afterwards.
        const uint32_t color = font->color;
        const int alignment = font->alignment;
        KAV::KS_TRANSFORM3* parent = font->transform.parent;
        font->color = style.color;
        font->alignment = style.hotSpot;
        // The text is printed at 0, 0 and takes its place from this parent, the same transform the
        // drift bot moves.
        font->transform.parent = &textTransform;
        font->PrintText(0.0f, 0.0f, text.c_str());
        font->transform.parent = parent;
        font->alignment = alignment;
        font->color = color;
        return;
    }
    const KAV::KS_VECTOR2 at = CoinPosition(coin);
    MoveEmitter(trail.system.area, at.x, at.y);
    trail.system.Draw();
    coin.Draw();
}

void GG_EFFECT_BONUS::StartTrail() {
    const KAV::KS_VECTOR2 at = CoinPosition(coin);
    KAV::KC_PARTICLE_SYSTEM_EX& system = trail.system;
    // The emitter is moved first so that the particle emitted below starts at the coin and not
    // where Load put the emitter.
    MoveEmitter(system.area, at.x, at.y);
    system.emitting = 1;
    system.sinceEmission = system.interval;  // due now
    system.Emit();
}

// The text member holds the template before this call and the result after it, so a loaded bonus
// takes one amount: "+%i" with 25 becomes "+25", which a second call would not change.
void GG_EFFECT_BONUS::SetText(int amount) {
    // The template comes from the string table: one int argument, and the formatter
    // reads no other whatever conversions the text holds.
    std::wstring formatted = KAV::FormatW(text.c_str(), amount);
    if (formatted.size() > kMaxText) formatted.resize(kMaxText);
    text = std::move(formatted);
    textShown = true;
}

void GG_EFFECT_BONUS::StartTrailOf(void*, GG_EFFECT_BONUS* bonus) {
    if (bonus != nullptr) bonus->StartTrail();
}

GG_BONUS_FLIGHT* NewBonusFlight(GG_EFFECT_BONUS* bonus, const KAV::KS_VECTOR2& cellCentre,
                                const GG_BONUS_FLIGHT::Callback& trail, const GG_BONUS_FLIGHT::Callback& arrived,
                                const GG_BONUS_FLIGHT::Callback& removed) {
    const GG_EFFECT_BONUS::Shared& shared = GG_EFFECT_BONUS::SharedValues();
    KAV::G_ANIMATION& coin = bonus->coin;
    KAV::KS_TRANSFORM3* coinTransform = coin.transform;
    if (coinTransform != nullptr) {
        coinTransform->posX = cellCentre.x;
        coinTransform->posY = cellCentre.y;
    }
    KAV::StartAnimation(coin);

    auto* flight = new GG_BONUS_FLIGHT;
    flight->AddStepWithCallback(bonus, trail.user, trail.function);
    flight->BackStep().Add(new KAV::KC_BOT_SLEEP(AnimationLength(coin), nullptr, 0));

    // The curve starts where the coin stands now, at the cell.
    flight->AddStepWithCallback(bonus, arrived.user, arrived.function);
    // The control point shares the cell's x: a centre of 200, 300 with deflection -80 gives 200,
    // 220, so the coin first heads straight up before curving to the end.
    const KAV::KS_VECTOR3 control{cellCentre.x, cellCentre.y + float(shared.deflection), 0.0f};
    const KAV::KS_VECTOR3 end{shared.endPos.x, shared.endPos.y, 0.0f};
    flight->BackStep().Add(new KAV::KC_BOT_MOVE_QUADBEZIER(coinTransform, control, end, 0.0f, shared.speed, 0.0f));

    flight->AddStepWithCallback(bonus, removed.user, removed.function);
    // Drift and fade share one step and one duration, so they end together. The colour target has
    // alpha 0 with full red, green and blue, so the text turns towards white as it vanishes.
    flight->BackStep().Add(new KAV::KC_BOT_MOVE_ON(shared.motionTime, 0.0f, &bonus->textTransform,
                                                   shared.endOffset.x, shared.endOffset.y));
    // A text colour is an ARGB word; the tween writes it as an int.
    flight->BackStep().Add(new KAV::KC_BOT_COLOR_KS(shared.motionTime, reinterpret_cast<int*>(&bonus->style.color),
                                                    0x00FFFFFF, 0.0f));
    return flight;
}
