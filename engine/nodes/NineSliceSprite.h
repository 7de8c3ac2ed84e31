// A nine-slice sprite: a picture part cut by cap insets into nine patches so that it can be
// stretched to any preferred size while its corners keep their size (dialog panels, frames).
#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace gx {

class SpriteFrame;
class Texture2D;

// Contract: the content size is the preferred size (the source rectangle's size until set);
// anchor at the centre. `capInsets` is the stretchable centre rectangle relative to the source
// rectangle (x from its left, y from its top), clamped into it; an empty rectangle means the
// middle third. A missing picture gives an empty node (logged), not nullptr.
class NineSliceSprite : public Node {
public:
    // `rect` in texture pixels (origin top-left); an empty rect means the whole picture.
    static NineSliceSprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static NineSliceSprite* create(const std::string& file);
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    static NineSliceSprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);

    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& capInsets) { m_capInsets = capInsets; }
    const Rect& getCapInsets() const { return m_capInsets; }
    const Rect& getSourceRect() const { return m_rect; }
    Texture2D* getTexture() const { return m_texture; }

    void draw(Renderer& renderer, const Mat4& transform) override;

    NineSliceSprite();

protected:
    ~NineSliceSprite() override;

private:
    void setSource(Texture2D* texture, const Rect& rect, const Rect& capInsets);

    Texture2D* m_texture = nullptr;
    Rect m_rect;
    Rect m_capInsets;
};

}  // namespace gx
