#pragma once
// Moves of a transform's position along a Bezier curve from where it stands, by
// relative steps, so other movement of the target adds up.
#include "engine/objects/Base.h"
#include "engine/objects/TweenBase.h"
#include "engine/runtime/Records.h"
#include "engine/runtime/Transform.h"

namespace KAV {

// The quadratic Bezier point at t; exactly p0 at 0 and p2 at 1, not clamped beyond.
KS_VECTOR3 BezierPoint2(const KS_VECTOR3& p0, const KS_VECTOR3& p1, const KS_VECTOR3& p2, float t);

// What both curve moves share. Duration and speed: both given stay; one given, the
// other follows from the chord (end minus start); neither, 1 s at the chord's length.
class KC_BOT_MOVE_BEZIER_BASE : public KC_BASE {
public:
    int OnMessage(int msg, float a, float b, float c, void* data) override;

    KS_TRANSFORM3* target = nullptr;  // not owned
    KS_VECTOR3 start;                 // where the target stood at the start
    KS_VECTOR3 end;
    float duration = 0.0f;
    float speed = 0.0f;
    float remaining = 0.0f;
    float t = 0.0f;  // curve parameter
    KSTweenDelay delay;
    KSTweenFinish finish;

protected:
    KC_BOT_MOVE_BEZIER_BASE(const char* name, KS_TRANSFORM3* target, const KS_VECTOR3& end,
                            float duration, float speed, float delay);
    void Start();
    // Moves the target by point(t + delta / duration) - point(t) and advances t.
    void StepAlong(float delta);

private:
    virtual KS_VECTOR3 Point(float at) const = 0;
    virtual int Step(float delta) = 0;
    virtual void JumpToEnd() = 0;
};

// A cubic curve through two control points. It never writes the end point: where
// frame deltas do not divide the duration it ends near it.
class KC_BOT_MOVE_CUBEBEZIER : public KC_BOT_MOVE_BEZIER_BASE {
public:
    KC_BOT_MOVE_CUBEBEZIER(KS_TRANSFORM3* target, const KS_VECTOR3& control1,
                           const KS_VECTOR3& control2, const KS_VECTOR3& end, float duration,
                           float speed, float delay);

    KS_VECTOR3 control1;
    KS_VECTOR3 control2;

private:
    KS_VECTOR3 Point(float at) const override;
    int Step(float delta) override;
    void JumpToEnd() override;
};

// A quadratic curve through one control point; it ends exactly on the end point.
class KC_BOT_MOVE_QUADBEZIER : public KC_BOT_MOVE_BEZIER_BASE {
public:
    KC_BOT_MOVE_QUADBEZIER(KS_TRANSFORM3* target, const KS_VECTOR3& control,
                           const KS_VECTOR3& end, float duration, float speed, float delay);

    KS_VECTOR3 control;

private:
    KS_VECTOR3 Point(float at) const override;
    int Step(float delta) override;
    void JumpToEnd() override;
};

}  // namespace KAV
