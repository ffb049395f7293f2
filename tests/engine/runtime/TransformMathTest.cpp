// Matrices, world transforms through parent chains, screen points back into objects,
// and the curve and angle helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/runtime/Matrix.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Fields with no parameter here, such as parent, rotX, posZ and scaleZ, keep the defaults of
// KS_TRANSFORM3; tests that need them set them afterwards. Angles are in radians.
KS_TRANSFORM3 Placement(float px, float py, float hx = 0, float hy = 0, float rz = 0, float sx = 1,
                        float sy = 1) {
    KS_TRANSFORM3 t;
    t.posX = px;
    t.posY = py;
    t.hotX = hx;
    t.hotY = hy;
    t.rotZ = rz;
    t.scaleX = sx;
    t.scaleY = sy;
    return t;
}

// TransformToMatrix reads m as well as writing it, so m needs a meaningful start. The default
// KS_MATRIX4 is the identity, which leaves the effect of t alone.
KS_VECTOR3 Apply(const KS_TRANSFORM3& t, float x, float y, const KS_MATRIX4& before = KS_MATRIX4{}) {
    KS_MATRIX4 m = before;
    TransformToMatrix(m, t);
    return TransformCoord(KS_VECTOR3{x, y, 0}, m);
}

TEST(Matrix, TransformToMatrixMapsOwnPixelsToTheScreen) {
    struct Case {
        const char* name;
        KS_TRANSFORM3 t;
        float x, y;      // the object's own pixel
        float sx, sy;    // where it lands
    };
    // The order is hot spot off, scale, turn, then position. For "scaled then turned", (20, 10)
    // less the hot spot is (10, 0), scaled by (2, 3) it is (20, 0), a quarter turn with y down
    // makes it (0, 20), and the position brings it to (100, 70).
    const Case cases[] = {
        {"hot spot on the position", Placement(100, 50, 10, 10), 10, 10, 100, 50},
        {"upper-left corner", Placement(100, 50, 10, 10), 0, 0, 90, 40},
        {"quarter turn, y down", Placement(100, 50, 10, 10, kPi / 2), 20, 10, 100, 60},
        {"scaled then turned", Placement(100, 50, 10, 10, kPi / 2, 2, 3), 20, 10, 100, 70},
        {"scaled about the hot spot", Placement(0, 0, 5, 5, 0, 2, 4), 6, 6, 2, 4},
        {"half turn", Placement(10, 10, 0, 0, kPi), 3, 1, 7, 9},
    };
    for (const Case& c : cases) {
        const KS_VECTOR3 p = Apply(c.t, c.x, c.y);
        EXPECT_NEAR(p.x, c.sx, 1e-4) << c.name;
        EXPECT_NEAR(p.y, c.sy, 1e-4) << c.name;
        EXPECT_NEAR(p.z, 0.0f, 1e-6) << c.name;
    }
}

TEST(Matrix, TransformToMatrixAppliesWhatTheMatrixHeldAfter) {
    // The hot spot lands on (100, 50) first and the held scale then doubles it. Had the scale come
    // first, the pixel would be (20, 20) and land on (110, 60).
    const KS_VECTOR3 p = Apply(Placement(100, 50, 10, 10), 10, 10, MatrixScaling(2, 2, 1));
    EXPECT_FLOAT_EQ(p.x, 200.0f);
    EXPECT_FLOAT_EQ(p.y, 100.0f);
}

TEST(Matrix, TransformToMatrixIsTheProductOfItsSteps) {
    KS_TRANSFORM3 t = Placement(30, 40, 6, 7, 0.9f, 1.5f, 0.5f);
    t.rotX = 0.2f;
    t.rotY = -0.4f;
    t.scaleZ = 2.0f;
    t.posZ = 3.0f;
    t.hotZ = 11.0f;  // not used: the hot spot moves x and y only
    const KS_MATRIX4 before = MatrixRotationZ(0.3f) * MatrixTranslation(5, -5, 1);
    KS_MATRIX4 m = before;
    TransformToMatrix(m, t);
    // Points are row vectors, so the leftmost factor acts first. All three angles and scales
    // differ here, so swapping two steps changes the product and shows up in the comparison.
    const KS_MATRIX4 expected = MatrixTranslation(-6, -7, 0) * MatrixScaling(1.5f, 0.5f, 2.0f) *
                                MatrixRotationZ(0.9f) * MatrixRotationY(-0.4f) * MatrixRotationX(0.2f) *
                                MatrixTranslation(30, 40, 3) * before;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(m.m[i][j], expected.m[i][j], 1e-4) << i << "," << j;
    }
}

