// Instant actions.
// Each acts once, in the step that reaches it; callbacks run on a copy of their function.
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace gx {
CallFunc* CallFunc::create(std::function<void()> f) {
    auto* a = new CallFunc;
    a->m_function = std::move(f);
    return autoreleased(a);
}
void CallFunc::update(float) {
    if (!m_function) return;
    // A copy: the callback may stop this action and so destroy the stored function.
    auto f = m_function;
    f();
}
CallFunc* CallFunc::clone() const { return create(m_function); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> f) {
    auto* a = new CallFuncN;
    a->m_function = std::move(f);
    return autoreleased(a);
}
void CallFuncN::update(float) {
    if (!m_function) return;
    auto f = m_function;
    f(m_target);
}
CallFuncN* CallFuncN::clone() const { return create(m_function); }

Show* Show::create() { return autoreleased(new Show); }
void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return autoreleased(new Hide); }
void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility); }
void ToggleVisibility::update(float) {
    if (m_target) m_target->setVisible(!m_target->isVisible());
}

Place* Place::create(const Vec2& p) {
    auto* a = new Place;
    a->m_position = p;
    return autoreleased(a);
}
void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf;
    a->m_cleanup = cleanup;
    return autoreleased(a);
}
void RemoveSelf::update(float) {
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}

}  // namespace gx
