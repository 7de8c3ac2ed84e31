// The leave-the-level question on the play screen: confirming goes back to the map through a
// 0.2 s fade; the life spent on the attempt stays spent.
#pragma once

#include "screens/PanelDialog.h"

class BackAckDialog : public PanelDialog {
public:
    static BackAckDialog* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    std::string dialogType() const override { return "leave"; }

    void ackCallback(gx::Ref* sender);

private:
    bool m_acked = false;
};
