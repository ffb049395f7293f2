/*
 * Tests a point against a circle or a rectangle placed by a transform's world values. The circle
 * compares the distance with its radius; the rectangle first drops points outside a square around
 * the position, then turns the point back and measures it from a corner.
 */
#include "engine/gui/HitZone.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/TransformMath.h"

namespace KAV {

bool KSHitZone::Contains(float x, float y) const {
    if (transform == nullptr || (kind != HZ_CIRCLE && kind != HZ_RECTANGLE)) return false;
    const KS_TRANSFORM3 w = GetWorldTransform(*transform);
    const float px = w.posX, py = w.posY;

    if (kind == HZ_CIRCLE) {
        const float r = a;
        if (x > px + r || x < px - r || y > py + r || y < py - r) return false;
        return r > std::hypot(x - px, y - py);
    }

    const float width = a * w.scaleX;
    const float height = b * w.scaleY;
    const float m = std::max(width, height) / 2.0f;
    if (!(px - m < x && x < px + m && py - m < y && y < py + m)) return false;
    float tx = x, ty = y;
    const float angle = -w.rotZ;
    if (angle != 0.0f) {
        const float c = std::cos(angle), s = std::sin(angle);
        const float dx = x - px, dy = y - py;
        tx = px + dx * c - dy * s;
        ty = py + dx * s + dy * c;
    }
    // Unrotated, with scale 1, width 100, hotX 50 and px 200, x 160 gives u 90, inside.
    const float u = (px - tx + w.hotX) * w.scaleX;
    const float v = (py - ty + w.hotY) * w.scaleY;
    return 0.0f < u && u < width && 0.0f < v && v < height;
}

}  // namespace KAV
