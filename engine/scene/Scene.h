// The root of a screen's node tree: window-sized, positioned by its lower-left corner.
// The Director runs one at a time.
#pragma once

#include "engine/scene/Node.h"

namespace gx {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // True for transition scenes (the Director treats them specially).
    virtual bool isTransition() const { return false; }
};

}  // namespace gx
