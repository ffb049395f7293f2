#pragma once
// The animator bots that window descriptions ask for, built from a bot's property map.
// Keys: "delay" (start delay, s), "time" (a move, one leg of a loop, or a fade, s),
// "position_begin" / "position_end" (three numbers x y z), "delay_step" (the pause
// between the legs of a loop). A missing key reads as 0, or 0 0 0 for a point.
#include "engine/objects/Bot.h"
#include "engine/objects/GuiFadeTarget.h"
#include "engine/objects/PropertyMap.h"
#include "engine/runtime/Transform.h"

namespace KAV {

class G_ANIMATION;

// Each returns a new bot for the caller's bot list. Targets are not owned; a null
// target gives a bot that changes nothing.
KCBot* CreateBotMove(const KCPropertyMap& description, KS_TRANSFORM3* target);
KCBot* CreateBotMoveLoop(const KCPropertyMap& description, KS_TRANSFORM3* target);
KCBot* CreateBotAnimation(const KCPropertyMap& description, G_ANIMATION* animation);
KCBot* CreateBotGuiShow(const KCPropertyMap& description, KIGuiFadeTarget* gui);
KCBot* CreateBotGuiHide(const KCPropertyMap& description, KIGuiFadeTarget* gui);

}  // namespace KAV
