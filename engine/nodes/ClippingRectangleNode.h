// A node that cuts its children's drawing to a rectangle of its own space (scroll views, table
// views, masks), through the renderer's scissor.
#pragma once

#include "engine/scene/Node.h"

namespace gx {

// Contract: the clip is the axis-aligned world box of the rectangle (rotation is not honoured
// exactly); nested clips intersect. Clipping can be turned off without removing the node.
class ClippingRectangleNode : public Node {
public:
    static ClippingRectangleNode* create();
    static ClippingRectangleNode* create(const Rect& clippingRegion);

    void setClippingRegion(const Rect& region) { m_region = region; }
    const Rect& getClippingRegion() const { return m_region; }
    void setClippingEnabled(bool enabled) { m_enabled = enabled; }
    bool isClippingEnabled() const { return m_enabled; }

    void visit(Renderer& renderer, const Mat4& parentTransform) override;

    ClippingRectangleNode();

private:
    Rect m_region;
    bool m_enabled = true;
};

}  // namespace gx
