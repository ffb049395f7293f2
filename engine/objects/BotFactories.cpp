/*
 * Turns a bot's property map into a newly allocated animator bot. The factories read their numbers
 * through Number and their points through Point, then hand them with the target to the bot's
 * constructor. Values and targets pass through as read, and no list is touched: the caller has to
 * add the returned bot to one.
 */
#include "engine/objects/BotFactories.h"

#include "engine/objects/AnimationBot.h"
#include "engine/objects/GuiFadeBots.h"
#include "engine/objects/MoveBot.h"
#include "engine/runtime/TextForms.h"

namespace KAV {

namespace {

float Number(const KCPropertyMap& description, const char* key) {
    return description.GetFloat(key);
}

KS_VECTOR3 Point(const KCPropertyMap& description, const char* key) {
    KS_VECTOR3 point;  // 0 0 0 when absent or short
    // The parse result is not passed on, so a caller cannot tell a missing point from one written
    // as 0 0 0.
    ParseVector3(description.GetString(key), point);
    return point;
}

}  // namespace

KCBot* CreateBotMove(const KCPropertyMap& description, KS_TRANSFORM3* target) {
    const float delay = Number(description, "delay");
    const float time = Number(description, "time");
    const KS_VECTOR3 end = Point(description, "position_end");
    const KS_VECTOR3 begin = Point(description, "position_begin");
    return new KCBot_Move(target, begin, end, time, delay);
}

KCBot* CreateBotMoveLoop(const KCPropertyMap& description, KS_TRANSFORM3* target) {
    const float delayStep = Number(description, "delay_step");
    const float delay = Number(description, "delay");
    const float time = Number(description, "time");
    const KS_VECTOR3 end = Point(description, "position_end");
    const KS_VECTOR3 begin = Point(description, "position_begin");
    // Both delays are plain floats, so the compiler will not catch a swap: the pause between legs
    // goes before the start delay.
    return new KCBot_MoveLoop(target, begin, end, time, delayStep, delay);
}

KCBot* CreateBotAnimation(const KCPropertyMap& description, G_ANIMATION* animation) {
    return new KCBot_Animation(animation, Number(description, "delay"));
}

KCBot* CreateBotGuiShow(const KCPropertyMap& description, KIGuiFadeTarget* gui) {
    return new KCBot_GuiShow(Number(description, "time"), Number(description, "delay"), gui);
}

KCBot* CreateBotGuiHide(const KCPropertyMap& description, KIGuiFadeTarget* gui) {
    return new KCBot_GuiHide(Number(description, "time"), Number(description, "delay"), gui);
}

}  // namespace KAV
