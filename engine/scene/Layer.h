// Layers: a window-sized grouping node, and a layer filled with one colour.
// Both are window-sized by default and positioned by their lower-left corner.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace gx {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

// A rectangle of one colour (its own opacity is the colour's alpha).
class LayerColor : public Layer {
public:
    // Window-sized.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    static LayerColor* create();

    bool initWithColor(const Color4B& color, float width, float height);
    void changeWidth(float w) { setContentSize({w, getContentSize().height}); }
    void changeHeight(float h) { setContentSize({getContentSize().width, h}); }
    void changeWidthAndHeight(float w, float h) { setContentSize({w, h}); }
    void setBlendFunc(BlendFunc blend) { m_blend = blend; }
    BlendFunc getBlendFunc() const { return m_blend; }

    void draw(Renderer& renderer, const Mat4& transform) override;

private:
    BlendFunc m_blend = BlendFunc::alphaNonPremultiplied();
};

}  // namespace gx
