// The map's bottom bar: the settings button at the top-left corner and the settings panel it opens.
#pragma once

#include "engine/scene/Layer.h"

class SettingsPanel;

// Contract: a full-window layer on the map screen; "map.settings" opens the map's settings panel
// on this bar (z 100), listed as an open dialog.
class GlimMapBottomLayer : public gx::Layer {
public:
    static GlimMapBottomLayer* create();
    bool init() override;
    void settingCallback(gx::Ref* sender);
};
