/*
 * Fades a colour by rewriting it on each update from a captured start colour and the elapsed time,
 * not from the colour written last, so rounding does not build up. The base class keeps the timing
 * and the channel arithmetic, while the subclasses read and write a mesh or a single colour word.
 * Start has to capture the colour before CurrentColor means anything; it runs from a subclass
 * constructor or when the delay runs out.
 */
#include "engine/objects/TweenColor.h"

#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/runtime/FrameTimer.h"

namespace KAV {

namespace {

int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

// trunc(start + difference * elapsed / duration), kept inside the byte.
uint32_t ChannelAt(int start, int difference, float elapsed, float duration, int shift) {
    // From 0 to 255 over 1 s, the value at 0.5 s is 127.5, which becomes 127.
    float value = float(start) + float(difference) * elapsed / duration;
    // Written as a negation so that NaN also becomes 0 before the integer conversion. The clamp
    // keeps each channel within its 8 bits, so that CurrentColor can join the four with OR.
    if (!(value > 0.0f)) value = 0.0f;
    if (value > 255.0f) value = 255.0f;
    return uint32_t(std::trunc(value)) << shift;
}

}  // namespace

KC_BOT_COLOR_BASE::KC_BOT_COLOR_BASE(float duration, uint32_t endColor, float delay)
    : endColor(endColor), duration(duration), remaining(duration) {
    InitTweenBot(*this, "bot_color");
    this->delay.delay = delay;
}

void KC_BOT_COLOR_BASE::Start() {
    delay.started = true;
    startColor = ReadColor();
    // The differences are signed: a channel going from 200 to 50 gives -150.
    deltaA = Channel(endColor, 24) - Channel(startColor, 24);
    deltaR = Channel(endColor, 16) - Channel(startColor, 16);
    deltaG = Channel(endColor, 8) - Channel(startColor, 8);
    deltaB = Channel(endColor, 0) - Channel(startColor, 0);
}

uint32_t KC_BOT_COLOR_BASE::CurrentColor() const {
    // Keeps a zero duration out of the division in ChannelAt.
    if (!(duration > 0.0f)) return endColor;
    return ChannelAt(Channel(startColor, 24), deltaA, elapsed, duration, 24) |
           ChannelAt(Channel(startColor, 16), deltaR, elapsed, duration, 16) |
           ChannelAt(Channel(startColor, 8), deltaG, elapsed, duration, 8) |
           ChannelAt(Channel(startColor, 0), deltaB, elapsed, duration, 0);
}

void KC_BOT_COLOR_BASE::JumpToEnd() {
    remaining = 0.0f;
    WriteColor(endColor);
    finish.Fire();
}

int KC_BOT_COLOR_BASE::Step(float delta) {
    if (finish.fired) return BM_REPLY_FINISHED;
    if (!delay.started) {
        if (delay.Count(delta)) Start();
        return 0;
    }
    if (!(remaining > 0.0f)) {
        JumpToEnd();
        return BM_REPLY_FINISHED;
    }
    // Written before the time advances, so the first update after the start shows the start
    // colour. With duration 1 and delta 0.5 the updates write the colours at 0 and 0.5, and the
    // third writes the end colour.
    WriteColor(CurrentColor());
    elapsed += delta;
    remaining -= delta;
    return 0;
}

int KC_BOT_COLOR_BASE::OnMessage(int msg, float, float, float, void* data) {
    switch (msg) {
        case BM_UPDATE: return Step(gFrameDelta);
        case BM_SET_FINISH_CALLBACK: finish.Set(data); return 0;
        case BM_FINISH:
            if (!finish.fired) JumpToEnd();
            return 0;
        default: return 0;
    }
}

KC_BOT_COLOR::KC_BOT_COLOR(float duration, KC_MESH* mesh, uint32_t endColor, float delay)
    : KC_BOT_COLOR_BASE(duration, endColor, delay), target(mesh) {
    // Start calls the virtual ReadColor, so it has to wait until the base constructor is done and
    // target is set.
    if (this->delay.StartsAtOnce()) Start();
}

uint32_t KC_BOT_COLOR::ReadColor() const {
    // A mesh without vertices has nothing to fade from: it stays at the end colour.
    if (target == nullptr || target->vertices == nullptr || target->vertexCount < 1) return endColor;
    return target->vertices[0].color;
}

void KC_BOT_COLOR::WriteColor(uint32_t argb) {
    if (target != nullptr) target->SetColor(argb);
}

KC_BOT_COLOR_KS::KC_BOT_COLOR_KS(float duration, int* color, uint32_t endColor, float delay)
    : KC_BOT_COLOR_BASE(duration, endColor, delay), target(color) {
    if (this->delay.StartsAtOnce()) Start();
}

uint32_t KC_BOT_COLOR_KS::ReadColor() const {
    // With no target the end colour stands in, which makes every channel difference 0.
    return target != nullptr ? uint32_t(*target) : endColor;
}

void KC_BOT_COLOR_KS::WriteColor(uint32_t argb) {
    if (target != nullptr) *target = int(argb);
}

KC_BOT_COLOR* NewBotColor(KC_MESH* mesh, float duration, uint32_t endColor, float delay) {
    return new KC_BOT_COLOR(duration, mesh, endColor, delay);
}

}  // namespace KAV
