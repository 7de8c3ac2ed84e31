// Filling the map: backgrounds, decorations and snow, then the level buttons by the open-level
// rules and the marker stacks; and what the map does when a level is tapped.
#include "screens/GlimMapLayer.h"

#include <algorithm>
#include <string>

#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/NotificationCenter.h"
#include "engine/fx/Armature.h"
#include "engine/fx/ArmatureAnimation.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "screens/AvatarItem.h"
#include "screens/GlimMapScene.h"
#include "screens/GlimMapTopLayer.h"
#include "screens/GlimMenuLayer.h"
#include "screens/LevelButton.h"
#include "screens/ScreenKit.h"
#include "screens/ScrollViewMenu.h"
#include "screens/StartDialog.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

namespace {

constexpr int kLockedShakeTag = 61;

// Fills the scrolling map once, on first entry, and keeps it current through four notifications.
// Level buttons come from the progress in MapControl by way of maprules; portrait markers come
// from the current stage and two replaceable static sources, of which this function holds the
// friends' one. Buttons and markers share one menu and are tracked in m_buttons and m_avatars, so
// that an update can remove and rebuild one group without touching the other. A tap on an open
// level records it in MapControl, then goes through the owning GlimMapScene to the start dialog or
// the refill offer.
GlimMapLayer::FriendSource& friendSource() {
    static GlimMapLayer::FriendSource source;
    return source;
}

float& restSeconds() {
    static float seconds = 30;
    return seconds;
}

// A function-local static is built on first use, so the setter works before a map exists and does
// not depend on the order in which globals are initialised.
GlimMapLayer::PlayerPictureSource& playerPictureSource() {
    static GlimMapLayer::PlayerPictureSource source;
    return source;
}

// One row per placed armature. The tag ties a row to its entry in kFlights; a row whose tag has no
// entry there stays where it is laid out.
struct Decoration {
    const char* name;
    bool loop;
    float speed;
    int z;
    int tag;
    bool bottomLeft;  // layoutParentBottomLeft, else layoutParentBottom
    float dx, dy;
};

// Export/9 appears three times with tags 53, 54 and 55, so each copy can fly its own path. The row
// tagged 53 is placed at (0, 7044) from the bottom left, at z 2 and normal speed, and takes the
// first flight below.
constexpr Decoration kDecorations[] = {
    {"Export/1", true, 1, 2, -1, false, 86, 394},    {"Export/2", false, 0.6f, 4, -1, false, 70, 1080},
    {"Export/3", false, 1, 2, -1, true, 150, 2948},  {"Export/4", false, 1, 2, -1, false, 120, 3472},
    {"Export/6", false, 1, 2, 51, true, -290, 4956}, {"Export/9", false, 1, 2, 53, true, 0, 7044},
    {"Export/9", false, 1, 2, 54, true, 400, 7768},  {"Export/9", false, 1, 2, 55, true, 0, 8392},
    {"Export/10", false, 1, 2, -1, false, 0, 9496},  {"Export/11", false, 1, 2, -1, true, 16, 10720},
};

// The birds' flights: one way's duration and its path, run forwards then backwards for ever.
struct Flight {
    int tag;
    float seconds;
    // Used by a BezierBy, so the points are relative to where the decoration was laid out, not map
    // positions.
    gx::BezierConfig path;
};
// The seconds cover one direction: tag 53 takes 4 out and 4 back, a round of 8.
const Flight kFlights[] = {
    {53, 4, {{500, 240}, {50, 200}, {280, 80}}},
    {54, 6, {{-300, 100}, {-50, -200}, {-300, -10}}},
    {55, 4, {{500, 100}, {50, 200}, {100, -20}}},
};

}  // namespace

void GlimMapLayer::setRestAfter(float seconds) { restSeconds() = seconds; }
float GlimMapLayer::restAfter() { return restSeconds(); }

// A new source is read the next time buildMarkers runs; markers already on the map stay as they
// are until then. The same holds for the picture source.
void GlimMapLayer::setFriendSource(FriendSource source) { friendSource() = std::move(source); }
void GlimMapLayer::setPlayerPictureSource(PlayerPictureSource source) {
    playerPictureSource() = std::move(source);
}

GlimMapLayer* GlimMapLayer::create(float width) { return gx::createNode<GlimMapLayer>(width); }

