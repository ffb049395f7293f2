#pragma once
// 4 x 4 matrices in the row-vector convention: a point [x y z 1] maps to [x y z 1] x M,
// so the translation sits in the fourth row, and P x M applies P first, then M.
#include "engine/runtime/Records.h"

namespace KAV {

struct KS_TRANSFORM3;

struct KS_MATRIX4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};  // [row][column]
};

void MatrixIdentity(KS_MATRIX4& matrix);
// out = p x m; m is left alone and out may be either input.
void MatrixMultiply(const KS_MATRIX4& m, KS_MATRIX4& out, const KS_MATRIX4& p);
// For each angle that is not exactly 0, in the order x, y, z: m := R(angle) x m.
void MatrixRotate(KS_MATRIX4& m, float x, float y, float z);
// Folds the placement into m: hot spot, scale, rotation, position, then what m held before.
void TransformToMatrix(KS_MATRIX4& m, const KS_TRANSFORM3& transform);

// Building blocks (sine and cosine in double precision, stored as float).
KS_MATRIX4 MatrixTranslation(float x, float y, float z);
KS_MATRIX4 MatrixScaling(float x, float y, float z);
KS_MATRIX4 MatrixRotationX(float angle);
KS_MATRIX4 MatrixRotationY(float angle);
KS_MATRIX4 MatrixRotationZ(float angle);
// Roll about z, then pitch about x, then yaw about y.
KS_MATRIX4 MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
// Left-handed perspective projection onto a 0..1 depth range.
KS_MATRIX4 MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);

// [x y z 1] x m without the perspective division.
KS_VECTOR3 TransformCoord(const KS_VECTOR3& point, const KS_MATRIX4& m);

inline KS_MATRIX4 operator*(const KS_MATRIX4& a, const KS_MATRIX4& b) {
    KS_MATRIX4 out;
    MatrixMultiply(b, out, a);
    return out;
}

}  // namespace KAV
