// The placement rule shared by every named placement, and the table of named reference points.
// Each named placement is one line of points, so the rule itself exists only once.
#include "shell/LayoutUtil.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace {

// The point of a node that its position places: its anchor point, or its lower-left corner for
// nodes that ignore the anchor for positioning (layers).
gx::Vec2 positionAnchor(const gx::Node* node) {
    // Zero as a fraction means the lower-left corner, so layout can treat layers with the same
    // arithmetic as other nodes.
    return node->isIgnoreAnchorPointForPosition() ? gx::Vec2(0, 0) : node->getAnchorPoint();
}

}  // namespace

// Finds the target's reference point in the space the node is positioned in, then steps back from
// it to where the node's anchor must go. Example: a 100 x 50 node and an 80 x 40 target at (300,
// 200), both anchored at their centres, with node point (1, 0.5) and target point (0, 0.5). The
// target point is (260, 200), d is (0.5, 0), and the node goes to (210, 200), so its right edge
// meets the target's left edge.
void LayoutUtil::layout(gx::Node* node, const gx::Vec2& nodePoint, gx::Node* target,
                        const gx::Vec2& targetPoint, bool targetIsParent, float dx, float dy) {
    if (!node || !target) {
        gx::log("LayoutUtil: placement without a node or target ignored");
        return;
    }
    const gx::Vec2 anchor = positionAnchor(node);
    // Distance from the anchor to the chosen point, as a fraction of the node's box. It is zero
    // when they coincide, and the node's size then has no effect.
    const gx::Vec2 d(nodePoint.x - anchor.x, nodePoint.y - anchor.y);

    gx::Vec2 point;
    if (targetIsParent) {
        // A child's position is counted from its parent's lower-left corner, so the parent's own
        // position is not added here.
        const gx::Size size = target->getContentSize();
        point = {targetPoint.x * size.width, targetPoint.y * size.height};
    } else {
        // The target's position and box are in its parent's space, so node and target need parents
        // with the same space for the result to line up.
        const gx::Size box = target->getBoundingBox().size;
        const gx::Vec2 targetAnchor = positionAnchor(target);
        point = {target->getPositionX() + (targetPoint.x - targetAnchor.x) * box.width,
                 target->getPositionY() + (targetPoint.y - targetAnchor.y) * box.height};
    }
    // The box includes the node's scale, so set the scale before placing; a later change needs a
    // new placement.
    const gx::Size box = node->getBoundingBox().size;
    node->setPosition(point.x - d.x * box.width + dx, point.y - d.y * box.height + dy);
}

namespace {

void sibling(gx::Node* node, gx::Node* target, float ax, float ay, float tx, float ty, float dx, float dy) {
    LayoutUtil::layout(node, {ax, ay}, target, {tx, ty}, false, dx, dy);
}

void parent(gx::Node* node, float ax, float ay, float tx, float ty, float dx, float dy) {
    // This has to come before the call below, which already reads the parent through the node.
    if (!node || !node->getParent()) {
        gx::log("LayoutUtil: parent placement of a node without a parent ignored");
        return;
    }
    LayoutUtil::layout(node, {ax, ay}, node->getParent(), {tx, ty}, true, dx, dy);
}

}  // namespace

// The sibling edge placements pair opposite edges, so the node lies outside the target and touches
// it when dx and dy are 0.
void LayoutUtil::layoutLeft(gx::Node* n, gx::Node* t, float dx, float dy) {
    sibling(n, t, 1, 0.5f, 0, 0.5f, dx, dy);
}
void LayoutUtil::layoutRight(gx::Node* n, gx::Node* t, float dx, float dy) {
    sibling(n, t, 0, 0.5f, 1, 0.5f, dx, dy);
}
void LayoutUtil::layoutTop(gx::Node* n, gx::Node* t, float dx, float dy) {
    sibling(n, t, 0.5f, 0, 0.5f, 1, dx, dy);
}
void LayoutUtil::layoutBottom(gx::Node* n, gx::Node* t, float dx, float dy) {
    sibling(n, t, 0.5f, 1, 0.5f, 0, dx, dy);
}
void LayoutUtil::layoutCenter(gx::Node* n, gx::Node* t, float dx, float dy) {
    sibling(n, t, 0.5f, 0.5f, 0.5f, 0.5f, dx, dy);
}
// Sibling corners are beside the target, not diagonal to it: here the node's top right corner
// meets the target's top left, so their top edges are level.
void LayoutUtil::layoutTopLeft(gx::Node* n, gx::Node* t, float dx, float dy) {
    sibling(n, t, 1, 1, 0, 1, dx, dy);
}
void LayoutUtil::layoutTopRight(gx::Node* n, gx::Node* t, float dx, float dy) {
    sibling(n, t, 0, 1, 1, 1, dx, dy);
}
void LayoutUtil::layoutBottomLeft(gx::Node* n, gx::Node* t, float dx, float dy) {
    sibling(n, t, 1, 0, 0, 0, dx, dy);
}
void LayoutUtil::layoutBottomRight(gx::Node* n, gx::Node* t, float dx, float dy) {
    sibling(n, t, 0, 0, 1, 0, dx, dy);
}

// Parent placements use the same fraction on both sides, which keeps the node inside the edge. For
// layoutParentRight, a centred node 100 wide in a parent 600 wide with dx = -10 gets x = 600 - 50
// - 10 = 540.
void LayoutUtil::layoutParentLeft(gx::Node* n, float dx, float dy) { parent(n, 0, 0.5f, 0, 0.5f, dx, dy); }
void LayoutUtil::layoutParentRight(gx::Node* n, float dx, float dy) { parent(n, 1, 0.5f, 1, 0.5f, dx, dy); }
void LayoutUtil::layoutParentTop(gx::Node* n, float dx, float dy) { parent(n, 0.5f, 1, 0.5f, 1, dx, dy); }
void LayoutUtil::layoutParentBottom(gx::Node* n, float dx, float dy) { parent(n, 0.5f, 0, 0.5f, 0, dx, dy); }
void LayoutUtil::layoutParentCenter(gx::Node* n, float dx, float dy) {
    parent(n, 0.5f, 0.5f, 0.5f, 0.5f, dx, dy);
}
void LayoutUtil::layoutParentTopLeft(gx::Node* n, float dx, float dy) { parent(n, 0, 1, 0, 1, dx, dy); }
void LayoutUtil::layoutParentTopRight(gx::Node* n, float dx, float dy) { parent(n, 1, 1, 1, 1, dx, dy); }
void LayoutUtil::layoutParentBottomLeft(gx::Node* n, float dx, float dy) { parent(n, 0, 0, 0, 0, dx, dy); }
void LayoutUtil::layoutParentBottomRight(gx::Node* n, float dx, float dy) { parent(n, 1, 0, 1, 0, dx, dy); }
