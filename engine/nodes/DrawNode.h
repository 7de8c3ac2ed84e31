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
    void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawDot(const Vec2& centre, float radius, const Color4F& color);

    void clear() {
        m_shapes.clear();
        m_triangleCount = 0;
    }
    bool isEmpty() const { return m_triangleCount == 0; }
    size_t getTriangleCount() const { return m_triangleCount; }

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
    // A triangle (a, b, c), or with a radius above 0 a round dot centred at a. Dots are cut into
    // triangles only when drawn: a link is drawn again at every finger move, two dots a segment,
    // and a run that never draws (the bot) need not pay for them.
    struct Shape {
        Vec2 a, b, c;
        Color4F color;
        float radius = 0;
    };
    void triangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void expand();

    std::vector<Shape> m_shapes;  // node space, in drawing order
    size_t m_triangleCount = 0;
    std::vector<ColoredPoint> m_triangles;  // three per triangle, made from m_shapes when drawn
    std::vector<Vertex> m_scratch;
    std::vector<uint16_t> m_indices;
    BlendFunc m_blend = BlendFunc::alphaPremultiplied();
};

}  // namespace gx
