// The restart question on the play screen: with a life left the level starts again through a
// 0.2 s fade; with none the refill offer opens and this question stays until the refill is bought.
#pragma once

#include "screens/PanelDialog.h"

class RefillDialog;

class RestartAckDialog : public PanelDialog {
public:
    static RestartAckDialog* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    std::string dialogType() const override { return "restart"; }

    void restartAckCallback(gx::Ref* sender);
    void buyAckCallback(RefillDialog& refill);
    // The store, in play (above this question).
    void plusTwoCallback(gx::Ref* sender);

    int level = 0;

private:
    bool m_acked = false;
};
