#pragma once
// The circle or rectangle a widget tests the pointer against, on a transform of its own
// (normally the widget's or one of its quads').

namespace KAV {

struct KS_TRANSFORM3;

enum HitZoneKind : int {
    HZ_NONE = 0,
    HZ_CIRCLE = 1,
    HZ_RECTANGLE = 2,
};

struct KSHitZone {
    // The point (logical screen pixels) lies strictly inside. A circle is its radius
    // around the world position (scale ignored). A rectangle is tested turned back by
    // the world rotation and spans, around the position, the mirror image of a quad
    // drawn with the same hot spot: with a centred hot spot that is position +- size / 2
    // whatever the scale. Kind 0 or no transform: false.
    bool Contains(float x, float y) const;

    int kind = HZ_NONE;
    float a = 0.0f;  // radius, or width
    float b = 0.0f;  // height
    KS_TRANSFORM3* transform = nullptr;  // not owned
};

}  // namespace KAV
