// Listener factories.
// Factories return autoreleased listeners; the dispatcher retains those it registers.
#include "engine/event/EventListener.h"

namespace gx {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne;
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard;
    l->autorelease();
    return l;
}

}  // namespace gx
