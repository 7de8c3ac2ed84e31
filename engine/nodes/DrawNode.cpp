// Draw-node shapes: segments as two triangles plus round ends, the round ends cut into triangles
// at draw time, when everything is transformed into world space.
#include "engine/nodes/DrawNode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/nodes/NodeDraw.h"
#include "engine/render/Renderer.h"

namespace gx {

DrawNode::DrawNode() = default;

DrawNode* DrawNode::create() { return createNode<DrawNode>(); }

// A radius of 0 marks a shape as a triangle; drawDot() refuses such radii, so expand() can tell
// the two kinds apart.
void DrawNode::triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    m_shapes.push_back({a, b, c, color, 0});
    ++m_triangleCount;
}

namespace {
// Triangles per dot. drawDot() adds this number to the count and expand() produces as many, so
// both must use the same constant.
constexpr int kDotSegments = 16;

// The unit circle's points, worked out once: a link is drawn again at every finger move, each
// of its segments with two round ends.
const std::array<Vec2, kDotSegments + 1>& unitCircle() {
    static const std::array<Vec2, kDotSegments + 1> points = [] {
        std::array<Vec2, kDotSegments + 1> p;
        // Runs to 17 points for 16 segments: the last one comes back to the start and closes the
        // circle.
        for (int i = 0; i <= kDotSegments; ++i) {
            float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kDotSegments;
            p[static_cast<size_t>(i)] = i == 0 ? Vec2(1, 0) : Vec2(std::cos(angle), std::sin(angle));
        }
        return p;
    }();
    return points;
}
}  // namespace

void DrawNode::drawDot(const Vec2& centre, float radius, const Color4F& color) {
    if (radius <= 0) return;
    // Only centre and radius are stored here; the triangles are made in expand().
    m_shapes.push_back({centre, {}, {}, color, radius});
    m_triangleCount += kDotSegments;
}

// Rebuilds m_triangles from the stored shapes, three points per triangle, still in the node's own
// space.
void DrawNode::expand() {
    m_triangles.clear();
    // m_triangleCount was kept while shapes were added, so one reservation holds all points: a
    // triangle and a dot need 3 * 17 = 51.
    m_triangles.reserve(3 * m_triangleCount);
    const auto& circle = unitCircle();
    for (const Shape& s : m_shapes) {
        if (s.radius <= 0) {
            m_triangles.push_back({s.a, s.color});
            m_triangles.push_back({s.b, s.color});
            m_triangles.push_back({s.c, s.color});
            continue;
        }
        // Each step makes a triangle from the centre, the previous rim point and the next one, so
        // neighbouring slices share an edge.
        Vec2 previous = s.a + circle[0] * s.radius;
        for (int i = 1; i <= kDotSegments; ++i) {
            Vec2 next = s.a + circle[static_cast<size_t>(i)] * s.radius;
            m_triangles.push_back({s.a, s.color});
            m_triangles.push_back({previous, s.color});
            m_triangles.push_back({next, s.color});
            previous = next;
        }
    }
}

// Stores a rectangle around the line plus a dot at each end. The dots reach half the width beyond
// both points.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float width, const Color4F& color) {
    if (width <= 0) return;
    float half = width / 2;
    Vec2 d = to - from;
    float length = d.length();
    // Guards the division below; when both points coincide, only the dots are stored.
    if (length > 0) {
        // The normal, scaled to half the width. From (0,0) to (10,0) with width 4, n is (0,2) and
        // the corners are (0,2), (0,-2), (10,-2) and (10,2).
        Vec2 n = Vec2(-d.y, d.x) * (half / length);
        triangle(from + n, from - n, to - n, color);
        triangle(from + n, to - n, to + n, color);
    }
    drawDot(from, half, color);
    drawDot(to, half, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 a = origin, b(destination.x, origin.y), c = destination, d(origin.x, destination.y);
    triangle(a, b, c, color);
    triangle(a, c, d, color);
}

void DrawNode::drawSolidPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                                const Color4F& border) {
    drawPolygon(points.data(), static_cast<int>(points.size()), fill, borderWidth, border);
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!points || count < 3) return;
    if (fill.a > 0) {
        // A fan from the first point: five points give (0,1,2), (0,2,3) and (0,3,4). It matches
        // the outline of convex polygons.
        for (int i = 1; i + 1 < count; ++i) triangle(points[0], points[i], points[i + 1], fill);
    }
    if (borderWidth > 0 && border.a > 0) {
        // The modulo joins the last point to the first. Border segments are centred on the edges,
        // so half their width lies outside the fill.
        for (int i = 0; i < count; ++i) drawSegment(points[i], points[(i + 1) % count], borderWidth, border);
    }
}

// Expands the shapes, then applies opacity and the world transform to each point and sends the
// result in chunks.
void DrawNode::draw(Renderer& renderer, const Mat4& t) {
    if (m_shapes.empty()) return;
    expand();
    const uint8_t opacity = getDisplayedOpacity();
    const bool premultiply = m_blend == BlendFunc::alphaPremultiplied();
    // Chunks of whole triangles, each within what one draw call may carry.
    constexpr size_t kChunk = kMaxVerticesPerDraw / 3 * 3;
    for (size_t start = 0; start < m_triangles.size(); start += kChunk) {
        size_t count = std::min(kChunk, m_triangles.size() - start);
        m_scratch.resize(count);
        m_indices.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const ColoredPoint& cp = m_triangles[start + i];
            Color4B c = withOpacity(cp.c, opacity);
            if (premultiply) {
                // Adding 127 rounds to the nearest value: red 201 at alpha 128 gives (25728 + 127)
                // / 255 = 101, where plain division gives 100. This comes after the opacity, so
                // colour is scaled by the final alpha.
                c = Color4B(static_cast<uint8_t>((c.r * c.a + 127) / 255),
                            static_cast<uint8_t>((c.g * c.a + 127) / 255),
                            static_cast<uint8_t>((c.b * c.a + 127) / 255), c.a);
            }
            m_scratch[i] = Vertex{t.m[0] * cp.p.x + t.m[4] * cp.p.y + t.m[12],
                                  t.m[1] * cp.p.x + t.m[5] * cp.p.y + t.m[13],
                                  c.r,
                                  c.g,
                                  c.b,
                                  c.a,
                                  0,
                                  0};
            // Indices start at 0 again in each chunk, which keeps them within 16 bits however many
            // triangles there are.
            m_indices[i] = static_cast<uint16_t>(i);
        }
        renderer.drawTriangles(nullptr, m_scratch.data(), count, m_indices.data(), count, nullptr, m_blend);
    }
}

}  // namespace gx
