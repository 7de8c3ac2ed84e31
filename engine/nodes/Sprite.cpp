// Sprites: texture and frame handling, flips, shader programs by name, and one quad per draw
// through the node's full transform.
#include "engine/nodes/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace gx {

// Holds a texture and a rectangle of it, and draws that rectangle over the node's content size.
// Changes of picture, whether by file, texture or frame, go through initWithTexture, which retains
// the texture and then calls setTextureRect, so rectangle and content size follow. Flips, tint and
// blending are worked out at each draw, so their setters only store values. The sprite holds its
// own reference to the texture and the shader program until it is destroyed.
Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() {
    releaseAndNull(m_texture);
    releaseAndNull(m_program);
}

Sprite* Sprite::create() { return createNode<Sprite>(); }

Sprite* Sprite::create(const std::string& filename) {
    Sprite* sprite = create();
    if (sprite) sprite->setTexture(filename);
    return sprite;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    Sprite* sprite = create(filename);
    // After a failed load the sprite keeps size 0 × 0 instead of taking the size of a rectangle it
    // cannot show.
    if (sprite && sprite->m_texture) sprite->setTextureRect(rect);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = create();
    if (sprite) sprite->setTexture(texture);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Sprite* sprite = create();
    if (sprite) sprite->initWithTexture(texture, rect);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    if (sprite) sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* sprite = create();
    if (sprite) sprite->setSpriteFrame(frameName);
    return sprite;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    assignRetained(m_texture, texture);
    // This call is virtual, so an override of setTextureRect also runs on a change of texture,
    // with the new texture already in place.
    setTextureRect(rect);
    return true;
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = Director::getInstance().getTextureCache()->addImage(filename);
    if (!texture) log("sprite: cannot load %s", filename.c_str());
    setTexture(texture);
}

void Sprite::setTexture(Texture2D* texture) {
    // A null texture has size zero, so a failed load clears the earlier picture and shrinks the
    // node to nothing.
    Size size = texturePixelSize(texture);
    initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

void Sprite::setTextureRect(const Rect& rect) {
    m_rect = rect;
    // Replaces any content size set before; a custom size has to be set again after a change of
    // picture or rectangle.
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // A null frame, which is also what an unknown name yields, leaves the current picture in
    // place, whereas a null texture clears it.
    if (!frame) return;
    initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

SpriteFrame* Sprite::getSpriteFrame() const { return SpriteFrame::create(m_texture, m_rect); }

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares what the frames show, not the objects, so two separate frames over the same pixels
    // of one texture count as equal.
    return frame && frame->getTexture() == m_texture && frame->getRect() == m_rect;
}

void Sprite::setShaderProgram(const std::string& name) {
    if (name.empty()) {
        setShaderProgram(static_cast<ShaderProgram*>(nullptr));
        return;
    }
    if (ShaderProgram* program = ShaderCache::getInstance().getProgram(name)) setShaderProgram(program);
}

// The default follows the current texture and may change with it; a blend function set by the
// caller stays across texture changes.
BlendFunc Sprite::getBlendFunc() const { return m_customBlend ? m_blend : defaultBlendFor(m_texture); }

UvRect Sprite::currentUv() const {
    UvRect uv = uvForPixelRect(m_texture, m_rect);
    // Flipping swaps coordinates and leaves the corners where they are, so the node's box does not
    // move: u from 0.25 to 0.5 then runs from 0.5 to 0.25.
    if (m_flippedX) std::swap(uv.u0, uv.u1);
    if (m_flippedY) std::swap(uv.v0, uv.v1);
    return uv;
}

void Sprite::draw(Renderer& renderer, const Mat4& transform) {
    if (!m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0) return;
    Vertex quad[4];
    const Size& size = getContentSize();
    // Uses the content size rather than m_rect, so a size set after the picture stretches it.
    makeQuad(quad, transform, Rect(0, 0, size.width, size.height), currentUv(),
             vertexColorFor(m_texture, displayedColor4B(*this)));
    drawQuads(renderer, m_texture, quad, 1, m_program, getBlendFunc());
}

}  // namespace gx
