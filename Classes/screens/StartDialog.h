// The start dialog on the map: the level, its stars so far, its targets and the start button,
// which tests the lives and opens the level's play screen through a 0.4 s fade.
#pragma once

#include "screens/PanelDialog.h"

class FacebookLayer;

class StartDialog : public PanelDialog {
public:
    // For MapControl::getCurLevel().
    static StartDialog* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    std::string dialogType() const override { return "start"; }

    void startCallback(gx::Ref* sender);

    int level = 0;
    // The level's leaderboard strip (tag 110); filled again once the portraits arrive.
    FacebookLayer* facebookLayer = nullptr;

private:
    bool m_started = false;
};
