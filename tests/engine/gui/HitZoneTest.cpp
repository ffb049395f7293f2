// Hit zones: which screen points lie inside circles and rectangles on a transform.
#include "engine/gui/HitZone.h"

#include <gtest/gtest.h>

#include <numbers>

#include "engine/runtime/Transform.h"

namespace KAV {
namespace {

struct ZoneCase {
    const char* name;
    int kind;
    float a, b;
    float posX, posY, hotX, hotY, scale, rotation;
    float x, y;
    bool inside;
};

TEST(HitZoneTest, ContainsFollowsKindPlacementScaleAndRotation) {
    constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;
    constexpr float kEighth = std::numbers::pi_v<float> / 4.0f;
    const ZoneCase cases[] = {
        // 100 x 40, centred hot spot, at (200, 100), scale 2: the scale does not widen it.
        {"scaled, inside", HZ_RECTANGLE, 100, 40, 200, 100, 50, 20, 2, 0, 245, 100, true},
        {"scaled, past the unscaled half width", HZ_RECTANGLE, 100, 40, 200, 100, 50, 20, 2, 0, 255, 100, false},
        {"scaled, below the unscaled half height", HZ_RECTANGLE, 100, 40, 200, 100, 50, 20, 2, 0, 200, 141, false},
        // 100 x 20 turned by a quarter turn about (0, 0): it now stands upright.
        {"rotated, along the turned width", HZ_RECTANGLE, 100, 20, 0, 0, 50, 10, 1, kQuarter, 0, 45, true},
        {"rotated, along the old width", HZ_RECTANGLE, 100, 20, 0, 0, 50, 10, 1, kQuarter, 45, 0, false},
        // 100 x 20 turned by an eighth of a turn about (200, 200), hot spot (20, 5): the point
        // is turned back by -theta. (182.32, 175.25) lies at (50, 10) in the zone; turned the
        // other way it would fall outside, and (175.25, 217.68) the other way round.
        {"eighth turn, off-centre hot spot, inside", HZ_RECTANGLE, 100, 20, 200, 200, 20, 5, 1, kEighth, 182.32f,
         175.25f, true},
        {"eighth turn, off-centre hot spot, outside", HZ_RECTANGLE, 100, 20, 200, 200, 20, 5, 1, kEighth, 175.25f,
         217.68f, false},
        // Strict bounds on every side of an unrotated 100 x 40 at (200, 100).
        {"on the left edge", HZ_RECTANGLE, 100, 40, 200, 100, 50, 20, 1, 0, 150, 100, false},
        {"on the right edge", HZ_RECTANGLE, 100, 40, 200, 100, 50, 20, 1, 0, 250, 100, false},
        {"on the top edge", HZ_RECTANGLE, 100, 40, 200, 100, 50, 20, 1, 0, 200, 80, false},
        {"on the bottom edge", HZ_RECTANGLE, 100, 40, 200, 100, 50, 20, 1, 0, 200, 120, false},
        {"just inside a corner", HZ_RECTANGLE, 100, 40, 200, 100, 50, 20, 1, 0, 150.5f, 80.5f, true},
        // Hot spot 0: the zone is the rectangle from p - size to p.
        {"hot spot 0, above and left", HZ_RECTANGLE, 40, 40, 100, 100, 0, 0, 1, 0, 90, 90, true},
        {"hot spot 0, below and right", HZ_RECTANGLE, 40, 40, 100, 100, 0, 0, 1, 0, 110, 110, false},
        // Radius 20 at (50, 50): on the circle is outside.
        {"circle, on the radius", HZ_CIRCLE, 20, 0, 50, 50, 0, 0, 1, 0, 50, 70, false},
        {"circle, just inside", HZ_CIRCLE, 20, 0, 50, 50, 0, 0, 1, 0, 50, 69.9f, true},
        {"circle, in its box but not in it", HZ_CIRCLE, 20, 0, 50, 50, 0, 0, 1, 0, 65, 65, false},
        {"circle, scale ignored", HZ_CIRCLE, 20, 0, 50, 50, 0, 0, 3, 0, 50, 75, false},
        {"kind 0 contains nothing", HZ_NONE, 100, 100, 0, 0, 0, 0, 1, 0, 0, 0, false},
        {"unknown kind contains nothing", 7, 100, 100, 0, 0, 0, 0, 1, 0, 0, 0, false},
    };
    for (const ZoneCase& c : cases) {
        KS_TRANSFORM3 transform;
        transform.posX = c.posX;
        transform.posY = c.posY;
        transform.hotX = c.hotX;
        transform.hotY = c.hotY;
        transform.scaleX = transform.scaleY = c.scale;
        transform.rotZ = c.rotation;
        KSHitZone zone;
        zone.kind = c.kind;
        zone.a = c.a;
        zone.b = c.b;
        zone.transform = &transform;
        EXPECT_EQ(zone.Contains(c.x, c.y), c.inside) << c.name;
    }
}

TEST(HitZoneTest, ZoneFollowsItsTransformsParents) {
    KS_TRANSFORM3 parent;
    parent.posX = 300;
    parent.posY = 200;
    KS_TRANSFORM3 own;
    own.posX = 10;
    own.hotX = 5;
    own.hotY = 5;
    own.parent = &parent;
    KSHitZone zone{HZ_RECTANGLE, 10, 10, &own};
    EXPECT_TRUE(zone.Contains(310, 200));
    EXPECT_FALSE(zone.Contains(10, 0));
    zone.transform = nullptr;  // no frame: nothing inside
    EXPECT_FALSE(zone.Contains(310, 200));
}

}  // namespace
}  // namespace KAV
