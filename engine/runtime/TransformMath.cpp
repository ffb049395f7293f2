/*
 * Turns placements given relative to a parent into screen placements, and screen points back into
 * an object's own axes. GetWorldTransform gathers the parent chain and folds it with
 * CombineTransform from the topmost parent down; WorldToLocal undoes that result for one point.
 * BezierPoint3 and AngleBetween stand apart from the chain.
 */
#include "engine/runtime/TransformMath.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace KAV {

namespace {

// Parent chains longer than this are taken as a cycle and cut there.
constexpr int kMaxChain = 256;

void RotateAbout(float& x, float& y, float cx, float cy, float angle) {
    const float c = float(std::cos(double(angle)));
    const float s = float(std::sin(double(angle)));
    // Both offsets are taken before x is overwritten, because the new y also depends on the old x.
    const float dx = x - cx;
    const float dy = y - cy;
    x = cx + dx * c - dy * s;
    y = cy + dy * c + dx * s;
}

}  // namespace

// Scale, shift, then turn: the pivot is the parent's position, so the child must already be
// shifted by it. A child at (10, 0) under a parent at (100, 50) with scale 2 and rotZ pi/2 moves
// to (20, 0), (120, 50) and last (100, 70). The child's posZ and hot spot stay untouched.
void CombineTransform(KS_TRANSFORM3& w, const KS_TRANSFORM3& p, bool skipPosition, bool skipRotation,
                      bool skipScale) {
    if (!skipScale) {
        w.scaleX *= p.scaleX;
        w.scaleY *= p.scaleY;
        w.scaleZ *= p.scaleZ;
        w.posX *= p.scaleX;
        w.posY *= p.scaleY;
    }
    if (!skipPosition) {
        w.posX += p.posX;
        w.posY += p.posY;
    }
    if (!skipRotation) {
        if (p.rotZ != 0.0f) RotateAbout(w.posX, w.posY, p.posX, p.posY, p.rotZ);
        w.rotX += p.rotX;
        w.rotY += p.rotY;
        w.rotZ += p.rotZ;
    }
}

KS_TRANSFORM3 GetWorldTransform(const KS_TRANSFORM3& t) {
    // Walk up once, then combine from the top down: the same as the recursive definition
    // but safe against a cycle in the chain.
    const KS_TRANSFORM3* chain[kMaxChain];
    int n = 0;
    for (const KS_TRANSFORM3* p = t.parent; p != nullptr && n < kMaxChain; p = p->parent) chain[n++] = p;
    KS_TRANSFORM3 world;
    bool haveWorld = false;
    for (int i = n - 1; i >= 0; --i) {
        KS_TRANSFORM3 w = *chain[i];
        if (haveWorld) CombineTransform(w, world);
        world = w;
        haveWorld = true;
    }
    KS_TRANSFORM3 result = t;
    if (haveWorld) CombineTransform(result, world);
    return result;
}

void WorldToLocal(float& x, float& y, const KS_TRANSFORM3& t) {
    const KS_TRANSFORM3 w = GetWorldTransform(t);
    float dx = x - w.posX;
    float dy = y - w.posY;
    // The offset is turned back by the opposite angle about the origin before the hot spot, which
    // lies along the object's own axes, is added.
    if (w.rotZ != 0.0f) RotateAbout(dx, dy, 0.0f, 0.0f, -w.rotZ);
    x = dx + w.hotX;
    y = dy + w.hotY;
}

KS_VECTOR3 BezierPoint3(const KS_VECTOR3& p0, const KS_VECTOR3& p1, const KS_VECTOR3& p2,
                        const KS_VECTOR3& p3, float t) {
    if (t == 0.0f) return p0;
    if (t == 1.0f) return p3;
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3.0f * t * u * u, c = 3.0f * t * t * u, d = t * t * t;
    return KS_VECTOR3{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y,
                      a * p0.z + b * p1.z + c * p2.z + d * p3.z};
}

float AngleBetween(const KS_VECTOR2& a, const KS_VECTOR2& b) {
    constexpr float kTwoPi = float(2.0 * std::numbers::pi);
    const float lengths = std::sqrt(a.x * a.x + a.y * a.y) * std::sqrt(b.x * b.x + b.y * b.y);
    if (lengths == 0.0f || !std::isfinite(lengths)) return kTwoPi;
    float cosine = (a.x * b.x + a.y * b.y) / lengths;
    // Rounding can push the quotient just past +-1, where arccos has no value.
    if (cosine > 1.0f) cosine = 1.0f;
    if (cosine < -1.0f) cosine = -1.0f;
    const float f = std::acos(cosine);
    // The arccos covers only 0 to pi, so the sign of the cross product picks the side: from (1, 0)
    // to (0, 1) is pi/2, to (0, -1) it is 3 pi/2.
    return (b.y * a.x - b.x * a.y > 0.0f) ? f : kTwoPi - f;
}

}  // namespace KAV