bool GlimMapLayer::init() {
    if (!gx::Layer::init()) return false;
    setContentSize(gx::Size(m_width, maprules::kMapHeight));
    setAnchorPoint({0, 0});
    return true;
}

void GlimMapLayer::onEnter() {
    gx::Layer::onEnter();
    if (!m_filled) {
        m_filled = true;
        fill();
    }
    auto& centre = gx::NotificationCenter::getInstance();
    centre.addObserver(
        this, [this](void* s) { updateLevelButton(s); }, "OnFacebookScoreDownload");
    centre.addObserver(
        this, [this](void* s) { updateFriendPortraits(s); }, "onPicsDownloaded");
    centre.addObserver(
        this, [this](void* s) { updateUserData(s); }, "onUserDataDownload");
    centre.addObserver(
        this, [this](void* s) { onFacebookLogin(s); }, "onFacebookLogin");
    if (!m_touchWatch) {
        // Ahead of every other listener and claiming nothing: any touch on the screen, a dialog's
        // included, wakes the map.
        m_touchWatch = gx::EventListenerTouchOneByOne::create();
        m_touchWatch->onTouchBegan = [this](gx::Touch*, gx::Event*) {
            touched();
            return false;
        };
        getEventDispatcher()->addEventListenerWithFixedPriority(m_touchWatch, kTouchWatchPriority);
    }
}

void GlimMapLayer::onExit() {
    gx::NotificationCenter::getInstance().removeAllObservers(this);
    if (m_touchWatch) {
        getEventDispatcher()->removeEventListener(m_touchWatch);
        m_touchWatch = nullptr;
    }
    gx::Layer::onExit();
}

void GlimMapLayer::fill() {
    updatePieces();
    // The pieces follow the view: a frame's check is a few comparisons, and a map scrolled from end
    // to end keeps only the rows around the window in memory.
    schedule(
        [this](float dt) {
            updatePieces();
            restIfUntouched(dt);
        },
        "mapPieces");
    addDecorations();
    for (float y : {10240.0f, 11240.0f}) {
        gx::ParticleSnow* snow = gx::ParticleSnow::create();
        snow->setScale(3.0f);
        snow->setSpeed(10);
        snow->setTexture("Effects/halo.png");
        snow->setPositionType(gx::ParticleSystem::PositionType::Relative);
        addChild(snow, 10);
        LayoutUtil::layoutParentBottom(snow, 0, y);
        m_moving.push_back(snow);
    }
    m_menu = ScrollViewMenu::create();
    m_menu->setContentSize(getContentSize());
    addChild(m_menu, 3, 10);
    LayoutUtil::layoutParentCenter(m_menu, 0, 0);
    buildLevelButtons();
    buildMarkers();
}

std::pair<float, float> GlimMapLayer::visibleRange() const {
    const float window = gx::Director::getInstance().getWinSize().height;
    // The layer scrolls inside its view: the window's bottom and top edges in the layer's units.
    if (getParent()) {
        const float bottom = convertToNodeSpace(gx::Vec2(0, 0)).y;
        const float top = convertToNodeSpace(gx::Vec2(0, window)).y;
        return {std::min(bottom, top), std::max(bottom, top)};
    }
    return {0, window};
}

void GlimMapLayer::updatePieces() {
    const auto [bottom, top] = visibleRange();
    for (int row = 0; row < kPieceRows; ++row) {
        const float rowBottom = kPieceHeight * static_cast<float>(row);
        // A row is kept while it is within half a piece of the window: a fling moves far less than
        // that in a frame, so the next row is always in memory before it shows.
        const bool wanted =
            rowBottom + kPieceHeight >= bottom - kPieceMargin && rowBottom <= top + kPieceMargin;
        Piece& piece = m_pieces[static_cast<size_t>(row)];
        if (wanted && !piece.loaded) loadPieceRow(row);
        else if (!wanted && piece.loaded) dropPieceRow(row);
    }
}

std::string GlimMapLayer::piecePath(int number) {
    return "Images/uibg/bg_" + std::to_string(number) + ".jpg";
}

