// The lose dialog: "LEVEL n FAILED", retry (the refill offer when no life is left) and back to
// the map. The life spent on the attempt is not given back.
#pragma once

#include "screens/DialogLayer.h"

class RefillDialog;

class LoseDialog : public DialogLayer {
public:
    static LoseDialog* create(int level);
    explicit LoseDialog(int level) : level(level) {}
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    std::string dialogType() const override { return "lose"; }

    void retryMenuItemCallback(gx::Ref* sender);
    void backMenuItemCallback(gx::Ref* sender);
    void buyAckCallback(RefillDialog& refill);

    int level;

protected:
    bool onInitDialog() override;

private:
    bool m_reported = false;
    bool m_leaving = false;
};
