// Scene: a window-sized node.
// Its size is the design canvas at the time it is made.
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace gx {

Scene* Scene::create() { return createNode<Scene>(); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace gx
