// One postcard up close: grey with its goal and progress while not earned, its reward button once
// earned, the share button once the reward is collected.
#pragma once

#include <functional>

#include "screens/PanelDialog.h"

namespace gx {
class Sprite;
}

// Contract: buttons "postcard.reward" and "postcard.share". The reward is paid once (a second tap
// pays nothing), then the share panel replaces the reward panel and `onCollected` runs. A touch
// that begins outside the panel closes the dialog.
class PostcardDialog : public PanelDialog {
public:
    static PostcardDialog* create(int index, std::function<void()> onCollected) {
        return gx::createNode<PostcardDialog>(index, std::move(onCollected));
    }
    PostcardDialog(int index, std::function<void()> onCollected)
        : m_index(index), m_onCollected(std::move(onCollected)) {}
    bool init() override;
    void onEnter() override;
    std::string dialogType() const override { return "postcard"; }

    void rewardCallback(int reward);
    void shareCallback();
    static void graySprite(gx::Sprite* sprite);
    gx::Sprite* getPicture() const { return m_picture; }

private:
    void fill();
    int m_index;
    std::function<void()> m_onCollected;
    gx::Sprite* m_picture = nullptr;
    gx::Node* m_content = nullptr;
};
