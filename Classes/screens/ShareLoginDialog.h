// The question asked before a share made without a known player: sharing then signs the player in
// to Facebook first, which nobody should find done without having said yes.
#pragma once

#include "online/FacebookHelper.h"
#include "screens/PanelDialog.h"

class ShareLoginDialog : public PanelDialog {
public:
    // Adds the question to `parent` at `z` and lists it; nullptr without a parent.
    static ShareLoginDialog* open(gx::Node* parent, int z, feedpost::Source source);
    bool init() override;
    void onEnterTransitionDidFinish() override;
    std::string dialogType() const override { return "sharelogin"; }

    void ackCallback(gx::Ref* sender);

    explicit ShareLoginDialog(feedpost::Source source) : m_source(source) {}

private:
    feedpost::Source m_source;
    bool m_acked = false;
};
