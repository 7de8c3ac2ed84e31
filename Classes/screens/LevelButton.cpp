// The level button's pictures and label.
#include "screens/LevelButton.h"

#include <string>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "screens/ScreenKit.h"
#include "shell/LayoutUtil.h"

// Makes a map button in two steps, construction and then build(), which picks the pictures and
// adds the number and stars. A button that fails to build is released at once and null is
// returned; a finished one is autoreleased, so the caller must add it to a parent or retain it.
LevelButton* LevelButton::create(int level, bool unlocked, int stars, const gx::MenuCallback& callback) {
    auto* button = new LevelButton(level, unlocked, stars);
    if (!button->build(callback)) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool LevelButton::build(const gx::MenuCallback& callback) {
    const char* picture = m_unlocked ? "Images/uibg/stage2.png" : "Images/uibg/stage1.png";
    // One picture serves all three states, so a press does not change the look. A locked button
    // gets the callback too.
    if (!initWithImages(gx::Sprite::create(picture), gx::Sprite::create(picture), gx::Sprite::create(picture),
                        callback))
        return false;
    setName("level." + std::to_string(m_level));
    // Locked buttons stop here, named but without number or stars, whatever star count was passed.
    if (!m_unlocked) return true;
    gx::Label* number = screenkit::label(std::to_string(m_level), 36);
    addChild(number, 2);
    if (m_stars > 0) {
        gx::Sprite* stars = gx::Sprite::create("Images/uibg/star_" + std::to_string(m_stars) + ".png");
        addChild(stars, 1);
        LayoutUtil::layoutParentTop(stars, 0, 0);
        // The number sits 5 lower to make room for the stars along the top.
        LayoutUtil::layoutParentCenter(number, 0, -5);
    } else {
        LayoutUtil::layoutParentCenter(number, 0, 0);
    }
    return true;
}
