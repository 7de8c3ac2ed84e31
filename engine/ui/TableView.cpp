// Table view: cell layout from the data source's sizes, the cells in sight after every scroll,
// the reuse queue, and taps on cells.
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/event/Touch.h"

namespace gx {

// Keeps live cell nodes only for the cells whose rectangles overlap the view. A reload recycles
// the shown cells, measures the data source's cells into m_origins and m_sizes, sets the content
// size and moves to the start. After that, each offset change arrives through didScroll, which
// recycles cells that left before it asks for new ones, so the source can dequeue them at once.
// The two vectors run in parallel and their length is the cell count, so hit tests and scrolling
// follow the last layout, not the source's current count. A tap is matched by index between touch
// down and touch up.
TableViewCell* TableViewCell::create() { return createNode<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* table = new TableView();
    if (!table->initWithViewSize(viewSize)) {
        table->release();
        return nullptr;
    }
    table->autorelease();
    table->m_dataSource = dataSource;
    // The source is called back here, before the caller has the table pointer, so it must already
    // be able to answer. A null source gives an empty table.
    table->reloadData();
    return table;
}

bool TableView::initWithViewSize(const Size& viewSize) {
    if (!ScrollView::initWithViewSize(viewSize, nullptr)) return false;
    setDirection(Direction::Vertical);
    return true;
}

TableView::~TableView() {
    // Only queued cells carry a reference of the table's own, taken in recycle; shown cells belong
    // to the container.
    for (TableViewCell* cell : m_cellsFree) cell->release();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (m_fillOrder == order) return;
    m_fillOrder = order;
    reloadData();
}

void TableView::setDirection(Direction direction) {
    if (direction == getDirection()) return;
    ScrollView::setDirection(direction);
    reloadData();
}

void TableView::setGridColumns(int columns) {
    // Compared after clamping, so passing 0 to a one-column table does not reload.
    if (std::max(1, columns) == m_columns) return;
    m_columns = std::max(1, columns);
    reloadData();
}

void TableView::setSpacing(const Size& spacing) {
    if (spacing == m_spacing) return;
    m_spacing = spacing;
    reloadData();
}

void TableView::layoutCells() {
    m_origins.clear();
    m_sizes.clear();
    long count = m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
    count = std::clamp(count, 0L, 100000L);  // a broken source must not allocate without bound
    Size view = getViewSize();
    Size content = view;

    if (getDirection() == Direction::Horizontal) {
        float x = 0;
        for (long i = 0; i < count; ++i) {
            Size s = m_dataSource->tableCellSizeForIndex(this, i);
            // The gap precedes each cell but the first: widths 100 and 50 with spacing 10 give x =
            // 0 and 110, content width 160.
            if (i > 0) x += m_spacing.width;
            m_origins.push_back({x, 0});
            m_sizes.push_back(s);
            x += s.width;
        }
        content = {x, view.height};
    } else if (m_columns > 1) {
        Size s = m_dataSource ? m_dataSource->cellSizeForTable(this) : Size();
        if ((s.width <= 0 || s.height <= 0) && count > 0) s = m_dataSource->tableCellSizeForIndex(this, 0);
        // Rounds up so a partly filled last row counts: 7 cells in 3 columns make 3 rows. With
        // cell height 50 and spacing 10 the height is 170, and TopDown puts row 0 at y = 120 and
        // row 2 at y = 0.
        long rows = (count + m_columns - 1) / m_columns;
        float height = rows > 0 ? rows * s.height + (rows - 1) * m_spacing.height : 0;
        for (long i = 0; i < count; ++i) {
            long r = i / m_columns, c = i % m_columns;
            float x = c * (s.width + m_spacing.width);
            float y = m_fillOrder == VerticalFillOrder::TopDown
                          ? height - (r + 1) * s.height - r * m_spacing.height
                          : r * (s.height + m_spacing.height);
            m_origins.push_back({x, y});
            m_sizes.push_back(s);
        }
        content = {m_columns * s.width + (m_columns - 1) * m_spacing.width, height};
    } else {
        // Origins are measured from the bottom, so TopDown needs the total height before it can
        // place anything. Heights 40 and 60 with spacing 10 total 110: cell 0 sits at 70, cell 1
        // at 0.
        float height = 0;
        for (long i = 0; i < count; ++i) {
            Size s = m_dataSource->tableCellSizeForIndex(this, i);
            m_sizes.push_back(s);
            height += s.height + (i > 0 ? m_spacing.height : 0);
        }
        float y = 0;  // from the bottom (BottomUp) or from the top (TopDown)
        for (long i = 0; i < count; ++i) {
            const Size& s = m_sizes[static_cast<size_t>(i)];
            if (i > 0) y += m_spacing.height;
            float bottom = m_fillOrder == VerticalFillOrder::TopDown ? height - y - s.height : y;
            m_origins.push_back({0, bottom});
            y += s.height;
        }
        content = {view.width, height};
    }
    ScrollView::setContentSize(content);
}

void TableView::reloadData() {
    // Recycling and layout call the delegate and the source; a nested reload from there would
    // clear the vectors while they are being filled.
    if (m_reloading) {
        log("table view: reloadData called while reloading; ignored");
        return;
    }
    m_reloading = true;
    while (!m_cellsUsed.empty()) recycle(m_cellsUsed.begin()->first);
    layoutCells();
    Size view = getViewSize();
    // Back to the start: the first cell at the left, or the top row at the top.
    bool horizontal = getDirection() == Direction::Horizontal;
    // View height 400 and content height 1000 give y = -600, which shows the top 400 of the
    // content.
    Vec2 start =
        horizontal ? Vec2(0, maxContainerOffset().y) : Vec2(0, view.height - getContainerSize().height);
    if (!horizontal && m_fillOrder == VerticalFillOrder::BottomUp) start.y = 0;
    // Must be cleared before the offset is set, because updateCellsInSight does nothing while the
    // flag is up.
    m_reloading = false;
    setContentOffset(start);
    updateCellsInSight();
}

TableViewCell* TableView::dequeueCell() {
    if (m_cellsFree.empty()) return nullptr;
    TableViewCell* cell = m_cellsFree.back();
    m_cellsFree.pop_back();
    // The caller must attach or retain the cell before the autorelease pool drains. It still has
    // its old children and look, so the source has to refill it.
    cell->autorelease();  // the queue's reference, handed to the caller
    return cell;
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    auto it = m_cellsUsed.find(idx);
    return it == m_cellsUsed.end() ? nullptr : it->second;
}

Vec2 TableView::cellOrigin(long idx) const {
    if (idx < 0 || idx >= getNumberOfCells()) return {};
    return m_origins[static_cast<size_t>(idx)];
}

void TableView::updateCellAtIndex(long idx) {
    if (!cellAtIndex(idx)) return;
    // The stored size and origin stay as they were; a cell whose size changes needs reloadData.
    recycle(idx);
    updateCellsInSight();
}

void TableView::recycle(long idx) {
    auto it = m_cellsUsed.find(idx);
    if (it == m_cellsUsed.end()) return;
    TableViewCell* cell = it->second;
    m_cellsUsed.erase(it);
    // The delegate sees the cell with its index and parent intact, though cellAtIndex no longer
    // finds it.
    if (m_tableDelegate) m_tableDelegate->tableCellWillRecycle(this, cell);
    // Retained before removal, since the container's reference may be the last one.
    cell->retain();
    m_cellsFree.push_back(cell);
    cell->removeFromParentAndCleanup(true);
    cell->reset();
}

void TableView::updateCellsInSight() {
    if (m_reloading) return;
    Node* container = getContainer();
    Size view = getViewSize();
    Vec2 offset = getContentOffset();
    // The offset is the container's position in the view, so the visible part in container
    // coordinates starts at its negative: offset y -600 means y from 600 upward.
    Rect sight(-offset.x, -offset.y, view.width, view.height);
    auto inSight = [&](long i) {
        const Vec2& o = m_origins[static_cast<size_t>(i)];
        const Size& s = m_sizes[static_cast<size_t>(i)];
        return o.x + s.width > sight.getMinX() && o.x < sight.getMaxX() && o.y + s.height > sight.getMinY() &&
               o.y < sight.getMaxY();
    };
    // Collected first because recycle erases from the map being walked.
    std::vector<long> gone;
    for (const auto& [idx, cell] : m_cellsUsed) {
        if (idx >= getNumberOfCells() || !inSight(idx)) gone.push_back(idx);
    }
    for (long idx : gone) recycle(idx);
    if (!m_dataSource) return;
    for (long i = 0; i < getNumberOfCells(); ++i) {
        if (m_cellsUsed.count(i) || !inSight(i)) continue;
        TableViewCell* cell = m_dataSource->tableCellAtIndex(this, i);
        // A null cell leaves a gap and is asked for again on the next pass.
        if (!cell) continue;
        if (m_origins.size() <= static_cast<size_t>(i)) break;  // the source reloaded meanwhile
        cell->setIdx(i);
        cell->setIgnoreAnchorPointForPosition(false);
        cell->setAnchorPoint({0, 0});
        cell->setPosition(m_origins[static_cast<size_t>(i)]);
        if (cell->getParent() != container) {
            if (cell->getParent()) cell->removeFromParentAndCleanup(false);
            container->addChild(cell);
        }
        m_cellsUsed[i] = cell;
    }
}

void TableView::didScroll() {
    // Cells are updated first, so a delegate told of the scroll already finds the new ones.
    updateCellsInSight();
    ScrollView::didScroll();
}

long TableView::indexAt(const Vec2& p) const {
    for (long i = 0; i < getNumberOfCells(); ++i) {
        const Vec2& o = m_origins[static_cast<size_t>(i)];
        const Size& s = m_sizes[static_cast<size_t>(i)];
        if (Rect(o, s).containsPoint(p)) return i;
    }
    return -1;
}

bool TableView::touchBegan(Touch* touch) {
    if (!ScrollView::touchBegan(touch)) return false;
    // Stored as an index, not a pointer, because the cell may be recycled during the touch.
    m_touchedIdx = indexAt(getContainer()->convertToNodeSpace(touch->getLocation()));
    return true;
}

void TableView::touchEnded(Touch* touch) {
    // Read before the base class handles the end of the touch, which may change the touch state.
    bool tap = !isTouchMoved();
    long began = m_touchedIdx;
    m_touchedIdx = -1;
    ScrollView::touchEnded(touch);
    if (!tap || began < 0 || !m_tableDelegate) return;
    // Lifting over another cell, or over a gap (-1), is not a tap.
    if (indexAt(getContainer()->convertToNodeSpace(touch->getLocation())) != began) return;
    if (TableViewCell* cell = cellAtIndex(began)) m_tableDelegate->tableCellTouched(this, cell);
}

}  // namespace gx
