// Building the store panel, its rows and buttons, and closing it.
#include "screens/StorePanel.h"

#include <cstdio>

#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "progress/MapControl.h"
#include "progress/Purchases.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/host/HostCalls.h"

// Puts a layer over the parent, fills it with the offer-wall button and five pack rows, and passes
// their taps on to the host. open() adds the layer to the parent and pushes it on the dialog
// stack; close() and onExit() undo that. m_closed is the shared state: once close() has set it,
// the button callbacks do nothing and tapPoints() is empty. The click sounds even when a null
// parent makes open() return nullptr.
StorePanel* StorePanel::open(gx::Node* parent, int z, bool dimmed) {
    AudioUtil::playSound(screenkit::kClick);
    if (!parent) return nullptr;
    StorePanel* panel = gx::createNode<StorePanel>(dimmed);
    if (!panel) return nullptr;
    panel->setName("store");
    parent->addChild(panel, z);
    MapControl::getInstance()->getDialogStack().push(panel);
    return panel;
}

bool StorePanel::init() {
    if (!gx::Layer::init()) return false;
    if (m_dimmed) {
        gx::LayerColor* dim = gx::LayerColor::create(gx::Color4B(0, 0, 0, 0));
        addChild(dim, 0);
        // The black starts fully clear and reaches alpha 125 of 255, about half, in 0.3 s.
        dim->runAction(gx::FadeTo::create(0.3f, 125));
    }
    m_panel = gx::NineSliceSprite::create("Images/dialog/jiesuankuang.png", gx::Rect(0, 0, 56, 612),
                                          gx::Rect(20, 0, 16, 612));
    m_panel->setPreferredSize(gx::Size(520, 612));
    addChild(m_panel, 12);
    LayoutUtil::layoutParentCenter(m_panel, 0, 0);
    // Starts at scale 0, so the panel is not seen at full size before popIn() takes effect.
    m_panel->setScale(0);
    m_panel->runAction(screenkit::popIn());

    gx::Label* title = screenkit::label("STORE", 44);
    m_panel->addChild(title);
    LayoutUtil::layoutParentTop(title, 0, -16);

    gx::Menu* menu = screenkit::menuOver(m_panel, 5);
    gx::MenuItemImage* free = screenkit::button("Images/dialog/buydialog/free.png", "store.free",
                                                [this](gx::Ref*) { tapjoyCallback(); });
    menu->addChild(free);
    LayoutUtil::layoutParentTop(free, 0, -78);

    // The node the next row hangs from: the free button for the first row, then the row just
    // built, with a gap of 12 between them.
    gx::Node* above = free;
    for (int i = 1; i <= 5; ++i) {
        // Rows count from 1 to match the product names, the table from 0.
        const Pack& pack = kPacks[i - 1];
        gx::NineSliceSprite* row = gx::NineSliceSprite::create(
            "Images/dialog/buydialog/store-back.png", gx::Rect(0, 0, 136, 66), gx::Rect(50, 0, 20, 66));
        row->setPreferredSize(gx::Size(428, 66));
        m_panel->addChild(row, 1);
        LayoutUtil::layoutBottom(row, above, 0, -12);
        above = row;

        gx::Sprite* leaf = gx::Sprite::create("Images/uibg/yezi.png");
        row->addChild(leaf, 1);
        LayoutUtil::layoutParentLeft(leaf, 20, 0);
        gx::Sprite* ribbon = gx::Sprite::create("Images/dialog/buydialog/adfree.png");
        row->addChild(ribbon, 2);
        LayoutUtil::layoutParentTopLeft(ribbon, -39, 24);
        gx::Label* base = screenkit::label(pack.base, 40, gx::Color3B(68, 93, 129));
        row->addChild(base, 1);
        LayoutUtil::layoutParentLeft(base, 84, 0);
        gx::Label* bonus = screenkit::label(pack.bonus, 40, gx::Color3B(245, 106, 19));
        row->addChild(bonus, 1);
        LayoutUtil::layoutParentLeft(bonus, 190, 0);

        gx::Menu* rowMenu = gx::Menu::create();
        // The menu takes the row's size, so the buy button can be laid out against the row's right
        // edge.
        rowMenu->setContentSize(row->getContentSize());
        rowMenu->setPosition(0, 0);
        row->addChild(rowMenu, 3);
        char id[16];
        std::snprintf(id, sizeof id, "store.buy%d", i);
        // The callback copies i because it runs long after the loop: the third row calls
        // buyItemCallback(3).
        gx::MenuItemImage* buy = screenkit::button("Images/dialog/buydialog/store-buy.png", id,
                                                   [this, i](gx::Ref*) { buyItemCallback(i); });
        rowMenu->addChild(buy);
        LayoutUtil::layoutParentRight(buy, -5, 0);
        gx::Label* price = screenkit::label(pack.price, 36);
        buy->addChild(price);
        LayoutUtil::layoutParentCenter(price, 0, 0);
    }

    // Under the panel's buttons, so that they see their touch first.
    screenkit::outsideTapLayer(this, m_panel, 11, [this] { close(); });
    return true;
}

void StorePanel::onExit() {
    // This also covers a panel that leaves with its parent, when close() was not called.
    screenkit::forgetDialog(this);
    gx::Layer::onExit();
}

void StorePanel::buyItemCallback(int index) {
    if (m_closed || index < 1 || index > 5) return;
    AudioUtil::playSound(screenkit::kClick);
    char product[16];
    // Index 3 gives "coconut3"; the range check above keeps the name to the five packs on show.
    std::snprintf(product, sizeof product, "coconut%d", index);
    purchases::request(product);
}

void StorePanel::tapjoyCallback() {
    if (m_closed) return;
    AudioUtil::playSound(screenkit::kClick);
    showOffersJNI();
}

void StorePanel::close() {
    if (m_closed) return;
    // Set before takeDown(), so a second close or a late tap on a button finds the panel already
    // closed.
    m_closed = true;
    screenkit::takeDown(this);
}

std::vector<std::pair<std::string, gx::Vec2>> StorePanel::tapPoints() const {
    if (m_closed) return {};
    return {{"store.close", screenkit::belowPanel(this, m_panel, 40)}};
}
