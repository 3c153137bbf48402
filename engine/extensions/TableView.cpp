/*
 * Shows a long list with few cell nodes. reloadData asks the data source for sizes, turns them
 * into running start positions, sizes the container and calls scrollViewDidScroll, which loads the
 * cells in sight; until then nothing is laid out. The table is its own ScrollView delegate, so
 * later scrolling refreshes the cells by the same path and is then passed on to the table's
 * delegate. Cells out of sight pass from _cellsUsed to the _cellsFreed pool, from which
 * dequeueCell hands them back to the data source.
 */
#include "extensions/TableView.h"

#include <algorithm>
#include <new>

#include "base/Touch.h"

namespace cocos2d {
namespace extension {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size)
{
    return create(dataSource, size, nullptr);
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& size, Node* container)
{
    auto* table = new (std::nothrow) TableView();
    if (table && table->initWithViewSize(size, container)) {
        table->setDataSource(dataSource);
        table->autorelease();
        return table;
    }
    delete table;
    return nullptr;
}

TableView::~TableView()
{
    for (auto& entry : _cellsUsed) entry.second->release();
}

bool TableView::initWithViewSize(const Size& size, Node* container)
{
    if (!ScrollView::initWithViewSize(size, container)) return false;
    ScrollView::setDelegate(this);
    setDirection(Direction::VERTICAL);
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order)
{
    if (order == _fillOrder) return;
    _fillOrder = order;
    if (!_cellsUsed.empty()) reloadData();
}

// ---- layout ----

void TableView::updateCellPositions()
{
    const ssize_t count = _dataSource ? std::max<ssize_t>(0, _dataSource->numberOfCellsInTableView(this)) : 0;
    // One entry more than cells: sizes 40, 60, 50 give 0, 40, 100, 150, the last being the total.
    // Without a data source only the 0 remains.
    _positions.assign(size_t(count) + 1, 0.0f);
    for (ssize_t i = 0; i < count; ++i) {
        const Size s = _dataSource->tableCellSizeForIndex(this, i);
        _positions[i + 1] = _positions[i] + std::max(0.0f, vertical() ? s.height : s.width);
    }
}

void TableView::updateContentSize()
{
    const float total = _positions.back();
    // Read before the resize, because minContainerOffset depends on the container's size.
    const Vec2 oldMin = minContainerOffset();
    const Vec2 old = getContentOffset();
    if (vertical()) {
        setContentSize(Size(_viewSize.width, std::max(total, _viewSize.height)));
    } else {
        setContentSize(Size(std::max(total, _viewSize.width), _viewSize.height));
    }
    Vec2 offset;
    if (!_laidOut || _laidOutDirection != _direction) {
        offset = vertical() ? Vec2(0, minContainerOffset().y) : Vec2::ZERO;
        _laidOut = true;
        _laidOutDirection = _direction;
    } else if (vertical()) {
        // View 300, content growing from 500 to 800: the minimum goes from -200 to -500, so offset
        // -150 becomes -450, still 50 from the top.
        offset = Vec2(old.x, old.y + (minContainerOffset().y - oldMin.y));
    } else {
        offset = old;
    }
    // Set directly, so the delegate is not told here; reloadData calls scrollViewDidScroll
    // afterwards.
    _container->setPosition(clampOffset(offset));
}

float TableView::alongFromContainer(const Vec2& point) const
{
    if (!vertical()) return point.x;
    if (_fillOrder == VerticalFillOrder::BOTTOM_UP) return point.y;
    return _container->getContentSize().height - point.y;
}

ssize_t TableView::indexFromAlong(float along) const
{
    const ssize_t count = ssize_t(_positions.size()) - 1;
    if (count <= 0 || along < 0.0f || along >= _positions.back()) return TableViewCell::INVALID_INDEX;
    // The last start at or before `along`.
    auto it = std::upper_bound(_positions.begin(), _positions.end(), along);
    // With starts 0, 40, 100, 150, along 40 finds 100 at entry 2 and gives cell 1. Where an empty
    // cell shares its start with the next one, the later cell wins.
    return std::min<ssize_t>(ssize_t(it - _positions.begin()) - 1, count - 1);
}

Vec2 TableView::offsetFromIndex(ssize_t idx) const
{
    if (!vertical()) return Vec2(_positions[idx], 0);
    if (_fillOrder == VerticalFillOrder::BOTTOM_UP) return Vec2(0, _positions[idx]);
    // A cell is placed by its bottom-left corner, so top-down counts to its end: height 500 and a
    // first cell of 40 give y 460.
    return Vec2(0, _container->getContentSize().height - _positions[idx + 1]);
}

void TableView::reloadData()
{
    releaseTouchedCell();
    std::map<ssize_t, TableViewCell*> shown;
    // The old cells reach the pool before new ones are asked for, so the data source can reuse
    // them.
    shown.swap(_cellsUsed);
    for (auto& entry : shown) {
        recycle(entry.second);
        entry.second->release();
    }
    updateCellPositions();
    updateContentSize();
    scrollViewDidScroll(this);
}

void TableView::recycle(TableViewCell* cell)
{
    if (cell == _touchedCell) releaseTouchedCell();
    // Told before reset, while the cell still has its index.
    if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell);
    _cellsFreed.pushBack(cell);
    cell->reset();
    if (cell->getParent() == _container) _container->removeChild(cell, true);
}

