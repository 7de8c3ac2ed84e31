// Filling the leaderboard row from the friends' scores, the jumps, and the dots on scrolls.
#include "screens/LeaderboardLayer.h"

#include "online/UserData.h"
#include "online/UsersManager.h"
#include "screens/LeaderboardItem.h"
#include "screens/SlideLayer.h"
#include "shell/LayoutUtil.h"

// Shows one level's ranking as a horizontal row of cells with dots above it, acting as both data
// source and delegate of its table. m_users is the shared state: the cell count, the cells, the
// dots and the bounds of a jump come from it, so updateData replaces it before rebuilding the dots
// and reloading the table. Scrolling the table then moves the dots.
LeaderboardLayer* LeaderboardLayer::create(int level) { return gx::createNode<LeaderboardLayer>(level); }

bool LeaderboardLayer::init() {
    if (!BaseLayer::init()) return false;
    setContentSize({kWidth, kHeight});
    m_users = UsersManager::getInstance()->getLeaderboard(m_level);
    m_table = gx::TableView::create(this, getContentSize());
    m_table->setDirection(gx::ScrollView::Direction::Horizontal);
    m_table->setDelegate(this);
    addChild(m_table);
    // Centred: the strip is 614 wide on a phone, and 10 to the right ran the last cell off it.
    LayoutUtil::layoutParentBottom(m_table, 0, 0);
    // Before the reload, so a scroll it reports finds the dots already there.
    rebuildDots();
    m_table->reloadData();
    return true;
}

void LeaderboardLayer::rebuildDots() {
    if (m_slide) m_slide->removeFromParent();
    // Cleared because an empty list returns below, and scrollViewDidScroll tests this pointer.
    m_slide = nullptr;
    if (m_users.empty()) return;
    m_slide = SlideLayer::createWithUsers(m_users);
    addChild(m_slide, 1);
    LayoutUtil::layoutParentTop(m_slide, -70, 0);
}

// Gives the player's index only from the sixth place on: index 5 returns 5, index 3 returns 0.
// Five cells of 120 fit in the strip, so earlier places need no jump. Not being listed also gives
// 0.
int LeaderboardLayer::meIndexFor(const std::vector<User*>& users, const std::string& ownId) {
    for (size_t i = 0; i < users.size(); ++i) {
        if (users[i] && users[i]->getFacebookId() == ownId) return i > 4 ? static_cast<int>(i) : 0;
    }
    return 0;
}

void LeaderboardLayer::updateData(int level) {
    m_level = level;
    m_users = UsersManager::getInstance()->getLeaderboard(level);
    m_meIndex = meIndexFor(m_users, UserData::getInstance()->getFacebookId());
    rebuildDots();
    m_table->reloadData();
}

void LeaderboardLayer::jumpToCell(int index) {
    m_table->reloadData();
    // Index 0 or one outside the list gets the reload alone.
    if (index <= 0 || index >= static_cast<int>(m_users.size())) return;
    // Index 5 gives -600, the width of the five cells before it.
    m_table->setContentOffset({-LeaderboardItem::kWidth * static_cast<float>(index), 0});
}

long LeaderboardLayer::numberOfCellsInTableView(gx::TableView* /*table*/) {
    return static_cast<long>(m_users.size());
}

gx::Size LeaderboardLayer::cellSizeForTable(gx::TableView* /*table*/) {
    return {LeaderboardItem::kWidth, LeaderboardItem::kHeight};
}

// Reuses a cell the table has released, or creates one. The row index doubles as the 0-based rank.
gx::TableViewCell* LeaderboardLayer::tableCellAtIndex(gx::TableView* table, long idx) {
    auto* item = dynamic_cast<LeaderboardItem*>(table->dequeueCell());
    if (!item) item = LeaderboardItem::create();
    if (idx >= 0 && idx < static_cast<long>(m_users.size()) && m_users[static_cast<size_t>(idx)])
        item->setData(*m_users[static_cast<size_t>(idx)], static_cast<int>(idx), m_level);
    return item;
}

void LeaderboardLayer::tableCellTouched(gx::TableView* /*table*/, gx::TableViewCell* /*cell*/) {}

void LeaderboardLayer::scrollViewDidScroll(gx::ScrollView* view) {
    // Before the first reload or without entries there is no width to divide by, nor dots to move.
    if (!m_slide || !view) return;
    const float width = view->getContentSize().width;
    if (!(width > 0)) return;
    // The offset goes negative as the row moves left: -600 on content 1200 wide passes -0.5.
    m_slide->moveByPercent(view->getContentOffset().x / width);
}
