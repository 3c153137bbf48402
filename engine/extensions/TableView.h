// A ScrollView of cells supplied by a data source, laid out one after another along the
// scrolling direction; only the cells in sight exist, the others wait in a reuse pool.
//
// Vertical tables fill bottom-up by default (index 0 at the bottom); top-down puts index 0 at
// the top. The container is never shorter than the view, so a short table sits at the top
// (top-down) or the bottom (bottom-up) and does not scroll. The first layout shows the top of
// the container; later reloads keep the distance from the top (vertical) or the offset
// (horizontal), moved inside the ends.
//
// Two settings beyond the plain table view, for lists in enlarged popups:
//  - hit-area scale (default 1): a touch that began on a cell is reported on release only when
//    the release point lies in the table's box (the bounding box with its origin in world space)
//    whose width and height are multiplied by this scale;
//  - the last touch point mapped to a cell, in container coordinates, split into the coordinate
//    across the scrolling direction (x of a vertical table) and the one along it.
#pragma once
#include <map>
#include <vector>

#include "base/Vector.h"
#include "extensions/ScrollView.h"
#include "extensions/TableViewCell.h"
#include "extensions/TableViewDataSource.h"
#include "extensions/TableViewDelegate.h"

namespace cocos2d {
namespace extension {

class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    static TableView* create(TableViewDataSource* dataSource, const Size& size);
    static TableView* create(TableViewDataSource* dataSource, const Size& size, Node* container);

    bool initWithViewSize(const Size& size, Node* container = nullptr) override;

    TableViewDataSource* getDataSource() const { return _dataSource; }
    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDelegate* getDelegate() const { return _tableDelegate; }
    void setDelegate(TableViewDelegate* delegate) { _tableDelegate = delegate; }
    // Relays out the shown cells when it changes.
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

    // Asks the data source again for everything.
    void reloadData();
    // A cell that went out of sight, or nullptr.
    TableViewCell* dequeueCell();
    // The shown cell of that index, or nullptr.
    TableViewCell* cellAtIndex(ssize_t idx) const;

    void setHitAreaScale(float scale) { _hitAreaScale = scale; }
    float getHitAreaScale() const { return _hitAreaScale; }
    float getLastTouchAcross() const { return _lastTouchAcross; }
    float getLastTouchAlong() const { return _lastTouchAlong; }

    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView* view) override {}

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    TableView() = default;
    ~TableView() override;

    bool vertical() const { return _direction != Direction::HORIZONTAL; }
    void updateCellPositions();
    void updateContentSize();
    // Distance along the scrolling direction from where index 0 starts.
    float alongFromContainer(const Vec2& point) const;
    ssize_t indexFromAlong(float along) const;
    Vec2 offsetFromIndex(ssize_t idx) const;
    void updateCellAtIndex(ssize_t idx);
    void recycle(TableViewCell* cell);
    void releaseTouchedCell();

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::BOTTOM_UP;
    std::vector<float> _positions; // cell i spans [_positions[i], _positions[i + 1])
    std::map<ssize_t, TableViewCell*> _cellsUsed; // one reference each
    Vector<TableViewCell*> _cellsFreed;
    TableViewCell* _touchedCell = nullptr;
    bool _laidOut = false;
    Direction _laidOutDirection = Direction::NONE;
    bool _updatingCells = false;
    float _hitAreaScale = 1.0f;
    float _lastTouchAcross = 0.0f;
    float _lastTouchAlong = 0.0f;
};

} // namespace extension
} // namespace cocos2d