void GlimMapLayer::loadPieceRow(int row) {
    Piece& piece = m_pieces[static_cast<size_t>(row)];
    piece.loaded = true;
    // A background that cannot be read is left out (logged); its neighbour keeps its own place.
    const float y = kPieceHeight * static_cast<float>(row);
    gx::Sprite* left = screenkit::picture(piecePath(2 * row + 1));
    if (left) {
        addChild(left, 0);
        LayoutUtil::layoutParentBottom(left, -128, y);
    }
    gx::Sprite* right = screenkit::picture(piecePath(2 * row + 2));
    if (right) {
        addChild(right, 0);
        if (left) LayoutUtil::layoutRight(right, left, 0, 0);
        else LayoutUtil::layoutParentBottom(right, -128 + right->getContentSize().width, y);
    }
    piece.left = left;
    piece.right = right;
}

void GlimMapLayer::dropPieceRow(int row) {
    Piece& piece = m_pieces[static_cast<size_t>(row)];
    gx::TextureCache* cache = gx::Director::getInstance().getTextureCache();
    for (gx::Sprite* sprite : {piece.left, piece.right}) {
        if (sprite) sprite->removeFromParentAndCleanup(true);
    }
    // The cache's reference is the last one once the sprites are gone: the picture's memory goes.
    if (cache) {
        cache->removeTextureForKey(piecePath(2 * row + 1));
        cache->removeTextureForKey(piecePath(2 * row + 2));
    }
    piece = Piece{};
}

void GlimMapLayer::restIfUntouched(float dt) {
    if (m_resting) return;
    m_untouched += dt;
    if (m_untouched < restSeconds()) return;
    // A map left alone stops drawing new frames: the fish, the birds and the snow hold still
    // until the next touch.
    m_resting = true;
    for (gx::Node* node : m_moving) {
        node->pause();
        if (auto* armature = dynamic_cast<gx::Armature*>(node)) armature->getAnimation()->pause();
    }
}

void GlimMapLayer::touched() {
    m_untouched = 0;
    if (!m_resting) return;
    m_resting = false;
    for (gx::Node* node : m_moving) {
        node->resume();
        if (auto* armature = dynamic_cast<gx::Armature*>(node)) armature->getAnimation()->resume();
    }
}

void GlimMapLayer::addDecorations() {
    for (const Decoration& d : kDecorations) {
        gx::Armature* armature = screenkit::armature(d.name);
        if (!armature) continue;
        // Looping as exported for the first; the others as their export says, without blending.
        armature->getAnimation()->play("play", d.loop ? -1 : 0, d.loop ? 1 : -1);
        armature->getAnimation()->setSpeedScale(d.speed);
        addChild(armature, d.z, d.tag);
        m_moving.push_back(armature);
        if (d.bottomLeft) LayoutUtil::layoutParentBottomLeft(armature, d.dx, d.dy);
        else LayoutUtil::layoutParentBottom(armature, d.dx, d.dy);
        for (const Flight& f : kFlights) {
            if (f.tag != d.tag) continue;
            gx::BezierBy* out = gx::BezierBy::create(f.seconds, f.path);
            armature->runAction(gx::RepeatForever::create(gx::Sequence::create(out, out->reverse())));
        }
    }
}

// Turns a level's map point into the offsets layoutParentBottom takes. Point (384, 100) becomes
// (77, 56). Buttons and markers both use this, which keeps a marker lined up with its level.
gx::Vec2 GlimMapLayer::buttonOffset(int level) const {
    const gx::Vec2 p = maprules::levelPoint(level);
    return {p.x - 384 + 77, p.y - 44};
}

void GlimMapLayer::buildLevelButtons() {
    auto* map = MapControl::getInstance();
    const maprules::LevelButtons rules =
        maprules::levelButtons(map->getComplete(), map->getStar(), map->getCurStageID());
    // The rules may settle on a different current stage than the one passed in; it is written back
    // so that later readers, buildMarkers among them, agree with the buttons shown.
    map->setCurStageID(rules.curStageID);
    for (size_t i = 0; i < rules.buttons.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        const maprules::LevelButtonState& state = rules.buttons[i];
        LevelButton* button =
            LevelButton::create(level, state.open, state.stars, [this, open = state.open](gx::Ref* s) {
                // The open state is copied into the callback when the button is built. A level
                // that opens later gets the right handler because updateLevelButton builds new
                // buttons.
                if (open) menuLevelCallback(s);
                else menuLevelCallback2(s);
            });
        if (!button) continue;
        m_buttons.push_back(button);
        m_menu->addChild(button, static_cast<int>(i));
        button->setAnchorPoint({0.5f, 0.5f});
        const gx::Vec2 at = buttonOffset(level);
        LayoutUtil::layoutParentBottom(button, at.x, at.y);
    }
}

