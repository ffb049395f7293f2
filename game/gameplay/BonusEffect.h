#pragma once
// The bonus coin: it flies from an opened bonus cell to the money counter trailing
// particles, then turns into its money text, which drifts away and fades.
#include <string>

#include "engine/render/Animation.h"
#include "engine/render/FontStyle.h"
#include "engine/render/Particles.h"
#include "engine/runtime/Records.h"
#include "engine/runtime/Transform.h"
#include "game/gameplay/EffectQueue.h"

namespace pugi {
class xml_node;
}

// Moves the emission area onto (x, y): both corners by the offset from the first
// corner to the target plus half the second; a second-corner coordinate of 0 stays 0.
void MoveEmitter(KAV::KSEmissionArea& area, float x, float y);

class GG_EFFECT_BONUS {
public:
    // What every bonus flight shares, set by Load.
    struct Shared {
        float speed = 1.0f;  // pixels per second
        int deflection = 0;  // vertical offset of the flight's control point
        KAV::KS_VECTOR2 endPos;
        float motionTime = 1.0f;  // of the text's drift and fade
        KAV::KS_VECTOR2 endOffset;  // how far the text drifts
    };
    // The one copy for the whole program.
    static Shared& SharedValues();

    GG_EFFECT_BONUS() = default;
    // Everything but particles already flying; textures gain a reference.
    GG_EFFECT_BONUS(const GG_EFFECT_BONUS& other) = default;
    GG_EFFECT_BONUS& operator=(const GG_EFFECT_BONUS&) = delete;

    // The "bonus_effect" element of the gameplay effects; `money` becomes the coin.
    // Attributes "speed", "deflection", "endpos" go to the shared values; child "font"
    // is the text style with "motion" ("time", "start", "endoffset") and "text"
    // ("value": a string-table key, the text template); child "particles_follow" the
    // trail, whose emitter is then put off screen.
    void Load(const pugi::xml_node& element, const KAV::G_ANIMATION& money);
    // Once the text is shown only the text, at the origin of its transform; before,
    // the trail (moved onto the coin) and then the coin.
    void Draw();
    // The trail from where the coin is now: emission on and one particle at once.
    void StartTrail();
    // The template formatted with the amount (at most 500 characters) replaces the
    // text, which is shown from now on.
    void SetText(int amount);

    // Step callback form of StartTrail.
    static void StartTrailOf(void* user, GG_EFFECT_BONUS* bonus);

    static constexpr std::size_t kMaxText = 500;

    KAV::KCFontStyle style;
    KAV::G_ANIMATION coin;
    KAV::G_PARTICLES trail;
    bool textShown = false;
    std::wstring text;
    KAV::KS_TRANSFORM3 textTransform;
};

using GG_BONUS_FLIGHT = KAV::G_EFFECT_T<GG_EFFECT_BONUS*>;

// A bonus flight from the cell's centre, every step aimed at `bonus` (not owned): the
// coin is put at the centre and started; it waits one play of the coin (then `trail`),
// flies a quadratic curve bent by the deflection to the end position at the flight
// speed (then `arrived`), and the text drifts by the end offset while fading out over
// the motion time (then `removed`). The caller adds the queue to its running queues.
GG_BONUS_FLIGHT* NewBonusFlight(GG_EFFECT_BONUS* bonus, const KAV::KS_VECTOR2& cellCentre,
                                const GG_BONUS_FLIGHT::Callback& trail, const GG_BONUS_FLIGHT::Callback& arrived,
                                const GG_BONUS_FLIGHT::Callback& removed);
