// Mat4 arithmetic: products, point transforms, affine inverse and the orthographic projection.
// Node transforms are 2D affine, so the affine product and inverse are the hot paths.
#include "engine/base/Mat4.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace gx {

void Mat4::setIdentity() {
    std::memset(m, 0, sizeof m);
    m[0] = m[5] = m[10] = m[15] = 1;
}

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::scaling(float sx, float sy, float sz) {
    Mat4 r;
    r.m[0] = sx;
    r.m[5] = sy;
    r.m[10] = sz;
    return r;
}

// The sign of s sets the sense: at 90 degrees c is about 0 and s is 1, so (0, 1) goes to (1, 0)
// and up turns to the right.
Mat4 Mat4::rotationClockwise(float degrees) {
    Mat4 r;
    float rad = degrees * static_cast<float>(std::numbers::pi) / 180.f;
    float c = std::cos(rad), s = std::sin(rad);
    // x' = x c + y s, y' = -x s + y c
    r.m[0] = c;
    r.m[1] = -s;
    r.m[4] = s;
    r.m[5] = c;
    return r;
}

// Maps l..r, b..t and the depth range to -1..1 by a scale and an offset: with l = 0 and r = 800,
// m[0] is 0.0025 and m[12] is -1, so x = 800 lands on 1. The two bounds of a pair must differ,
// since their difference is a divisor.
Mat4 Mat4::ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    o.m[10] = -2 / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

// The right-hand matrix acts on a point first and this one second, so a parent's transform goes on
// the left.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

// Writes just the six elements that x and y use; the rest keep the constructor's identity values,
// so z scale and z offset of the inputs are dropped.
Mat4 Mat4::affineProduct(const Mat4& a, const Mat4& b) {
    Mat4 r;
    r.m[0] = a.m[0] * b.m[0] + a.m[4] * b.m[1];
    r.m[1] = a.m[1] * b.m[0] + a.m[5] * b.m[1];
    r.m[4] = a.m[0] * b.m[4] + a.m[4] * b.m[5];
    r.m[5] = a.m[1] * b.m[4] + a.m[5] * b.m[5];
    r.m[12] = a.m[0] * b.m[12] + a.m[4] * b.m[13] + a.m[12];
    r.m[13] = a.m[1] * b.m[12] + a.m[5] * b.m[13] + a.m[13];
    return r;
}

Vec2 Mat4::transformPoint(const Vec2& p) const {
    return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
}

Mat4 Mat4::inverseAffine() const {
    float a = m[0], b = m[1], c = m[4], d = m[5], tx = m[12], ty = m[13];
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return Mat4();
    float inv = 1 / det;
    Mat4 r;
    r.m[0] = d * inv;
    r.m[1] = -b * inv;
    r.m[4] = -c * inv;
    r.m[5] = a * inv;
    // Needs the inverted 2x2 part from above: a scale of 2 with offset 10 gives 0.5 and -(0.5 *
    // 10) = -5, which takes 10 back to 0.
    r.m[12] = -(r.m[0] * tx + r.m[4] * ty);
    r.m[13] = -(r.m[1] * tx + r.m[5] * ty);
    r.m[10] = m[10] != 0 ? 1 / m[10] : 1;
    return r;
}

bool Mat4::operator==(const Mat4& o) const { return std::memcmp(m, o.m, sizeof m) == 0; }

}  // namespace gx
