// Placement of one node against its parent or a sibling: a reference point on the node is put on
// a reference point of the target, then moved by an offset in design units.
#pragma once

#include "engine/base/Types.h"

namespace gx {
class Node;
}

// Points are fractions of a size (0 = left or bottom, 1 = right or top). A placement is computed
// once from the sizes and positions the nodes have at the call. Parent placements work in the
// parent's own space (its content size; its anchor and position play no part); sibling placements
// use the target's position and scaled bounding box. A positive dx moves right, dy up.
class LayoutUtil {
public:
    static void layout(gx::Node* node, const gx::Vec2& nodePoint, gx::Node* target,
                       const gx::Vec2& targetPoint, bool targetIsParent, float dx, float dy);

    // Against a sibling.
    static void layoutLeft(gx::Node* node, gx::Node* target, float dx = 0, float dy = 0);
    static void layoutRight(gx::Node* node, gx::Node* target, float dx = 0, float dy = 0);
    static void layoutTop(gx::Node* node, gx::Node* target, float dx = 0, float dy = 0);
    static void layoutBottom(gx::Node* node, gx::Node* target, float dx = 0, float dy = 0);
    static void layoutCenter(gx::Node* node, gx::Node* target, float dx = 0, float dy = 0);
    static void layoutTopLeft(gx::Node* node, gx::Node* target, float dx = 0, float dy = 0);
    static void layoutTopRight(gx::Node* node, gx::Node* target, float dx = 0, float dy = 0);
    static void layoutBottomLeft(gx::Node* node, gx::Node* target, float dx = 0, float dy = 0);
    static void layoutBottomRight(gx::Node* node, gx::Node* target, float dx = 0, float dy = 0);

    // Against the node's parent (nothing happens when the node has none).
    static void layoutParentLeft(gx::Node* node, float dx = 0, float dy = 0);
    static void layoutParentRight(gx::Node* node, float dx = 0, float dy = 0);
    static void layoutParentTop(gx::Node* node, float dx = 0, float dy = 0);
    static void layoutParentBottom(gx::Node* node, float dx = 0, float dy = 0);
    static void layoutParentCenter(gx::Node* node, float dx = 0, float dy = 0);
    static void layoutParentTopLeft(gx::Node* node, float dx = 0, float dy = 0);
    static void layoutParentTopRight(gx::Node* node, float dx = 0, float dy = 0);
    static void layoutParentBottomLeft(gx::Node* node, float dx = 0, float dy = 0);
    static void layoutParentBottomRight(gx::Node* node, float dx = 0, float dy = 0);
};
