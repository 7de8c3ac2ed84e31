// Rectangle clipping around the normal visit: the region's world box goes to the renderer's
// scissor stack before the children draw and comes off after them.
#include "engine/nodes/ClippingRectangleNode.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace gx {

ClippingRectangleNode::ClippingRectangleNode() = default;

ClippingRectangleNode* ClippingRectangleNode::create() { return createNode<ClippingRectangleNode>(); }

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& region) {
    ClippingRectangleNode* node = create();
    if (node) node->setClippingRegion(region);
    return node;
}

// The clip box is worked out afresh at each visit, so it follows movement of the node and its
// parents.
void ClippingRectangleNode::visit(Renderer& renderer, const Mat4& parentTransform) {
    // Nothing is pushed on this path, so nothing has to be popped.
    if (!isVisible() || !m_enabled) {
        Node::visit(renderer, parentTransform);
        return;
    }
    // Used for the clip box only; Node::visit() below is still given the parent's transform.
    const Mat4 world = parentTransform * getNodeToParentTransform();
    const Vec2 corners[4] = {
        world.transformPoint(Vec2(m_region.getMinX(), m_region.getMinY())),
        world.transformPoint(Vec2(m_region.getMaxX(), m_region.getMinY())),
        world.transformPoint(Vec2(m_region.getMinX(), m_region.getMaxY())),
        world.transformPoint(Vec2(m_region.getMaxX(), m_region.getMaxY())),
    };
    // Minimum and maximum over all four corners stay right under mirroring and rotation: a 10 by
    // 10 region turned 45 degrees gives a box about 14.14 on each side.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    // Each push needs its pop below, or the clip would stay on for whatever draws next.
    renderer.pushScissor(Rect(x0, y0, x1 - x0, y1 - y0));
    Node::visit(renderer, parentTransform);
    renderer.popScissor();
}

}  // namespace gx
