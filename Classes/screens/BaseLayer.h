// The plain full-window layer the leaderboard and social panels derive from: placed by its anchor
// point, unlike other layers.
#pragma once

#include "engine/scene/Layer.h"

class BaseLayer : public gx::Layer {
public:
    static BaseLayer* create();
    bool init() override;
};
