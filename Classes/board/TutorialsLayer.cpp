// The handbook viewer: building its page and buttons, paging, and going home.
#include "board/TutorialsLayer.h"

#include "board/ColourSymbols.h"

#include <algorithm>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/Screen.h"
#include "shell/host/HostCalls.h"

namespace {
constexpr const char* kButton = "Images/gametop/menu-btn.png";
constexpr const char* kFont = "fonts/HAMRFAT.TTF";
constexpr const char* kClick = "music/01-btn.mp3";

gx::MenuItemImage* labelledButton(const char* text, const char* name, const gx::MenuCallback& callback) {
    gx::MenuItemImage* button = gx::MenuItemImage::create(kButton, kButton, callback);
    button->setName(name);
    gx::Label* label = gx::Label::createWithTTF(text, kFont, 28);
    // Inside the button's face with a margin, whatever the word ("Home" filled it edge to edge).
    const float room = button->getContentSize().width * 0.78f;
    const float width = label->getContentSize().width;
    if (width > room) label->setScale(room / width);
    button->addChild(label, 1);
    LayoutUtil::layoutParentCenter(label, 0, 0);
    return button;
}
}  // namespace

TutorialsLayer* TutorialsLayer::create() { return gx::createNode<TutorialsLayer>(); }

TutorialsLayer* TutorialsLayer::openOn(gx::Node* parent) {
    if (!parent) return nullptr;
    TutorialsLayer* viewer = create();
    if (viewer) parent->addChild(viewer, kZOrder);
    return viewer;
}

std::string TutorialsLayer::pagePicture(int page) {
    // The colour-blind pages carry each dot's symbol, as the board does.
    return "Images/tutorials/tutorials-" + std::to_string(page) + (colourblind::enabled() ? "-cb" : "") +
           ".jpg";
}

bool TutorialsLayer::init() {
    if (!gx::Layer::init()) return false;
    setName("handbook");
    const gx::Size window = gx::Director::getInstance().getWinSize();
    setContentSize(window);

    picture = gx::Sprite::create(pagePicture(page));
    const Screen* screen = Screen::getCurrentScreen();
    if (screen && screen->getBackgroundScale() > 0) picture->setScale(screen->getBackgroundScale());
    picture->setPosition(window.width / 2, window.height / 2);
    addChild(picture, 0);

    gx::Menu* menu = gx::Menu::create();
    menu->setPosition(0, 0);
    menu->setContentSize(window);
    addChild(menu, 2);
    homeButton = labelledButton("Home", "handbook.home", [this](gx::Ref* s) { homeCallback(s); });
    backButton = labelledButton("Back", "handbook.back", [this](gx::Ref* s) { backCallback(s); });
    nextButton = labelledButton("Next", "handbook.next", [this](gx::Ref* s) { nextCallback(s); });
    for (gx::MenuItemImage* button : {homeButton, backButton, nextButton}) menu->addChild(button);
    // Kept off the screen's edges, where a rounded phone corner would cut them.
    LayoutUtil::layoutParentTopLeft(homeButton, 12, -12);
    LayoutUtil::layoutParentBottomLeft(backButton, 12, 12);
    LayoutUtil::layoutParentBottomRight(nextButton, -12, 12);
    backButton->setVisible(false);
    return true;
}

void TutorialsLayer::onEnter() {
    gx::Layer::onEnter();
    AdBannerHelperJNI::hideAd();
    if (blocker) return;
    // Bound to the viewer itself, so its own buttons (drawn above it) still come first while
    // everything drawn under it never sees a touch.
    blocker = gx::EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [](gx::Touch*, gx::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, this);
}

void TutorialsLayer::onExit() {
    MapControl::getInstance()->getDialogStack().remove(this);
    gx::Layer::onExit();
}

void TutorialsLayer::showPage() {
    if (picture) picture->setTexture(pagePicture(page));
    if (nextButton) nextButton->setVisible(page != kPages);
    if (backButton) backButton->setVisible(page != 1);
}

void TutorialsLayer::nextCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(kClick);
    page = std::min(page + 1, kPages);
    showPage();
}

void TutorialsLayer::backCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(kClick);
    page = page >= 2 ? page - 1 : 1;
    showPage();
}

void TutorialsLayer::homeCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(kClick);
    // The tap that lands here comes through the viewer's own menu: it stays alive to the end.
    gx::RefPtr<TutorialsLayer> keep(this);
    const bool showBanner = !GameDataSaver::getInstance()->getHasPurchased();
    removeFromParent();
    if (showBanner) AdBannerHelperJNI::showAd("bottom");
}
