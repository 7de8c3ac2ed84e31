// The target dialog's content (targets with their values, the moves) and the drop it starts.
#include "screens/TargetDialog.h"

#include <cstdio>

#include "board/GlimPlayingScene2.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "progress/MapControl.h"
#include "shell/LayoutUtil.h"

// Shows the level's targets and moves over a board whose opening drop waits for the dialog to
// close. init() reads the board's levelConfig, so that must be filled before create() is called.
// onClose() then hands control back to the board through initDrop().
TargetDialog* TargetDialog::create(GlimPlayingScene2* board) { return gx::createNode<TargetDialog>(board); }

bool TargetDialog::init() {
    // The null test comes first, so init() fails before levelConfig is read.
    if (!m_board || !initPanel("Images/dialog/startkuang.png", 252, gx::Size(400, 252), 1, true))
        return false;
    level = MapControl::getInstance()->getCurLevel();
    gx::Label* title = screenkit::label("Target:", 44);
    m_dialogSprite->addChild(title);
    LayoutUtil::layoutParentTop(title, 0, -26);

    const auto& targets = m_board->levelConfig.targets;
    const int n = static_cast<int>(targets.size());
    for (int i = 0; i < n; ++i) {
        gx::Sprite* icon = screenkit::targetIcon(targets[static_cast<size_t>(i)]);
        m_dialogSprite->addChild(icon);
        // Icons stand 82 apart around the middle: one sits at 0, four at -123, -41, 41 and 123.
        LayoutUtil::layoutParentTop(icon, (1 - n) * 82 / 2.0f + 82 * i, -92);
        char value[16];
        std::snprintf(value, sizeof value, "%d", targets[static_cast<size_t>(i)].getTargetValue());
        gx::Label* count = screenkit::label(value, 22);
        m_dialogSprite->addChild(count);
        LayoutUtil::layoutBottom(count, icon, 0, -8);
    }
    char moves[48];
    std::snprintf(moves, sizeof moves, "You have %d moves", m_board->levelConfig.moves);
    gx::Label* movesLabel = screenkit::label(moves, 34);
    m_dialogSprite->addChild(movesLabel);
    LayoutUtil::layoutParentBottom(movesLabel, 0, 34);
    return true;
}

void TargetDialog::onClose() {
    // Cleared only while it still names this dialog, so a pointer to another one is kept, and done
    // before the drop starts.
    if (m_board->targetDialog == this) m_board->targetDialog = nullptr;
    m_board->initDrop();
}
