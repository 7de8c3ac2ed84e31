// A menu: a node holding menu items that takes single touches through a swallowing listener
// with scene-graph priority. The item under the finger looks pressed; lifting the finger on it
// activates it.
#pragma once

#include <vector>

#include "engine/nodes/MenuItem.h"
#include "engine/scene/Node.h"

namespace gx {

class EventListenerTouchOneByOne;
class Touch;

// Contract: like a layer, the menu's position places its lower-left corner (ignore-anchor is
// on, anchor at the centre) and its content size is the window's, placed at the window centre,
// so items at (0, 0) appear in the middle of the screen. A touch is claimed only when it starts
// on an enabled, visible item of an enabled menu whose ancestors are all visible.
class Menu : public Node {
public:
    static Menu* create();
    template <typename... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray({first, rest...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Stacks the items centred on the menu's origin, `padding` apart.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);

    void onEnter() override;
    void onExit() override;

    // The item the finger is on (nullptr when none).
    MenuItem* getSelectedItem() const { return m_selected; }

    Menu();

protected:
    ~Menu() override;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    MenuItem* itemForTouch(Touch* touch) const;
    void select(MenuItem* item);

private:
    EventListenerTouchOneByOne* m_listener = nullptr;
    MenuItem* m_selected = nullptr;  // retained while the finger is down
    bool m_tracking = false;
    bool m_enabled = true;
};

}  // namespace gx
