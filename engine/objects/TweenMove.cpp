/*
 * Moves a position in a straight line in two ways. KC_BOT_MOVE writes absolute positions between a
 * captured start and a fixed end, so it overrides other movement of the target while it runs.
 * KC_BOT_MOVE_ON adds a share of its offset on each update, so other movement is kept. Both settle
 * their duration in the constructor and are then driven by BM_UPDATE until they fire their finish
 * callback.
 */
#include "engine/objects/TweenMove.h"

#include <cmath>

#include "engine/runtime/FrameTimer.h"

namespace KAV {

KC_BOT_MOVE::KC_BOT_MOVE(float duration, float speed, KS_TRANSFORM3* target, float endX,
                         float endY, float endZ, float delay)
    : target(target), endX(endX), endY(endY), endZ(endZ), duration(duration), speed(speed) {
    InitTweenBot(*this, "bot_move");
    if (this->duration == 0.0f) {
        if (speed == 0.0f) {
            this->duration = 1.0f;
        } else {
            // A distance of 30 at speed 10 gives 3 s. Without a target the distance stays 0, and
            // so does the duration.
            float distance = 0.0f;
            if (target != nullptr) {
                const float x = endX - target->posX, y = endY - target->posY, z = endZ - target->posZ;
                distance = std::sqrt(x * x + y * y + z * z);
            }
            this->duration = distance / speed;
        }
    }
    invDuration = this->duration != 0.0f ? 1.0f / this->duration : 0.0f;
    this->delay.delay = delay;
    if (this->delay.StartsAtOnce()) Start();
}

void KC_BOT_MOVE::Start() {
    delay.started = true;
    if (target == nullptr) return;
    startX = target->posX;
    startY = target->posY;
    startZ = target->posZ;
}

void KC_BOT_MOVE::WriteEnd() {
    // Puts the time past the duration, where Step's range test fails.
    elapsed = duration + 1.0f;
    if (target != nullptr) {
        target->posX = endX;
        target->posY = endY;
        target->posZ = endZ;
        // Cleared before the callback runs, so the bot no longer holds the pointer by then.
        target = nullptr;
    }
    finish.Fire();
}

int KC_BOT_MOVE::Step(float delta) {
    if (finish.fired) return BM_REPLY_FINISHED;
    if (!delay.started) {
        if (delay.Count(delta)) Start();
        return 0;
    }
    // The test is negated so that a NaN time or duration ends the move instead of keeping it
    // alive.
    if (!(elapsed <= duration)) {
        WriteEnd();
        return BM_REPLY_FINISHED;
    }
    // A zero duration (already at the end, or no distance) is the end at once. The
    // quotient, not elapsed * invDuration: the two differ in the last bit.
    const float t = duration > 0.0f ? elapsed / duration : 1.0f;
    if (target != nullptr) {
        // The ends are copied rather than computed, so the target lands on them without rounding
        // error.
        if (t <= 0.0f) {
            target->posX = startX;
            target->posY = startY;
            target->posZ = startZ;
        } else if (t >= 1.0f) {
            target->posX = endX;
            target->posY = endY;
            target->posZ = endZ;
        } else {
            target->posX = startX + (endX - startX) * t;
            target->posY = startY + (endY - startY) * t;
            target->posZ = startZ + (endZ - startZ) * t;
        }
    }
    // Advanced after the write: with duration 1 and delta 0.5 the updates write the start, the
    // middle and the end, and the fourth finishes.
    elapsed += delta;
    return 0;
}

int KC_BOT_MOVE::OnMessage(int msg, float, float, float, void* data) {
    switch (msg) {
        case BM_UPDATE: return Step(gFrameDelta);
        case BM_SET_FINISH_CALLBACK: finish.Set(data); return 0;
        case BM_FINISH:
            if (!finish.fired) WriteEnd();
            return 0;
        default: return 0;
    }
}

KC_BOT_MOVE_ON::KC_BOT_MOVE_ON(float time, float speed, KS_TRANSFORM3* target, float dx, float dy)
    : target(target), dx(dx), dy(dy), time(time), speed(speed) {
    // An offset of (3, 4) has length 5, so speed 10 alone gives a time of 0.5 s. When both time
    // and speed are given, both stay as they are.
    const float length = std::sqrt(dx * dx + dy * dy);
    if (time == 0.0f && speed == 0.0f) {
        this->time = 1.0f;
        this->speed = length;
    } else if (time == 0.0f) {
        this->time = length / speed;
    } else if (speed == 0.0f) {
        this->speed = length / time;
    }
    // Kept apart because time counts down, while each step needs the whole duration as its
    // divisor.
    duration = this->time;
}

int KC_BOT_MOVE_ON::OnMessage(int msg, float, float, float, void* data) {
    switch (msg) {
        case BM_UPDATE: {
            const float delta = gFrameDelta;
            time -= delta;
            // NaN compares false with 0, so without its own test the bot would never end. Later
            // updates end up here again, and Fire ignores the repeats.
            if (time < 0.0f || std::isnan(time)) {
                finish.Fire();
                return BM_REPLY_FINISHED;
            }
            // No length means no duration and nothing to move.
            if (target != nullptr && duration != 0.0f) {
                // With duration 1 and delta 0.25 each update adds a quarter of the offset, and the
                // fourth, at time 0, still moves.
                target->posX += dx / duration * delta;
                target->posY += dy / duration * delta;
            }
            return 0;
        }
        case BM_SET_FINISH_CALLBACK: finish.Set(data); return 0;
        default: return 0;  // BM_FINISH included: it runs its course
    }
}

}  // namespace KAV
