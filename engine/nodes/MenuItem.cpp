// Menu items and their picture states: which of the normal, pressed and disabled pictures shows
// follows the enabled and selected flags.
#include "engine/nodes/MenuItem.h"

#include "engine/nodes/Sprite.h"

namespace gx {

// Keeps an item's enabled and selected flags and lets the picture follow them. The base class
// stores the flags and runs the callback; MenuItemSprite overrides the state methods to call the
// base first and then updateImagesVisibility, which reads those flags. Pictures are children held
// in three slots, and replaceImage is the one place that fills them. MenuItemImage builds sprites
// from files or frames and puts them through the same setters.
MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

MenuItem* MenuItem::create(const MenuCallback& callback) {
    MenuItem* item = createNode<MenuItem>();
    if (item) item->m_callback = callback;
    return item;
}

void MenuItem::selected() { m_selected = true; }

void MenuItem::unselected() { m_selected = false; }

void MenuItem::activate() {
    if (!m_enabled || !m_callback) return;
    // The callback may remove the item (or its whole screen); keep it alive until it returns.
    retain();
    // Runs a copy, so a callback that calls setCallback on this item does not replace the function
    // while it executes.
    MenuCallback callback = m_callback;
    callback(this);
    release();
}

void MenuItem::setEnabled(bool enabled) { m_enabled = enabled; }

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const MenuCallback& callback) {
    MenuItemSprite* item = createNode<MenuItemSprite>();
    if (item) item->initWithImages(normal, selected, disabled, callback);
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled,
                                    const MenuCallback& callback) {
    m_callback = callback;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// slot refers to the member itself, so the assignment updates it. The same node is left alone,
// since removing it first could destroy it before it is added again. A null image just empties the
// slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        addChild(image);
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normal, image);
    // The size follows the normal picture; clearing that picture keeps the last size, and with it
    // the touch area.
    if (m_normal) setContentSize(m_normal->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(m_selectedImage, image); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(m_disabled, image); }

void MenuItemSprite::updateImagesVisibility() {
    // Disabled outranks pressed: a disabled item shows its disabled picture, or the normal one if
    // it has none, even while m_selected is true.
    Node* shown = m_normal;
    if (!m_enabled && m_disabled) shown = m_disabled;
    else if (m_enabled && m_selected && m_selectedImage) shown = m_selectedImage;
    for (Node* image : {m_normal, m_selectedImage, m_disabled}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

namespace {
Sprite* spriteOrNull(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }
}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const MenuCallback& callback) {
    return create(normal, selected, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const MenuCallback& callback) {
    MenuItemImage* item = createNode<MenuItemImage>();
    if (item)
        item->initWithImages(spriteOrNull(normal), spriteOrNull(selected), spriteOrNull(disabled), callback);
    return item;
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // A null frame is ignored and the current picture stays; setNormalImage(nullptr) is the way to
    // remove it.
    if (frame) setNormalImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    if (frame) setSelectedImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    // If the item is already disabled the new picture shows at once, because replaceImage
    // refreshes visibility.
    if (frame) setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

}  // namespace gx
