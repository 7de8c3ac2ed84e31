// The table view against a counting data source: only cells in sight are asked for, cells are
// reused, rows, columns and grids are laid out as promised, and taps reach the delegate.
#include "engine/ui/TableView.h"

#include <set>

#include "UiFixture.h"

namespace gx::test {
namespace {

struct Source : TableViewDataSource, TableViewDelegate {
    long count = 20;
    Size size{120, 148};
    std::vector<long> asked;
    int created = 0;
    std::vector<long> touched;
    int scrolls = 0;

    long numberOfCellsInTableView(TableView*) override { return count; }
    Size cellSizeForTable(TableView*) override { return size; }
    TableViewCell* tableCellAtIndex(TableView* table, long idx) override {
        asked.push_back(idx);
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++created;
        }
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    std::set<long> askedSet() const { return {asked.begin(), asked.end()}; }
};

std::set<long> inSight(TableView* t) {
    std::set<long> out;
    for (const auto& [idx, cell] : t->getCellsInSight()) {
        EXPECT_EQ(cell->getIdx(), idx);
        out.insert(idx);
    }
    return out;
}

class TableViewTest : public UiTest {
protected:
    TableView* makeRow(Source& src) {
        TableView* t = TableView::create(&src, {600, 148});
        t->setDelegate(&src);
        t->setDirection(ScrollView::Direction::Horizontal);  // reloads
        src.asked.clear();
        t->reloadData();
        scene->addChild(t);
        return t;
    }
};

TEST_F(TableViewTest, AsksOnlyForCellsInSightAndReusesTheRest) {
    Source src;
    TableView* t = makeRow(src);
    EXPECT_EQ(src.askedSet(), (std::set<long>{0, 1, 2, 3, 4}));  // five cells fill 600 exactly
    EXPECT_EQ(t->getContainerSize(), Size(2400, 148));
    EXPECT_EQ(t->cellAtIndex(3)->getPosition(), Vec2(360, 0));

    src.asked.clear();
    t->setContentOffset({-60, 0});
    EXPECT_EQ(src.askedSet(), (std::set<long>{5}));
    EXPECT_EQ(inSight(t), (std::set<long>{0, 1, 2, 3, 4, 5}));

    src.asked.clear();
    t->setContentOffset({-1200, 0});
    EXPECT_EQ(src.askedSet(), (std::set<long>{10, 11, 12, 13, 14}));
    EXPECT_EQ(inSight(t), (std::set<long>{10, 11, 12, 13, 14}));
    t->setContentOffset({-1800, 0});  // the last page
    EXPECT_EQ(inSight(t), (std::set<long>{15, 16, 17, 18, 19}));
    EXPECT_LE(src.created, 6);  // never more cells than fit in sight at once
    // A jump to the last cell puts it at the left edge, past the usual end.
    t->setContentOffset({-19 * 120, 0});
    EXPECT_EQ(inSight(t), (std::set<long>{19}));
    EXPECT_GT(src.scrolls, 0);

    // Reload: back to the start, asking again for what shows there only.
    src.asked.clear();
    src.count = 3;
    t->reloadData();
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(src.askedSet(), (std::set<long>{0, 1, 2}));
    EXPECT_EQ(t->getNumberOfCells(), 3);
    EXPECT_EQ(t->cellAtIndex(5), nullptr);
}

TEST_F(TableViewTest, TapsReachTheDelegateButDragsDoNot) {
    Source src;
    TableView* t = makeRow(src);
    t->setPosition(10, 20);
    tap({10 + 250, 20 + 70});               // cell 2
    drag({10 + 130, 20 + 70}, {-5, 0}, 6);  // 30 points: a scroll
    clock.advance(2);
    EXPECT_EQ(src.touched, (std::vector<long>{2}));
    tap({10 + 300, 20 + 70});
    long expected = static_cast<long>((300 - t->getContentOffset().x) / 120);
    ASSERT_EQ(src.touched.size(), 2u);
    EXPECT_EQ(src.touched[1], expected);
    tap({10 + 300, 20 + 200});  // above the view
    EXPECT_EQ(src.touched.size(), 2u);
}

TEST_F(TableViewTest, ColumnsFillFromTheTopAndGridsByRows) {
    Source src;
    src.count = 6;
    src.size = {100, 40};
    TableView* column = TableView::create(&src, {100, 100});
    scene->addChild(column);
    EXPECT_EQ(column->getContainerSize(), Size(100, 240));
    EXPECT_EQ(column->cellOrigin(0), Vec2(0, 200));
    EXPECT_EQ(column->cellOrigin(5), Vec2(0, 0));
    EXPECT_EQ(inSight(column), (std::set<long>{0, 1, 2}));  // the top of the column shows
    column->setVerticalFillOrder(TableView::VerticalFillOrder::BottomUp);
    EXPECT_EQ(column->cellOrigin(0), Vec2(0, 0));

    Source postcards;
    postcards.count = 21;
    postcards.size = {150, 160};
    TableView* grid = TableView::create(&postcards, {518, 400});
    grid->setGridColumns(3);
    grid->setSpacing({17, 17});
    scene->addChild(grid);
    // Seven rows of three: 7 * 160 + 6 * 17 high.
    EXPECT_EQ(grid->getContainerSize(), Size(3 * 150 + 2 * 17, 1222));
    EXPECT_EQ(grid->cellOrigin(0), Vec2(0, 1222 - 160));
    EXPECT_EQ(grid->cellOrigin(4), Vec2(167, 1222 - 2 * 160 - 17));
    EXPECT_EQ(grid->cellOrigin(20), Vec2(334, 0));
    // 400 high from the top shows rows 0 to 2 (row 2 starts 354 below the top).
    EXPECT_EQ(inSight(grid), (std::set<long>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(TableViewTest, AnEmptyOrMissingSourceShowsNothing) {
    Source src;
    src.count = -4;
    TableView* t = makeRow(src);
    EXPECT_EQ(t->getNumberOfCells(), 0);
    tap({100, 70});
    EXPECT_TRUE(src.touched.empty());
    TableView* none = TableView::create(nullptr, {100, 100});
    scene->addChild(none);
    none->reloadData();
    EXPECT_EQ(none->getNumberOfCells(), 0);
}

}  // namespace
}  // namespace gx::test
