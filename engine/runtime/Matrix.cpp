/*
 * Builds and combines 4 x 4 transforms for row vectors. The Matrix... builders start from the
 * identity that a new KS_MATRIX4 holds and set just the entries that differ. MatrixRotate and
 * TransformToMatrix instead change a matrix in place, multiplying from the left, so the step
 * written last is the first to act on a point.
 */
#include "engine/runtime/Matrix.h"

#include <cmath>

#include "engine/runtime/Transform.h"

namespace KAV {

void MatrixIdentity(KS_MATRIX4& matrix) { matrix = KS_MATRIX4{}; }

void MatrixMultiply(const KS_MATRIX4& m, KS_MATRIX4& out, const KS_MATRIX4& p) {
    // The product is gathered in r because out may be m or p, whose entries are still needed until
    // the loops end.
    KS_MATRIX4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = p.m[i][0] * m.m[0][j] + p.m[i][1] * m.m[1][j] + p.m[i][2] * m.m[2][j] +
                        p.m[i][3] * m.m[3][j];
        }
    }
    out = r;
}

KS_MATRIX4 MatrixTranslation(float x, float y, float z) {
    KS_MATRIX4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

KS_MATRIX4 MatrixScaling(float x, float y, float z) {
    KS_MATRIX4 r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

KS_MATRIX4 MatrixRotationX(float angle) {
    const float c = float(std::cos(double(angle)));
    const float s = float(std::sin(double(angle)));
    KS_MATRIX4 r;
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

KS_MATRIX4 MatrixRotationY(float angle) {
    const float c = float(std::cos(double(angle)));
    const float s = float(std::sin(double(angle)));
    KS_MATRIX4 r;
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

KS_MATRIX4 MatrixRotationZ(float angle) {
    const float c = float(std::cos(double(angle)));
    const float s = float(std::sin(double(angle)));
    KS_MATRIX4 r;
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

KS_MATRIX4 MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

KS_MATRIX4 MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    // Column 3 copies z into w, so depth is z * m[2][2] + m[3][2], divided by z. With zNear 1 and
    // zFar 101 these entries are 1.01 and -1.01: z 1 gives 0, and z 101 gives 101 / 101 = 1. The
    // two planes must differ, and neither fovY nor aspect may be 0.
    const float yScale = float(1.0 / std::tan(double(fovY) / 2.0));
    const float xScale = yScale / aspect;
    KS_MATRIX4 r;
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    r.m[2][2] = zFar / (zFar - zNear);
    r.m[2][3] = 1.0f;
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    r.m[3][3] = 0.0f;
    return r;
}

namespace {

// Pre-multiplications by the simple matrices, written out: each touches only the rows its
// matrix mixes, with the same products and sums as the full multiply.
void PreTranslate(KS_MATRIX4& m, float x, float y, float z) {
    for (int j = 0; j < 4; ++j) m.m[3][j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + m.m[3][j];
}

void PreScale(KS_MATRIX4& m, float x, float y, float z) {
    for (int j = 0; j < 4; ++j) {
        m.m[0][j] *= x;
        m.m[1][j] *= y;
        m.m[2][j] *= z;
    }
}

// Rows a and b of R are (c, s) and (-s, c) in those two columns.
void PreRotate(KS_MATRIX4& m, int a, int b, float angle) {
    const float c = float(std::cos(double(angle)));
    const float s = float(std::sin(double(angle)));
    for (int j = 0; j < 4; ++j) {
        // Both old values are read first, since the second row's sum needs the entry of row a that
        // the next line overwrites.
        const float ra = m.m[a][j], rb = m.m[b][j];
        m.m[a][j] = c * ra + s * rb;
        m.m[b][j] = -s * ra + c * rb;
    }
}

}  // namespace

void MatrixRotate(KS_MATRIX4& m, float x, float y, float z) {
    if (x != 0.0f) PreRotate(m, 1, 2, x);
    if (y != 0.0f) PreRotate(m, 2, 0, y);  // rows (cos, 0, -sin) and (sin, 0, cos)
    if (z != 0.0f) PreRotate(m, 0, 1, z);
}

void TransformToMatrix(KS_MATRIX4& m, const KS_TRANSFORM3& t) {
    // The calls run in reverse of their effect. With no rotation, hotX 8, scaleX 2, posX 100 and m
    // the identity, a point at x 10 goes to 2, then 4, then 104, while the hot spot itself lands
    // on 100.
    PreTranslate(m, t.posX, t.posY, t.posZ);
    MatrixRotate(m, t.rotX, t.rotY, t.rotZ);
    PreScale(m, t.scaleX, t.scaleY, t.scaleZ);
    PreTranslate(m, -t.hotX, -t.hotY, 0.0f);
}

KS_VECTOR3 TransformCoord(const KS_VECTOR3& p, const KS_MATRIX4& m) {
    return KS_VECTOR3{p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                      p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                      p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

}  // namespace KAV
