/*
 * Moves a target along a Bezier curve, one frame delta per BM_UPDATE. OnMessage counts the delay
 * down and calls Start, which captures the start point and settles duration and speed; later
 * updates go to the subclass's Step. Step either moves the target through StepAlong or ends with
 * JumpToEnd, which fires the finish callback. Start has to run before Point is used, because the
 * curve begins at the captured position.
 */
#include "engine/objects/TweenBezier.h"

#include <cmath>

#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {

KS_VECTOR3 BezierPoint2(const KS_VECTOR3& p0, const KS_VECTOR3& p1, const KS_VECTOR3& p2, float t) {
    const float u = 1.0f - t;
    // The three weights add up to 1: at t = 0.5 they are 0.25, 0.5 and 0.25.
    const float a = u * u, b = 2.0f * t * u, c = t * t;
    return KS_VECTOR3{a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y,
                      a * p0.z + b * p1.z + c * p2.z};
}

KC_BOT_MOVE_BEZIER_BASE::KC_BOT_MOVE_BEZIER_BASE(const char* name, KS_TRANSFORM3* target,
                                                 const KS_VECTOR3& end, float duration,
                                                 float speed, float delay)
    : target(target), end(end), duration(duration), speed(speed) {
    InitTweenBot(*this, name);
    this->delay.delay = delay;
}

void KC_BOT_MOVE_BEZIER_BASE::Start() {
    delay.started = true;
    if (target != nullptr) start = KS_VECTOR3{target->posX, target->posY, target->posZ};
    else start = end;
    const float cx = end.x - start.x, cy = end.y - start.y, cz = end.z - start.z;
    const float chord = std::sqrt(cx * cx + cy * cy + cz * cz);
    // A chord of 10 with duration 2 gives speed 5. A chord of 0 with only a speed given makes the
    // duration 0; both Step methods then end the bot before StepAlong can divide by it.
    if (duration != 0.0f && speed == 0.0f) {
        speed = chord / duration;
    } else if (duration == 0.0f && speed != 0.0f) {
        duration = chord / speed;
    } else if (duration == 0.0f) {
        duration = 1.0f;
        speed = chord;
    }
    remaining = duration;
    t = 0.0f;
}

void KC_BOT_MOVE_BEZIER_BASE::StepAlong(float delta) {
    const float step = delta / duration;
    if (target != nullptr) {
        // Both points come from the curve and not from the target, so the difference is unaffected
        // by whatever else moved the target.
        const KS_VECTOR3 from = Point(t);
        const KS_VECTOR3 to = Point(t + step);
        target->posX += to.x - from.x;
        target->posY += to.y - from.y;
        target->posZ += to.z - from.z;
    }
    t += step;
}

int KC_BOT_MOVE_BEZIER_BASE::OnMessage(int msg, float, float, float, void* data) {
    switch (msg) {
        case BM_UPDATE: {
            // Tested before the delay, so a bot finished while still waiting never starts.
            if (finish.fired) return BM_REPLY_FINISHED;
            const float delta = gFrameDelta;
            if (!delay.started) {
                if (delay.Count(delta)) Start();
                return 0;
            }
            return Step(delta);
        }
        case BM_SET_FINISH_CALLBACK: finish.Set(data); return 0;
        case BM_FINISH:
            if (!finish.fired) JumpToEnd();
            return 0;
        default: return 0;
    }
}

KC_BOT_MOVE_CUBEBEZIER::KC_BOT_MOVE_CUBEBEZIER(KS_TRANSFORM3* target, const KS_VECTOR3& control1,
                                               const KS_VECTOR3& control2, const KS_VECTOR3& end,
                                               float duration, float speed, float delay)
    : KC_BOT_MOVE_BEZIER_BASE("bot_move_cubebezier", target, end, duration, speed, delay),
      control1(control1), control2(control2) {
    if (this->delay.StartsAtOnce()) Start();
}

KS_VECTOR3 KC_BOT_MOVE_CUBEBEZIER::Point(float at) const {
    return BezierPoint3(start, control1, control2, end, at);
}

int KC_BOT_MOVE_CUBEBEZIER::Step(float delta) {
    // The time is tested before it is reduced: with duration 1 and delta 0.4 three updates move
    // the target, and the fourth finds -0.2 left and ends.
    if (!(remaining > 0.0f)) {
        JumpToEnd();
        return BM_REPLY_FINISHED;
    }
    StepAlong(delta);
    remaining -= delta;
    return 0;
}

void KC_BOT_MOVE_CUBEBEZIER::JumpToEnd() {
    remaining = 0.0f;  // stays where it is
    finish.Fire();
}

KC_BOT_MOVE_QUADBEZIER::KC_BOT_MOVE_QUADBEZIER(KS_TRANSFORM3* target, const KS_VECTOR3& control,
                                               const KS_VECTOR3& end, float duration, float speed,
                                               float delay)
    : KC_BOT_MOVE_BEZIER_BASE("bot_move_quadbezier", target, end, duration, speed, delay),
      control(control) {
    if (this->delay.StartsAtOnce()) Start();
}

KS_VECTOR3 KC_BOT_MOVE_QUADBEZIER::Point(float at) const {
    return BezierPoint2(start, control, end, at);
}

int KC_BOT_MOVE_QUADBEZIER::Step(float delta) {
    // The time is reduced first: with duration 1 and delta 0.4 two updates move the target, and
    // the third reaches -0.2 and jumps to the end instead of stepping past it.
    if (remaining > 0.0f) remaining -= delta;
    if (!(remaining > 0.0f)) {
        JumpToEnd();
        return BM_REPLY_FINISHED;
    }
    StepAlong(delta);
    return 0;
}

void KC_BOT_MOVE_QUADBEZIER::JumpToEnd() {
    remaining = 0.0f;
    if (target != nullptr) {
        // Set outright, so rounding left over from the relative steps does not remain.
        target->posX = end.x;
        target->posY = end.y;
        target->posZ = end.z;
    }
    finish.Fire();
}

}  // namespace KAV
