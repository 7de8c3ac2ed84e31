// The map screen: the scrolling map of the levels under its head bar, scrolled to the level last
// picked; its Back key closes the newest dialog, else goes back to the cover.
#pragma once

#include "engine/scene/Layer.h"

namespace gx {
class EventListenerKeyboard;
class Scene;
class ScrollView;
enum class KeyCode : int;
}  // namespace gx

class GlimMapLayer;
class GlimMenuLayer;
class GlimMapTopLayer;
class StartDialog;

class GlimMapScene : public gx::Layer {
public:
    // `startDialogAfter` > 0: the start dialog of MapControl's curLevel opens that many seconds
    // after the screen starts running (the win dialog's "next").
    static gx::Scene* createScene(float startDialogAfter = 0);
    static GlimMapScene* create(float startDialogAfter = 0);
    explicit GlimMapScene(float startDialogAfter) : m_startDialogAfter(startDialogAfter) {}
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // The start dialog of MapControl's curLevel at z 100, listed as open.
    StartDialog* openStartDialog();
    void onKeyReleased(gx::KeyCode key);

    gx::ScrollView* getScrollView() const { return m_scrollView; }
    GlimMapLayer* getMapLayer() const { return m_mapLayer; }
    GlimMapTopLayer* getTopLayer() const { return m_topLayer; }
    GlimMenuLayer* getMenuLayer() const { return m_menuLayer; }
    // How far the map is scrolled up from its bottom, in design units.
    float scrolled() const;

private:
    float m_startDialogAfter;
    bool m_leaving = false;
    gx::ScrollView* m_scrollView = nullptr;
    GlimMapLayer* m_mapLayer = nullptr;
    GlimMapTopLayer* m_topLayer = nullptr;
    GlimMenuLayer* m_menuLayer = nullptr;
    gx::EventListenerKeyboard* m_keyListener = nullptr;
};
