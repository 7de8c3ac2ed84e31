// A 4x4 column-major matrix used for node transforms (2D affine in practice) and projections.
// Element (row r, column c) is m[c * 4 + r], the layout OpenGL uniforms expect.
#pragma once

#include "engine/base/Types.h"

namespace gx {

struct Mat4 {
    float m[16];

    Mat4() { setIdentity(); }
    void setIdentity();
    static Mat4 identity() { return Mat4(); }
    static Mat4 translation(float x, float y, float z = 0);
    static Mat4 scaling(float sx, float sy, float sz = 1);
    // Clockwise rotation by `degrees` in a y-up plane (the engine's rotation sense).
    static Mat4 rotationClockwise(float degrees);
    static Mat4 ortho(float left, float right, float bottom, float top, float nearZ = -1024,
                      float farZ = 1024);

    Mat4 operator*(const Mat4& o) const;
    // The product of two 2D affine matrices (only x/y rotation, scale and translation set);
    // cheaper than operator* and what node transforms use.
    static Mat4 affineProduct(const Mat4& a, const Mat4& b);
    Vec2 transformPoint(const Vec2& p) const;
    // The inverse of a 2D affine matrix (rotation, scale, translation in x/y); a singular matrix
    // (a node scaled to 0) gives the identity.
    Mat4 inverseAffine() const;
    bool operator==(const Mat4& o) const;
};

}  // namespace gx
