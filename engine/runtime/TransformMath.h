#pragma once
// Placements combined along their parent chains, screen points taken back into an object's
// own coordinates, and the small curve and angle helpers of animators and widgets.
#include "engine/runtime/Records.h"
#include "engine/runtime/Transform.h"

namespace KAV {

// The transform combined with its whole parent chain (the parent pointer is kept).
KS_TRANSFORM3 GetWorldTransform(const KS_TRANSFORM3& transform);

// Combines the parent placement into `world` in place; each flag skips one part.
void CombineTransform(KS_TRANSFORM3& world, const KS_TRANSFORM3& parent, bool skipPosition = false,
                      bool skipRotation = false, bool skipScale = false);

// Replaces the screen point by its offset from the object's upper-left corner along the
// object's own axes (screen pixels: the world scale is not divided out).
void WorldToLocal(float& x, float& y, const KS_TRANSFORM3& transform);

// The cubic Bezier point at t (exactly p0 at 0 and p3 at 1).
KS_VECTOR3 BezierPoint3(const KS_VECTOR3& p0, const KS_VECTOR3& p1, const KS_VECTOR3& p2,
                        const KS_VECTOR3& p3, float t);

// The angle from a to b in (0, 2 pi]: same direction and zero-length vectors give 2 pi.
float AngleBetween(const KS_VECTOR2& a, const KS_VECTOR2& b);

}  // namespace KAV
