#pragma once
// Colour tweens: a mesh's vertex colours, or a colour word held elsewhere, faded to an
// end colour in a straight line per channel.
#include <cstdint>

#include "engine/objects/Base.h"
#include "engine/objects/TweenBase.h"

namespace KAV {

class KC_MESH;

// What both colour tweens share; the target is read and written by the subclass.
class KC_BOT_COLOR_BASE : public KC_BASE {
public:
    int OnMessage(int msg, float a, float b, float c, void* data) override;

    uint32_t startColor = 0;  // ARGB, captured at the start
    uint32_t endColor = 0;
    int deltaR = 0, deltaG = 0, deltaB = 0, deltaA = 0;  // end minus start per channel
    float duration = 0.0f;
    float elapsed = 0.0f;
    float remaining = 0.0f;
    KSTweenDelay delay;
    KSTweenFinish finish;

    // The colour at the elapsed time: each channel trunc(start + difference * elapsed /
    // duration), alpha in the top byte.
    uint32_t CurrentColor() const;

protected:
    KC_BOT_COLOR_BASE(float duration, uint32_t endColor, float delay);
    // Captures the start colour and the channel differences; the constructor of the
    // subclass calls it when there is no delay.
    void Start();

private:
    virtual uint32_t ReadColor() const = 0;
    virtual void WriteColor(uint32_t argb) = 0;
    int Step(float delta);
    void JumpToEnd();
};

// Every vertex of a mesh; the start colour is its first vertex's.
class KC_BOT_COLOR : public KC_BOT_COLOR_BASE {
public:
    KC_BOT_COLOR(float duration, KC_MESH* mesh, uint32_t endColor, float delay);

    KC_MESH* target = nullptr;  // not owned

private:
    uint32_t ReadColor() const override;
    void WriteColor(uint32_t argb) override;
};

// An int holding an ARGB colour (a text colour, say).
class KC_BOT_COLOR_KS : public KC_BOT_COLOR_BASE {
public:
    KC_BOT_COLOR_KS(float duration, int* color, uint32_t endColor, float delay);

    int* target = nullptr;  // not owned

private:
    uint32_t ReadColor() const override;
    void WriteColor(uint32_t argb) override;
};

// A new colour tween of the mesh; the caller hands it to a bot list.
KC_BOT_COLOR* NewBotColor(KC_MESH* mesh, float duration, uint32_t endColor, float delay);

}  // namespace KAV