TableViewCell* TableView::dequeueCell()
{
    if (_cellsFreed.empty()) return nullptr;
    TableViewCell* cell = _cellsFreed.front();
    // The pool's reference may be the last one; autorelease keeps the cell alive until the caller
    // takes it.
    cell->retain();
    cell->autorelease();
    _cellsFreed.erase(_cellsFreed.begin());
    return cell;
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const
{
    auto it = _cellsUsed.find(idx);
    return it == _cellsUsed.end() ? nullptr : it->second;
}

void TableView::updateCellAtIndex(ssize_t idx)
{
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (!cell) return;
    // Retained before the old cell is released, since the data source may return the very cell
    // already shown.
    cell->retain();
    if (TableViewCell* old = cellAtIndex(idx)) {
        if (old != cell) recycle(old);
        old->release();
    }
    _cellsUsed[idx] = cell;
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != _container) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        _container->addChild(cell);
    }
}

void TableView::scrollViewDidScroll(ScrollView*)
{
    const ssize_t count = ssize_t(_positions.size()) - 1;
    // The flag stops a callback that moves the content from starting a nested update while cells
    // are being swapped.
    if (_dataSource && !_updatingCells && count > 0) {
        _updatingCells = true;
        // The part of the container in sight, along the scrolling direction.
        const Vec2 offset = getContentOffset();
        float lo = vertical() ? -offset.y : -offset.x;
        float hi = lo + (vertical() ? _viewSize.height : _viewSize.width);
        if (vertical() && _fillOrder == VerticalFillOrder::TOP_DOWN) {
            const float height = _container->getContentSize().height;
            // Top-down counts from the top: offset -120 in a view of 300 shows 120 to 420 from the
            // bottom, which at height 500 becomes 80 to 380.
            std::swap(lo, hi);
            lo = height - lo;
            hi = height - hi;
        }
        // With cells of 100 each, 80 to 380 loads cells 0 to 3. A cell that ends exactly at lo or
        // starts exactly at hi is left out.
        ssize_t first = ssize_t(std::upper_bound(_positions.begin(), _positions.end(), lo) - _positions.begin()) - 1;
        ssize_t last = ssize_t(std::lower_bound(_positions.begin(), _positions.end(), hi) - _positions.begin()) - 1;
        first = std::max<ssize_t>(first, 0);
        last = std::min<ssize_t>(last, count - 1);

        std::vector<TableViewCell*> gone;
        for (auto& entry : _cellsUsed)
            if (entry.first < first || entry.first > last) gone.push_back(entry.second);
        for (TableViewCell* cell : gone) {
            // Erased first: recycle resets the index that is the map key.
            _cellsUsed.erase(cell->getIdx());
            recycle(cell);
            cell->release();
        }
        for (ssize_t i = first; i <= last; ++i)
            if (!cellAtIndex(i)) updateCellAtIndex(i);
        _updatingCells = false;
    }
    if (_tableDelegate) _tableDelegate->scrollViewDidScroll(this);
}

// ---- touches ----

void TableView::releaseTouchedCell()
{
    TableViewCell* cell = _touchedCell;
    _touchedCell = nullptr;
    if (cell && _tableDelegate) _tableDelegate->tableCellUnhighlight(this, cell);
}

bool TableView::onTouchBegan(Touch* touch, Event* event)
{
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    const Vec2 point = _container->convertTouchToNodeSpace(touch);
    _lastTouchAcross = vertical() ? point.x : point.y;
    _lastTouchAlong = vertical() ? point.y : point.x;
    _touchedCell = cellAtIndex(indexFromAlong(alongFromContainer(point)));
    if (_touchedCell && _tableDelegate) _tableDelegate->tableCellHighlight(this, _touchedCell);
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event)
{
    ScrollView::onTouchMoved(touch, event);
    // A drag is not a touch on the cell.
    if (_touchedCell && isTouchMoved()) releaseTouchedCell();
}

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    // Must run before the base method, which clears _touch. A drag has already dropped
    // _touchedCell, so it reports no cell.
    if (touch == _touch && _touchedCell) {
        TableViewCell* cell = _touchedCell;
        cell->retain();
        releaseTouchedCell();
        Rect box = getBoundingBox();
        if (_parent) box.origin = _parent->convertToWorldSpace(box.origin);
        // The box grows from its bottom-left corner: 200 x 300 at scale 1.5 reaches 300 to the
        // right and 450 up.
        box.size = box.size * _hitAreaScale;
        if (box.containsPoint(touch->getLocation()) && _tableDelegate) _tableDelegate->tableCellTouched(this, cell);
        cell->release();
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event)
{
    if (touch == _touch) releaseTouchedCell();
    ScrollView::onTouchCancelled(touch, event);
}

} // namespace extension
} // namespace cocos2d
