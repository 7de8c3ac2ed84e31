// A draw node: plain-colour shapes kept in node space until cleared — segments of a given
// width (with round ends, so joined segments meet cleanly), solid rectangles and polygons.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace gx {

class DrawNode : public Node {
public:
    static DrawNode* create();

    // A line `width` units wide (its full width, not a radius) from `from` to `to`.
    void drawSegment(const Vec2& from, const Vec2& to, float width, const Color4F& color);
    // A rectangle with opposite corners `origin` and `destination`.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A convex polygon (points in order, either winding), optionally outlined.
    void drawSolidPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth = 0,
                          const Color4F& border = Color4F(0, 0, 0, 0));
    void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth, const Color4F& border);
    void drawDot(const Vec2& centre, float radius, const Color4F& color);

    void clear() { m_triangles.clear(); }
    bool isEmpty() const { return m_triangles.empty(); }
    size_t getTriangleCount() const { return m_triangles.size() / 3; }

    // Shapes blend premultiplied (as pictures do, so they batch with sprites); another blend
    // function gets the colours as given.
    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }

    void draw(Renderer& renderer, const Mat4& transform) override;

    DrawNode();

private:
    struct ColoredPoint {
        Vec2 p;
        Color4F c;
    };
    void triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);

    std::vector<ColoredPoint> m_triangles;  // three per triangle, node space
    std::vector<Vertex> m_scratch;
    std::vector<uint16_t> m_indices;
    BlendFunc m_blend = BlendFunc::alphaPremultiplied();
};

}  // namespace gx
