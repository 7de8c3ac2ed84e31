// A yes-or-leave-it question on a panel: its OK button runs the action, a tap beside the panel
// (or the Back key, through the open-dialog list) leaves things as they were. The questions the
// game asks before something a player should not find done without having said yes: signing in
// to share, leaving the game from the cover.
#pragma once

#include <functional>
#include <string>

#include "screens/PanelDialog.h"

class QuestionDialog : public PanelDialog {
public:
    // Adds the question to `parent` at `z` and lists it; nullptr without a parent. `type` names it
    // for the scenario runner (its button is `type` + ".ok").
    static QuestionDialog* open(gx::Node* parent, int z, const std::string& type, const std::string& text,
                                std::function<void()> onOk);
    bool init() override;
    void onEnterTransitionDidFinish() override;
    std::string dialogType() const override { return m_type; }

    void ackCallback(gx::Ref* sender);

    QuestionDialog(std::string type, std::string text, std::function<void()> onOk)
        : m_type(std::move(type)), m_text(std::move(text)), m_onOk(std::move(onOk)) {}

private:
    std::string m_type;
    std::string m_text;
    std::function<void()> m_onOk;
    bool m_acked = false;
};
