// The confirmation sheet's look (a white sheet along the bottom edge, as a phone's store shows
// it) and its four ways out.
#include "hosts/sandbox/SandboxStoreSheet.h"

#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/scene/Director.h"

namespace {

// Builds a modal purchase sheet from coloured layers and labels and turns whatever the player does
// with it into a single yes or no. init() lays out the sheet and sets up its listeners; both
// buttons, a tap above the sheet and Back end in choose(), which takes the sheet off the screen
// and then calls m_chosen. onExit() calls m_gone, whatever caused the exit. Each callback is
// emptied before it is called, so neither runs twice.
constexpr const char* kFont = "fonts/HAMRFAT.TTF";
constexpr float kSheetHeight = 330;
constexpr float kMargin = 28;

struct CatalogueEntry {
    const char* product;
    const char* title;
    const char* price;
};
// The store's own names and prices for the game's products.
constexpr CatalogueEntry kCatalogue[] = {
    {"coconut1", "200 Leaves", "$1.99"},   {"coconut2", "550 Leaves", "$4.99"},
    {"coconut3", "1200 Leaves", "$9.99"},  {"coconut4", "2600 Leaves", "$19.99"},
    {"coconut5", "4200 Leaves", "$29.99"}, {"fivemoves", "5 More Moves", "$0.99"},
};

const CatalogueEntry* find(const std::string& product) {
    for (const auto& e : kCatalogue) {
        if (product == e.product) return &e;
    }
    return nullptr;
}

gx::Label* text(const std::string& s, float size, gx::Color3B colour) {
    gx::Label* l = gx::Label::createWithTTF(s, kFont, size);
    l->setColor(colour);
    return l;
}

// A flat button: a coloured bar with its word centred, darker while pressed.
gx::MenuItemSprite* bar(const std::string& word, const std::string& name, float width, float height,
                        gx::Color4B colour, gx::Color3B wordColour, const gx::MenuCallback& callback) {
    auto* normal = gx::LayerColor::create(colour, width, height);
    // Each channel is multiplied as an int before the division, so 135 goes through 405 to 101
    // without wrapping at 255: Buy's (1, 135, 95) is pressed as (0, 101, 71).
    auto* pressed = gx::LayerColor::create(
        gx::Color4B(static_cast<uint8_t>(colour.r * 3 / 4), static_cast<uint8_t>(colour.g * 3 / 4),
                    static_cast<uint8_t>(colour.b * 3 / 4), colour.a),
        width, height);
    gx::MenuItemSprite* item = gx::MenuItemSprite::create(normal, pressed, callback);
    item->setName(name);
    gx::Label* label = text(word, 32, wordColour);
    item->addChild(label, 1);
    label->setPosition(width / 2, height / 2);
    return item;
}

}  // namespace

// An id that is not in the catalogue is shown as it stands, with "-" for its price, so the sheet
// works for it too.
std::string SandboxStoreSheet::title(const std::string& product) {
    const CatalogueEntry* e = find(product);
    return e ? e->title : product;
}

std::string SandboxStoreSheet::price(const std::string& product) {
    const CatalogueEntry* e = find(product);
    return e ? e->price : "-";
}

SandboxStoreSheet* SandboxStoreSheet::create(const std::string& product, std::function<void(bool)> chosen,
                                             std::function<void()> gone) {
    return gx::createNode<SandboxStoreSheet>(product, std::move(chosen), std::move(gone));
}

