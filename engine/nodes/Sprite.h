// A sprite: a node that shows one rectangle of a texture, from a picture file or a sprite-sheet
// frame, tinted by its colour and opacity, with flips, a blend mode and a shader program.
#pragma once

#include <string>

#include "engine/nodes/NodeDraw.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace gx {

class SpriteFrame;
class Texture2D;

// Contract: the content size is the shown rectangle's size in pixels (1 pixel = 1 design unit);
// the anchor starts at the centre. A picture that cannot be loaded gives an empty sprite (size
// 0 × 0, nothing drawn) and a log line rather than nullptr, so a missing asset never crashes.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    // Shows the whole of another picture (the content size follows it).
    virtual void setTexture(const std::string& filename);
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }

    // The shown part of the texture, in pixels (origin top-left); sets the content size.
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_rect; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // A new frame describing what the sprite shows now (nullptr without a texture).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    void setFlippedY(bool flipped) { m_flippedY = flipped; }
    bool isFlippedX() const { return m_flippedX; }
    bool isFlippedY() const { return m_flippedY; }

    // nullptr = the renderer's default program.
    void setShaderProgram(ShaderProgram* program) { assignRetained(m_program, program); }
    // By name from the shader cache ("gray" is always known; "" = the default). A name that
    // cannot be built keeps the current program (logged).
    void setShaderProgram(const std::string& name);
    ShaderProgram* getShaderProgram() const { return m_program; }

    // Without a blend function of its own the sprite blends by its texture's alpha mode. The GL
    // backend premultiplies pictures from files (vertex colours are premultiplied to match), so
    // additive light on them is BlendFunc{BlendFunc::One, BlendFunc::One}.
    void setBlendFunc(const BlendFunc& blend) {
        m_blend = blend;
        m_customBlend = true;
    }
    BlendFunc getBlendFunc() const;

    void draw(Renderer& renderer, const Mat4& transform) override;

    Sprite();

protected:
    ~Sprite() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    // Texture coordinates of the shown rectangle with the flips applied.
    UvRect currentUv() const;

private:
    Texture2D* m_texture = nullptr;
    Rect m_rect;
    bool m_flippedX = false;
    bool m_flippedY = false;
    ShaderProgram* m_program = nullptr;
    BlendFunc m_blend;
    bool m_customBlend = false;
};

}  // namespace gx
