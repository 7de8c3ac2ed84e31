// The start dialog on the map: the level, its stars so far, its targets and the start button,
// which tests the lives and opens the level's play screen through a 0.4 s fade.
#pragma once

#include "screens/PanelDialog.h"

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
    // Where the friends' scores of the level go once the leaderboards exist (tag 110).
    gx::Node* facebookLayer = nullptr;

private:
    bool m_started = false;
};