TEST(Matrix, MultiplyAppliesTheSecondArgumentFirst) {
    KS_MATRIX4 out;
    // out = P x M: translate by 1 (P), then scale by 3 (M).
    MatrixMultiply(MatrixScaling(3, 3, 3), out, MatrixTranslation(1, 0, 0));
    // (1 + 1) * 3 = 6; the opposite order would give 1 * 3 + 1 = 4.
    const KS_VECTOR3 p = TransformCoord(KS_VECTOR3{1, 0, 0}, out);
    EXPECT_FLOAT_EQ(p.x, 6.0f);
    // The output may be an input.
    KS_MATRIX4 m = MatrixScaling(3, 3, 3);
    // m is a factor and the output at once, so no element may be overwritten while the product
    // still has to read it.
    MatrixMultiply(m, m, MatrixTranslation(1, 0, 0));
    EXPECT_FLOAT_EQ(TransformCoord(KS_VECTOR3{1, 0, 0}, m).x, 6.0f);
}

TEST(Matrix, RotationsMatchTheirRows) {
    const float a = 0.3f;
    // Computed in double and rounded once to float. The checks below are exact, so the matrix
    // functions must arrive at the very same floats.
    const float c = float(std::cos(0.3)), s = float(std::sin(0.3));
    const KS_MATRIX4 x = MatrixRotationX(a), y = MatrixRotationY(a), z = MatrixRotationZ(a);
    EXPECT_EQ(x.m[1][2], s);
    EXPECT_EQ(x.m[2][1], -s);
    // The signs sit the other way round for y than for x and z: a positive angle turns z towards
    // x, while the z rotation turns x towards y.
    EXPECT_EQ(y.m[0][2], -s);
    EXPECT_EQ(y.m[2][0], s);
    EXPECT_EQ(z.m[0][1], s);
    EXPECT_EQ(z.m[1][0], -s);
    EXPECT_EQ(z.m[0][0], c);
}

TEST(Matrix, RotateSkipsZeroAnglesAndKeepsTheOrder) {
    KS_MATRIX4 m = MatrixTranslation(1, 2, 3);
    const KS_MATRIX4 before = m;
    MatrixRotate(m, 0, 0, 0);
    // The bytes are compared, so even a 0 that became -0 in a multiplication by a zero rotation
    // would fail here.
    EXPECT_EQ(std::memcmp(&m, &before, sizeof(m)), 0);

    KS_MATRIX4 r;
    MatrixRotate(r, 0.5f, 0.25f, 1.0f);
    // The z turn acts first, then y, then x, the same order that TransformToMatrix uses.
    const KS_MATRIX4 expected = MatrixRotationZ(1.0f) * MatrixRotationY(0.25f) * MatrixRotationX(0.5f);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(r.m[i][j], expected.m[i][j], 1e-6);
    }
}

TEST(Matrix, IdentityResets) {
    KS_MATRIX4 m = MatrixTranslation(5, 6, 7);
    MatrixIdentity(m);
    const KS_MATRIX4 identity;
    EXPECT_EQ(std::memcmp(&m, &identity, sizeof(m)), 0);
    // Two matrices full of zeros would pass the comparison above; the corner element rules that
    // out.
    EXPECT_EQ(m.m[3][3], 1.0f);
}

