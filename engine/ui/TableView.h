// A table view: a scroll view whose content is a row, a column or a grid of cells supplied by a
// data source on demand, reused as they scroll out of sight, with a delegate told of touches.
#pragma once

#include <map>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace gx {

class TableView;

// A cell of a table view; subclass it or hang children on it. The table sets its index.
class TableViewCell : public Node {
public:
    static TableViewCell* create();
    long getIdx() const { return m_idx; }
    void setIdx(long idx) { m_idx = idx; }
    // Marks the cell unused (the table calls it when the cell goes to the reuse queue).
    virtual void reset() { m_idx = -1; }

private:
    long m_idx = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
    // Size of every cell; grids use this for all cells.
    virtual Size cellSizeForTable(TableView* table) {
        (void)table;
        return {};
    }
    // Size of one cell of a row or a column (defaults to cellSizeForTable).
    virtual Size tableCellSizeForIndex(TableView* table, long idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    // The cell to show at `idx`: take one from table->dequeueCell() when there is one, else create
    // one. Asked only for cells coming into sight.
    virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A tap (a touch that did not scroll) ended on `cell`.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
    // `cell` is leaving sight and goes to the reuse queue.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
};

// Contract:
// - Horizontal: cell 0 at the left. Vertical: cell 0 at the top (TopDown, the default) or at the
//   bottom (BottomUp). Grid (setGridColumns > 1, vertical): rows of equal cells filled from the
//   top, left to right, `spacing` apart.
// - reloadData() asks the data source again for the count and sizes, recycles every cell and
//   returns the view to its start (left or top); only cells that come into sight are asked for.
class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithViewSize(const Size& viewSize);

    void setDataSource(TableViewDataSource* source) { m_dataSource = source; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    // Also the scroll view's delegate, so it hears of scrolls.
    void setDelegate(TableViewDelegate* delegate);
    using ScrollView::setDelegate;
    TableViewDelegate* getTableDelegate() const { return m_tableDelegate; }

    // Changing the layout (direction, fill order, columns, spacing) reloads the table.
    void setDirection(Direction direction) override;
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }
    // Cells per row (1 = a plain row or column); grids scroll vertically.
    void setGridColumns(int columns);
    int getGridColumns() const { return m_columns; }
    // Gap between neighbouring cells (width between columns, height between rows).
    void setSpacing(const Size& spacing);

    void reloadData();
    // A cell from the reuse queue (autoreleased), or nullptr.
    TableViewCell* dequeueCell();
    // The cell shown at `idx`, or nullptr when it is out of sight.
    TableViewCell* cellAtIndex(long idx) const;
    // Asks the data source again for the cell at `idx` (when in sight).
    void updateCellAtIndex(long idx);
    long getNumberOfCells() const { return static_cast<long>(m_origins.size()); }
    // Where cell `idx` sits in the container (its bottom-left corner).
    Vec2 cellOrigin(long idx) const;

    // Cells currently shown, by index.
    const std::map<long, TableViewCell*>& getCellsInSight() const { return m_cellsUsed; }

protected:
    TableView() = default;
    ~TableView() override;
    void didScroll() override;
    bool touchBegan(Touch* touch) override;
    void touchEnded(Touch* touch) override;

private:
    void layoutCells();
    void updateCellsInSight();
    void recycle(long idx);
    long indexAt(const Vec2& containerPoint) const;

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    VerticalFillOrder m_fillOrder = VerticalFillOrder::TopDown;
    int m_columns = 1;
    Size m_spacing;
    std::vector<Vec2> m_origins;  // bottom-left of each cell in the container
    std::vector<Size> m_sizes;
    std::map<long, TableViewCell*> m_cellsUsed;  // children of the container
    std::vector<TableViewCell*> m_cellsFree;     // retained here
    bool m_reloading = false;
    long m_touchedIdx = -1;
};

}  // namespace gx
