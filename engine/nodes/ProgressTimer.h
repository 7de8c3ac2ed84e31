// A progress timer of bar type: shows a growing part of a sprite. The midpoint is where the bar
// grows from, the change rate how much each axis takes part; plus the actions that move it.
#pragma once

#include "engine/action/Action.h"
#include "engine/nodes/NodeDraw.h"
#include "engine/scene/Node.h"

namespace gx {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Bar };

    // nullptr without a sprite. The timer takes the sprite's size; anchor at the centre.
    static ProgressTimer* create(Sprite* sprite);

    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    // 0..1 in the sprite; (0, 0.5) with rate (1, 0) fills from the left edge.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_midpoint; }
    // Per axis 0..1: 0 = that axis always shows in full, 1 = it grows with the percentage.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return m_rate; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }

    Sprite* getSprite() const { return m_sprite; }
    void setSprite(Sprite* sprite);

    // The shown part as fractions of the sprite (x, y from the bottom-left, y up).
    Rect visibleFraction() const;

    void draw(Renderer& renderer, const Mat4& transform) override;

    ProgressTimer();

protected:
    ~ProgressTimer() override;

private:
    Sprite* m_sprite = nullptr;
    Type m_type = Type::Bar;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_rate{1, 1};
    float m_percentage = 0;
};

// Moves a progress timer's percentage from one value to another over a duration.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    void update(float t) override;
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

private:
    float m_from = 0, m_to = 0;
};

// Moves a progress timer's percentage from where it is to a value over a duration.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float toPercentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;

private:
    float m_from = 0, m_to = 0;
};

}  // namespace gx