TEST(TransformMath, WorldTransformThroughTheParentChain) {
    struct Case {
        const char* name;
        KS_TRANSFORM3 parent;
        float wx, wy, wsx, wrz;
    };
    // The child sits at (10, 0) in its parent. With scale 2 and a quarter turn, (10, 0) becomes
    // (20, 0), then (0, 20), and the parent's position makes it (100, 120). A parent hot spot of
    // (50, 50) still gives 10 + 100 = 110.
    const Case cases[] = {
        {"scaled parent", Placement(100, 100, 0, 0, 0, 2, 2), 120, 100, 2, 0},
        {"scaled and turned parent", Placement(100, 100, 0, 0, kPi / 2, 2, 2), 100, 120, 2, kPi / 2},
        {"parent hot spot plays no part", Placement(100, 100, 50, 50), 110, 100, 1, 0},
    };
    for (const Case& c : cases) {
        KS_TRANSFORM3 parent = c.parent;
        KS_TRANSFORM3 child = Placement(10, 0);
        child.parent = &parent;
        const KS_TRANSFORM3 w = GetWorldTransform(child);
        EXPECT_NEAR(w.posX, c.wx, 1e-4) << c.name;
        EXPECT_NEAR(w.posY, c.wy, 1e-4) << c.name;
        EXPECT_FLOAT_EQ(w.scaleX, c.wsx) << c.name;
        EXPECT_FLOAT_EQ(w.rotZ, c.wrz) << c.name;
        // The result holds world values but keeps the parent link, so passing it to
        // GetWorldTransform again would apply the parent a second time.
        EXPECT_EQ(w.parent, &parent) << c.name;
    }
}

TEST(TransformMath, WholeChainCounts) {
    // The scale sits at the top of the chain: a lookup that stopped at the direct parent would
    // give 5 + 10 = 15 for the leaf.
    KS_TRANSFORM3 root = Placement(100, 0, 0, 0, 0, 2, 2);
    KS_TRANSFORM3 middle = Placement(10, 0);
    middle.parent = &root;
    KS_TRANSFORM3 leaf = Placement(5, 0);
    leaf.parent = &middle;
    // middle's world: (120, 0), scale 2; leaf: 5 * 2 + 120.
    EXPECT_FLOAT_EQ(GetWorldTransform(leaf).posX, 130.0f);
    EXPECT_FLOAT_EQ(GetWorldTransform(leaf).scaleX, 2.0f);
    // Position z is not combined.
    root.posZ = 7;
    EXPECT_FLOAT_EQ(GetWorldTransform(leaf).posZ, 0.0f);
}

TEST(TransformMath, CyclicParentsEndInsteadOfRecursingForever) {
    KS_TRANSFORM3 a = Placement(1, 0), b = Placement(1, 0);
    a.parent = &b;
    b.parent = &a;
    const KS_TRANSFORM3 w = GetWorldTransform(a);
    // A cycle has no correct world position, so the test asks only that the call returns and the
    // number is finite.
    EXPECT_TRUE(std::isfinite(w.posX));
}

TEST(TransformMath, CombineSkipFlags) {
    const KS_TRANSFORM3 parent = Placement(100, 100, 0, 0, kPi / 2, 2, 2);
    KS_TRANSFORM3 w = Placement(10, 0);
    // The flags skip position, rotation and scale, in that order. Here only the scale is used: 10
    // * 2 = 20, with neither the parent's 100 added nor the quarter turn made.
    CombineTransform(w, parent, true, true, false);
    EXPECT_FLOAT_EQ(w.posX, 20.0f);
    EXPECT_FLOAT_EQ(w.rotZ, 0.0f);
    w = Placement(10, 0);
    // Now only the position is used: 10 + 100 = 110, unscaled and unturned.
    CombineTransform(w, parent, false, true, true);
    EXPECT_FLOAT_EQ(w.posX, 110.0f);
    EXPECT_FLOAT_EQ(w.scaleX, 1.0f);
}

