// A sprite frame: one rectangle of a texture (pixels, origin top-left), the unit sprite sheets are
// made of and sprites show.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace gx {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // The rectangle is clamped into the texture. nullptr without a texture.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }
    Size getOriginalSize() const { return m_rect.size; }

protected:
    ~SpriteFrame() override;

private:
    SpriteFrame() = default;
    Texture2D* m_texture = nullptr;
    Rect m_rect;
};

}  // namespace gx