// markerStacks groups the player and friends by level, so people on the same level share one
// AvatarItem. With no friend source set the list is empty, and with no picture source the player's
// picture is the empty string.
void GlimMapLayer::buildMarkers() {
    std::vector<maprules::Friend> friends;
    if (friendSource()) friends = friendSource()();
    const std::string picture = playerPictureSource() ? playerPictureSource()() : std::string();
    const int player = MapControl::getInstance()->getCurStageID();
    m_playerLevel = maprules::clampLevel(player);
    const maprules::MarkerStacks stacks = maprules::markerStacks(player, picture, friends);
    for (const auto& [level, pictures] : stacks) {
        AvatarItem* item = AvatarItem::create();
        if (!item) continue;
        item->setName("marker." + std::to_string(level));
        for (const std::string& picture : pictures) item->addUsers(AvatarItem::portrait(picture));
        m_menu->addChild(item, 55);
        const gx::Vec2 at = buttonOffset(level);
        // Raises the marker by its own height less 20: an item 120 high sits 100 above the
        // button's offset.
        LayoutUtil::layoutParentBottom(item, at.x, at.y + item->getContentSize().height - 20);
        m_avatars[level] = item;
    }
}

void GlimMapLayer::menuLevelCallback(gx::Ref* sender) {
    auto* button = dynamic_cast<LevelButton*>(sender);
    if (!button) return;
    AudioUtil::playSound(screenkit::kClick);
    const int level = button->getLevel();
    MapControl::getInstance()->setCurLevel(level);
    const int lives = GameDataSaver::getInstance()->getCurLives();
    auto* scene = dynamic_cast<GlimMapScene*>(getParent() ? getParent()->getParent() : nullptr);
    if (!scene) return;
    if (lives == 0 && level <= maprules::kLevels) {
        // With a refill bought the level opens as if it had been picked with a life.
        scene->getTopLayer()->openRefill([scene] { scene->openStartDialog(); });
    } else if (lives >= 1 && level <= maprules::kLevels) {
        scene->openStartDialog();
    }
}

void GlimMapLayer::menuLevelCallback2(gx::Ref* sender) {
    // A locked level answers the tap: the click and a short shake, so the tap is not lost.
    AudioUtil::playSound(screenkit::kClick);
    auto* button = dynamic_cast<gx::Node*>(sender);
    if (!button || button->getActionByTag(kLockedShakeTag)) return;
    gx::Action* shake = gx::Sequence::create(gx::RotateTo::create(0.05f, -10), gx::RotateTo::create(0.1f, 10),
                                             gx::RotateTo::create(0.1f, -6), gx::RotateTo::create(0.05f, 0));
    shake->setTag(kLockedShakeTag);
    button->runAction(shake);
}

void GlimMapLayer::updateLevelButton(void* /*sender*/) {
    if (!m_menu) return;
    for (LevelButton* button : m_buttons) button->removeFromParentAndCleanup(true);
    m_buttons.clear();
    buildLevelButtons();
    auto* scene = dynamic_cast<GlimMapScene*>(getParent() ? getParent()->getParent() : nullptr);
    if (!scene) return;
    scene->getTopLayer()->updateMapTopLayer();
    // A merged copy may bring achievements reached or collected elsewhere: the list and its badge.
    if (GlimMenuLayer* postcards = scene->getMenuLayer()) postcards->reload();
}

void GlimMapLayer::updateFriendPortraits(void* /*sender*/) {
    if (!m_menu) return;
    // As with the buttons, the pointers are dropped once the items leave the menu; buildMarkers
    // then asks both sources again.
    for (auto& [level, item] : m_avatars) item->removeFromParentAndCleanup(true);
    m_avatars.clear();
    buildMarkers();
}

void GlimMapLayer::updateUserData(void* /*sender*/) {
    auto* scene = dynamic_cast<GlimMapScene*>(getParent() ? getParent()->getParent() : nullptr);
    if (!scene) return;
    scene->getTopLayer()->updateMapTopLayer();
    // A merged copy may bring achievements reached or collected elsewhere: the list and its badge.
    if (GlimMenuLayer* postcards = scene->getMenuLayer()) postcards->reload();
}

void GlimMapLayer::onFacebookLogin(void* /*sender*/) {
    MapControl::getInstance()->getDialogStack().closeAll();
}
