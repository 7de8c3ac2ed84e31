// The start dialog: its panel, and the start button. A start with no life left (reached through
// the win dialog's "next") opens the refill offer instead, as a tap on the map does.
#include "screens/StartDialog.h"

#include <cstdio>

#include "board/LevelConfig.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "screens/FacebookLayer.h"
#include "screens/GlimMapScene.h"
#include "screens/GlimMapTopLayer.h"
#include "screens/ScreenFlow.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/host/HostCalls.h"

// Builds the panel for the map's current level and turns a tap on its button into a request for
// the play screen. init() reads the level from MapControl, so it must be set there before create()
// is called. The panel's appear() waits for the enter transition to finish, and the banner hidden
// in init() comes back in onExit(). startCallback() runs its checks in order and sets m_started
// once they have passed.
StartDialog* StartDialog::create() { return gx::createNode<StartDialog>(); }

bool StartDialog::init() {
    if (!initPanel("Images/dialog/startkuang2.png", 492, gx::Size(520, 492), 2, false)) return false;
    level = MapControl::getInstance()->getCurLevel();
    AdBannerHelperJNI::hideAd();

    char title[32];
    std::snprintf(title, sizeof title, "LEVEL %d", level);
    gx::Label* titleLabel = screenkit::label(title, 44);
    m_dialogSprite->addChild(titleLabel);
    LayoutUtil::layoutParentTop(titleLabel, 0, -22);

    // Stars are looked up from index 0 while levels count from 1, so level 1 reads index 0.
    const int stars = MapControl::getInstance()->getStarsAtIndex(level - 1);
    for (int i = 0; i < 3; ++i) {
        gx::Sprite* star =
            gx::Sprite::create(i < stars ? "Images/dialog/bigstar.png" : "Images/dialog/bigstar2.png");
        m_dialogSprite->addChild(star, 1, i + 1);
        if (i == 0) {
            star->setRotation(-12);
            LayoutUtil::layoutParentTopLeft(star, 76, -116);
        } else if (i == 1) {
            LayoutUtil::layoutParentTop(star, 0, -85);
        } else {
            star->setRotation(12);
            LayoutUtil::layoutParentTopRight(star, -76, -116);
        }
    }

    LevelConfig config;
    config.init(level);
    gx::Label* target = screenkit::label("Target:", 44);
    m_dialogSprite->addChild(target);
    LayoutUtil::layoutParentTop(target, 0, -232);
    const int n = static_cast<int>(config.targets.size());
    for (int i = 0; i < n; ++i) {
        gx::Sprite* icon = screenkit::targetIcon(config.targets[static_cast<size_t>(i)]);
        m_dialogSprite->addChild(icon);
        // Icons stand 82 apart and centred under the label: three sit at -82, 0 and 82, two at -41
        // and 41.
        LayoutUtil::layoutBottom(icon, target, (1 - n) * 82 / 2.0f + 82 * i, -22);
    }

    gx::MenuItemImage* start = screenkit::button("Images/dialog/btn-start.png", "start.start",
                                                 [this](gx::Ref* sender) { startCallback(sender); });
    m_menu->addChild(start);
    LayoutUtil::layoutParentBottom(start, 0, 32);

    facebookLayer = FacebookLayer::create(level);
    addChild(facebookLayer, 1, 110);
    LayoutUtil::layoutParentBottom(facebookLayer, 0, 0);
    return true;
}

void StartDialog::onEnterTransitionDidFinish() {
    PanelDialog::onEnterTransitionDidFinish();
    appear();
}

void StartDialog::onExit() {
    // A player who has purchased gets no banner back.
    if (!GameDataSaver::getInstance()->getHasPurchased()) AdBannerHelperJNI::showAd("bottom");
    PanelDialog::onExit();
}

void StartDialog::startCallback(gx::Ref* /*sender*/) {
    if (m_started || isClosing()) return;
    AudioUtil::playSound(screenkit::kClick);
    if (GameDataSaver::getInstance()->getCurLives() < 1) {
        // Lives are tested like a tap on the map: none left opens the refill offer.
        // With a refill bought the level starts, if this dialog is still up.
        if (auto* map = dynamic_cast<GlimMapScene*>(getParent())) {
            gx::RefPtr<StartDialog> self(this);
            map->getTopLayer()->openRefill([self] {
                if (self->getParent() && !self->isClosing()) self->startCallback(nullptr);
            });
        }
        return;
    }
    // A level the install has no stage file for would open an empty board and spend a life on it.
    if (!gx::FileUtils::getInstance().isFileExist(LevelConfig::stageFileName(level))) {
        gx::log("start dialog: level %d has no stage file (%s); it cannot be played yet", level,
                LevelConfig::stageFileName(level).c_str());
        return;
    }
    m_started = true;
    MapControl::getInstance()->getDialogStack().remove(this);
    ScreenFlow::request(ScreenChange::StartLevel, level);
}
