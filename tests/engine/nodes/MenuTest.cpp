// Menus of image buttons driven through the real touch path: pressed look while the finger is
// on a button, activation only on release inside, disabled buttons, swallowing, and a callback
// that removes its own menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TestPictures.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VirtualClock.h"

namespace gx::test {
namespace {

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = makeTempFolder();
        FileUtils::getInstance().clearSearchPaths();
        FileUtils::getInstance().addSearchPath(m_folder);
        writeTestPng(m_folder, "normal.png", solidImage(40, 20, {255, 255, 255, 255}));
        writeTestPng(m_folder, "pressed.png", solidImage(40, 20, {128, 128, 128, 255}));
        writeTestPng(m_folder, "off.png", solidImage(40, 20, {0, 0, 0, 255}));
        Director& d = Director::getInstance();
        d.setRenderer(nullptr);
        d.setFrameSize(400, 400);
        d.setDesignResolutionSize(400, 400, ResolutionPolicy::ExactFit);
        m_scene = Scene::create();
        d.runWithScene(m_scene);
    }
    void TearDown() override {
        Director::getInstance().reset();
        Director::getInstance().getTextureCache()->removeAllTextures();
        std::filesystem::remove_all(m_folder);
    }
    MenuItemImage* button(int& presses, const std::string& disabled = "") {
        return MenuItemImage::create("normal.png", "pressed.png", disabled, [&presses](Ref*) { ++presses; });
    }
    void touch(TouchPhase phase, float x, float y) {
        Director::getInstance().getEventDispatcher()->dispatchTouch(phase, Vec2(x, y));
    }
    void tap(float x, float y) {
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Ended, x, y);
    }

    std::string m_folder;
    Scene* m_scene = nullptr;
    VirtualClock m_clock;
};

TEST_F(MenuTest, ReleaseInsideActivatesAndThePressedPictureShowsMeanwhile) {
    int presses = 0;
    MenuItemImage* item = button(presses);
    Menu* menu = Menu::create(item);
    m_scene->addChild(menu);
    m_clock.runFrames(1);
    // The menu sits at the window centre; the 40 × 20 item is centred on it.
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    touch(TouchPhase::Began, 210, 205);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    touch(TouchPhase::Moved, 300, 300);  // finger slides off: normal look again
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    touch(TouchPhase::Ended, 300, 300);
    EXPECT_EQ(presses, 0);

    touch(TouchPhase::Began, 190, 195);
    touch(TouchPhase::Moved, 400, 0);
    touch(TouchPhase::Moved, 200, 200);  // and back on
    touch(TouchPhase::Ended, 200, 200);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(item->isSelected());

    tap(100, 100);  // outside every item
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuTest, DisabledItemsAndMenusDoNotAnswer) {
    int presses = 0;
    MenuItemImage* item = button(presses, "off.png");
    Menu* menu = Menu::create(item);
    m_scene->addChild(menu);
    m_clock.runFrames(1);
    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    tap(200, 200);
    EXPECT_EQ(presses, 0);
    item->setEnabled(true);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    menu->setEnabled(false);
    tap(200, 200);
    EXPECT_EQ(presses, 0);
    menu->setEnabled(true);
    menu->setVisible(false);
    tap(200, 200);
    EXPECT_EQ(presses, 0);
    menu->setVisible(true);
    tap(200, 200);
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuTest, MenuSwallowsTouchesOnItsItemsOnly) {
    int presses = 0, below = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&below](Touch*, Event*) {
        ++below;
        return true;
    };
    Node* background = Node::create();
    m_scene->addChild(background, -1);
    Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                         background);
    m_scene->addChild(Menu::create(button(presses)));
    m_clock.runFrames(1);
    tap(200, 200);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(below, 0);
    tap(20, 20);
    EXPECT_EQ(below, 1);
}

TEST_F(MenuTest, CallbackMayRemoveItsOwnMenu) {
    Menu* menu = nullptr;
    int presses = 0;
    MenuItemImage* item = MenuItemImage::create("normal.png", "pressed.png", [&](Ref* sender) {
        ++presses;
        EXPECT_NE(sender, nullptr);
        menu->removeFromParent();
    });
    menu = Menu::create(item);
    m_scene->addChild(menu);
    m_clock.runFrames(1);
    tap(200, 200);
    m_clock.runFrames(2);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
    tap(200, 200);
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuTest, ItemsAlignAroundTheMenuOrigin) {
    int presses = 0;
    MenuItemImage* a = button(presses);
    MenuItemImage* b = button(presses);
    Menu* menu = Menu::create(a, b);
    menu->alignItemsHorizontallyWithPadding(10);
    EXPECT_FLOAT_EQ(a->getPositionX(), -25);
    EXPECT_FLOAT_EQ(b->getPositionX(), 25);
    menu->alignItemsVerticallyWithPadding(0);
    EXPECT_FLOAT_EQ(a->getPositionY(), 10);
    EXPECT_FLOAT_EQ(b->getPositionY(), -10);
}

}  // namespace
}  // namespace gx::test
