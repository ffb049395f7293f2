#include "engine/runtime/Matrix.h"

#include <cmath>

#include "engine/runtime/Transform.h"

namespace KAV {

void MatrixIdentity(KS_MATRIX4& matrix) { matrix = KS_MATRIX4{}; }

void MatrixMultiply(const KS_MATRIX4& m, KS_MATRIX4& out, const KS_MATRIX4& p) {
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

void MatrixRotate(KS_MATRIX4& m, float x, float y, float z) {
    if (x != 0.0f) m = MatrixRotationX(x) * m;
    if (y != 0.0f) m = MatrixRotationY(y) * m;
    if (z != 0.0f) m = MatrixRotationZ(z) * m;
}

void TransformToMatrix(KS_MATRIX4& m, const KS_TRANSFORM3& t) {
    m = MatrixTranslation(t.posX, t.posY, t.posZ) * m;
    MatrixRotate(m, t.rotX, t.rotY, t.rotZ);
    m = MatrixScaling(t.scaleX, t.scaleY, t.scaleZ) * m;
    m = MatrixTranslation(-t.hotX, -t.hotY, 0.0f) * m;
}

KS_VECTOR3 TransformCoord(const KS_VECTOR3& p, const KS_MATRIX4& m) {
    return KS_VECTOR3{p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                      p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                      p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

}  // namespace KAV
