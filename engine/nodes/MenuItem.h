// Menu items: a tappable node with a callback and an enabled flag; the image item shows its
// normal, pressed or disabled picture according to its state.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace gx {

class SpriteFrame;

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create(const MenuCallback& callback = nullptr);

    // Called by the menu: the finger came onto the item / left it / lifted on it.
    virtual void selected();
    virtual void unselected();
    virtual void activate();

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    void setCallback(const MenuCallback& callback) { m_callback = callback; }

    // The item's rectangle in its parent's space (what a touch must hit).
    Rect rect() const { return getBoundingBox(); }

    MenuItem();

protected:
    MenuCallback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

// An item shown by pictures (any nodes; normally sprites). The content size is the normal
// picture's. Without a pressed picture the normal one is kept while pressed; without a disabled
// one the normal one is shown when disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normal; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabled; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    bool initWithImages(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* m_normal = nullptr;  // children of the item (not retained separately)
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

// The same from picture files ("" = no picture for that state).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const MenuCallback& callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, const MenuCallback& callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
};

}  // namespace gx
