// A level's leaderboard: the player and the friends with a result on it, best first, as a row of
// cells that scrolls sideways, with the page dots following the scroll.
#pragma once

#include <vector>

#include "engine/ui/TableView.h"
#include "screens/BaseLayer.h"

class SlideLayer;
class User;

class LeaderboardLayer : public BaseLayer, public gx::TableViewDataSource, public gx::TableViewDelegate {
public:
    static constexpr float kWidth = 600;
    static constexpr float kHeight = 148;

    static LeaderboardLayer* create(int level);
    explicit LeaderboardLayer(int level) : m_level(level) {}
    bool init() override;

    void updateData(int level);
    // Cell `index` starts at the left edge (the table returns to its start first).
    void jumpToCell(int index);
    int getMeIndex() const { return m_meIndex; }
    // The player's entry is jumped to only when it would be out of the first view (past index 4).
    static int meIndexFor(const std::vector<User*>& users, const std::string& ownId);

    long numberOfCellsInTableView(gx::TableView* table) override;
    gx::Size cellSizeForTable(gx::TableView* table) override;
    gx::TableViewCell* tableCellAtIndex(gx::TableView* table, long idx) override;
    void tableCellTouched(gx::TableView* table, gx::TableViewCell* cell) override;
    void scrollViewDidScroll(gx::ScrollView* view) override;

    const std::vector<User*>& users() const { return m_users; }
    gx::TableView* table() const { return m_table; }
    SlideLayer* slideLayer() const { return m_slide; }

private:
    void rebuildDots();

    int m_level;
    std::vector<User*> m_users;
    int m_meIndex = 0;
    gx::TableView* m_table = nullptr;
    SlideLayer* m_slide = nullptr;
};
