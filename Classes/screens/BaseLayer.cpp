// A layer that a later position places by its anchor point.
#include "screens/BaseLayer.h"

BaseLayer* BaseLayer::create() { return gx::createNode<BaseLayer>(); }

bool BaseLayer::init() {
    if (!gx::Layer::init()) return false;
    setIgnoreAnchorPointForPosition(false);
    return true;
}