TEST(TransformMath, ScreenPointIntoObjectSpaceAndBack) {
    // Both scales stay 1, because WorldToLocal does not divide the scale out and the round trip
    // would otherwise miss its start.
    KS_TRANSFORM3 parent = Placement(300, 200, 0, 0, 0.4f);
    KS_TRANSFORM3 t = Placement(40, 30, 16, 8, 0.7f);
    t.parent = &parent;
    const KS_TRANSFORM3 world = GetWorldTransform(t);
    // The world position itself is the hot spot.
    float x = world.posX, y = world.posY;
    // WorldToLocal is given t, not world: it takes the parents into account itself.
    WorldToLocal(x, y, t);
    EXPECT_NEAR(x, 16.0f, 1e-3);
    EXPECT_NEAR(y, 8.0f, 1e-3);
    // Own pixel -> screen -> own pixel.
    for (auto [lx, ly] : {std::pair{0.0f, 0.0f}, std::pair{31.0f, 2.0f}, std::pair{5.0f, 15.0f}}) {
        // Apply does not follow parents, so it gets the world transform, which still carries the
        // hot spot of t.
        const KS_VECTOR3 screen = Apply(world, lx, ly);
        float bx = screen.x, by = screen.y;
        WorldToLocal(bx, by, t);
        EXPECT_NEAR(bx, lx, 1e-3);
        EXPECT_NEAR(by, ly, 1e-3);
    }
}

TEST(TransformMath, WorldToLocalKeepsScreenPixels) {
    const KS_TRANSFORM3 t = Placement(100, 100, 10, 10, 0, 2, 2);
    float x = 110, y = 100;
    // x is 110 - 100 + 10 = 20; dividing the scale out would give 10 / 2 + 10 = 15.
    WorldToLocal(x, y, t);
    EXPECT_FLOAT_EQ(x, 20.0f);  // 10 screen pixels right of the position, scale not divided out
    EXPECT_FLOAT_EQ(y, 10.0f);
}

TEST(TransformMath, AngleBetween) {
    struct Case {
        KS_VECTOR2 a, b;
        float angle;
    };
    // The last check compares with this float exactly, not within a tolerance.
    const float twoPi = 6.2831855f;
    // The angle runs from a to b in the direction x towards y, so swapping the vectors turns pi /
    // 2 into 3 pi / 2. Lengths do not matter. Equal directions give a full turn instead of 0, and
    // so does a zero vector on either side.
    const Case cases[] = {
        {{1, 0}, {0, 1}, kPi / 2},
        {{0, 1}, {1, 0}, 3 * kPi / 2},
        {{1, 0}, {1, 0}, twoPi},
        {{1, 0}, {-1, 0}, kPi},
        {{2, 0}, {3, 3}, kPi / 4},
        {{0, 0}, {1, 0}, twoPi},
        {{1, 0}, {0, 0}, twoPi},
        {{1e-3f, 1e-3f}, {1e-3f, 1e-3f}, twoPi},  // rounding past 1 does not give NaN
    };
    for (const Case& c : cases) {
        const float angle = AngleBetween(c.a, c.b);
        EXPECT_NEAR(angle, c.angle, 1e-5) << c.a.x << "," << c.a.y << " / " << c.b.x << "," << c.b.y;
    }
    EXPECT_EQ(AngleBetween({0, 0}, {0, 0}), twoPi);
}

TEST(TransformMath, BezierPoint) {
    const KS_VECTOR3 p0{0, 0, 0}, p1{0, 1, 0}, p2{1, 1, 0}, p3{1, 0, 0};
    // The weights at 0.5 are 1/8, 3/8, 3/8 and 1/8, so x = 3/8 + 1/8 = 0.5 and y = 3/8 + 3/8 =
    // 0.75.
    const KS_VECTOR3 mid = BezierPoint3(p0, p1, p2, p3, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 0.5f);
    EXPECT_FLOAT_EQ(mid.y, 0.75f);
    EXPECT_FLOAT_EQ(mid.z, 0.0f);
    const KS_VECTOR3 odd{3, 4, 5};
    // At 0 and 1 the curve must return its end points exactly, without rounding.
    EXPECT_EQ(BezierPoint3(odd, p1, p2, p3, 0.0f).z, 5.0f);
    EXPECT_EQ(BezierPoint3(p0, p1, p2, odd, 1.0f).y, 4.0f);
}

}  // namespace
}  // namespace KAV