bool SandboxStoreSheet::init() {
    if (!gx::Layer::init()) return false;
    setName("storesheet");
    const gx::Size win = gx::Director::getInstance().getWinSize();
    addChild(gx::LayerColor::create(gx::Color4B(0, 0, 0, 140)), 0);

    auto* sheet = gx::LayerColor::create(gx::Color4B(250, 250, 250, 255), win.width, kSheetHeight);
    addChild(sheet, 1);
    m_sheet = sheet;
    const gx::Color3B grey(95, 99, 104);
    const gx::Color3B ink(32, 33, 36);

    gx::Label* store = text("Sandbox Store", 24, grey);
    store->setAnchorPoint(gx::Vec2(0, 0.5f));
    store->setPosition(kMargin, kSheetHeight - 34);
    sheet->addChild(store);
    gx::Label* name = text(title(m_product), 36, ink);
    name->setAnchorPoint(gx::Vec2(0, 0.5f));
    name->setPosition(kMargin, kSheetHeight - 92);
    sheet->addChild(name);
    gx::Label* cost = text(price(m_product), 36, ink);
    // Anchored at its right edge, so a longer price grows leftwards from the margin.
    cost->setAnchorPoint(gx::Vec2(1, 0.5f));
    cost->setPosition(win.width - kMargin, kSheetHeight - 92);
    sheet->addChild(cost);
    gx::Label* kind = text("One-time purchase", 22, grey);
    kind->setAnchorPoint(gx::Vec2(0, 0.5f));
    kind->setPosition(kMargin, kSheetHeight - 136);
    sheet->addChild(kind);

    const float width = win.width - 2 * kMargin;
    gx::Menu* menu = gx::Menu::create();
    menu->setPosition(0, 0);
    sheet->addChild(menu, 2);
    gx::MenuItemSprite* buy = bar("Buy", "storesheet.buy", width, 72, gx::Color4B(1, 135, 95, 255),
                                  gx::Color3B::white(), [this](gx::Ref*) { choose(true); });
    // Centred on 128 and 72 high, the bar spans 92 to 164; Cancel, 60 high around 50, spans 20 to
    // 80, which leaves 12 between them.
    buy->setPosition(win.width / 2, 128);
    menu->addChild(buy);
    gx::MenuItemSprite* cancel =
        bar("Cancel", "storesheet.cancel", width, 60, gx::Color4B(232, 234, 237, 255), ink,
            [this](gx::Ref*) { choose(false); });
    cancel->setPosition(win.width / 2, 50);
    menu->addChild(cancel);

    // Modal as the phone's sheet is: nothing below takes a touch; a tap above the sheet closes it.
    auto* touches = gx::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](gx::Touch*, gx::Event*) { return true; };
    touches->onTouchEnded = [this](gx::Touch* touch, gx::Event*) {
        // The box is in this layer's coordinates, hence the conversion by this node and not by
        // m_sheet. Only the place where the finger lifts counts: a touch that began on the sheet
        // and ends above it cancels too.
        if (!m_sheet->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch))) choose(false);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = gx::EventListenerKeyboard::create();
    keys->onKeyPressed = [](gx::KeyCode key, gx::Event* e) {
        if (key == gx::KeyCode::Back) e->stopPropagation();
    };
    // Back closes on release, not on press: were the sheet gone after the press, the release would
    // reach the screen below.
    keys->onKeyReleased = [this](gx::KeyCode key, gx::Event* e) {
        if (key != gx::KeyCode::Back) return;
        e->stopPropagation();
        choose(false);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void SandboxStoreSheet::choose(bool bought) {
    // An empty m_chosen means the choice is made or the owner has left; nothing below runs then,
    // the removal included.
    if (!m_chosen) return;
    auto chosen = std::move(m_chosen);
    // A moved-from std::function has no specified state, so it is emptied explicitly for the test
    // above.
    m_chosen = nullptr;
    gx::log("sandbox store: %s %s on the sheet", m_product.c_str(), bought ? "bought" : "cancelled");
    // The parent may hold the last reference, and the button or listener callback that led here is
    // still running: the extra reference outlasts the removal, and autorelease() gives it up
    // later, not under that callback.
    retain();
    removeFromParentAndCleanup(true);
    chosen(bought);
    autorelease();
}

void SandboxStoreSheet::onExit() {
    if (m_gone) {
        auto gone = std::move(m_gone);
        m_gone = nullptr;
        gone();
    }
    gx::Layer::onExit();
}

void SandboxStoreSheet::abandon() {
    m_chosen = nullptr;
    m_gone = nullptr;
}
