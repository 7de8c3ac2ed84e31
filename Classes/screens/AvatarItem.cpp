// Building a marker stack and its fan-out.
#include "screens/AvatarItem.h"

#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "screens/MapRules.h"
#include "screens/ScreenKit.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

AvatarItem* AvatarItem::create() {
    auto* item = new AvatarItem();
    const char* picture = "Images/uibg/zuobiao.png";
    if (!item->initWithImages(gx::Sprite::create(picture), gx::Sprite::create(picture),
                              gx::Sprite::create(picture),
                              [item](gx::Ref* sender) { item->avatarCallback(sender); })) {
        // On failure the reference made by `new` is given back here, so the caller gets null and
        // has nothing to free.
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

gx::Sprite* AvatarItem::portrait(const std::string& path) {
    if (!path.empty()) {
        gx::Sprite* sprite = gx::Sprite::create(path);
        // The sprite object exists even when its picture can't be read, so the texture is what
        // tells success.
        if (sprite->getTexture()) return sprite;
        gx::log("map: portrait %s cannot be read; the default one stands in", path.c_str());
    }
    return gx::Sprite::create(kDefaultPortrait);
}

void AvatarItem::addUsers(gx::Sprite* portrait) {
    const int n = static_cast<int>(m_markers.size());
    gx::Sprite* marker = gx::Sprite::create("Images/uibg/zuobiao.png");
    // The order falls with each marker: the first gets -1, the third -3.
    addChild(marker, -(n + 1));
    if (portrait) {
        const float w = portrait->getContentSize().width;
        // Scales the portrait to 62 wide, so a 124 wide picture gets 0.5; a width of zero is
        // skipped, as it can't be divided by.
        if (w > 0) portrait->setScale(62 / w);
        marker->addChild(portrait, -1);
        LayoutUtil::layoutParentCenter(portrait, 0, 12);
    }
    LayoutUtil::layoutParentCenter(marker, 0, 10.0f * n);
    m_markers.push_back(marker);
}

void AvatarItem::avatarCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(screenkit::kClick);
    m_spread = !m_spread;
    for (size_t i = 0; i < m_markers.size(); ++i) {
        // A quick second tap stops the move under way. The targets are fixed positions, not
        // offsets, so a marker caught halfway still ends in its right place.
        m_markers[i]->stopAllActions();
        m_markers[i]->runAction(
            gx::MoveTo::create(0.1f, maprules::markerPosition(static_cast<int>(i), m_spread)));
    }
}
