// The cover: the title picture under falling halos with the cover music, the guest and login
// buttons that lead to the loading screen, and Back asking the host for its featured dialog.
#pragma once

#include "engine/scene/Layer.h"

namespace gx {
class EventListenerKeyboard;
class MenuItemImage;
class Scene;
enum class KeyCode : int;
}  // namespace gx

class GlimGameScene : public gx::Layer {
public:
    static gx::Scene* createScene();
    static GlimGameScene* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void playingNow(gx::Ref* sender);
    void menuFacebookConnectCallback(gx::Ref* sender);
    void menuCloseCallback(gx::Ref* sender);

    gx::MenuItemImage* getGuestButton() const { return m_guest; }

private:
    // A second tap in the same frame (or any later one) finds the cover already leaving.
    bool leave();
    gx::MenuItemImage* m_guest = nullptr;
    gx::EventListenerKeyboard* m_keyListener = nullptr;
    bool m_leaving = false;
};
