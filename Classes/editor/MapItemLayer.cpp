/*
 * Shows a list of pictures as a horizontal strip and turns a touch on one into a choice for the
 * canvas. addItem fills _items and reloads the table, which asks this class for its count, sizes
 * and cells. A touch goes through tableCellTouched and chooseItem to the canvas's setupMap, then
 * markChosen recolours the words. The items hold the pictures and the cells only borrow them, so
 * scrolling does not destroy one.
 */
#include "editor/MapItemLayer.h"

#include "common/ScreenId.h"
#include "editor/CreateMapCtrlLayer.h"
#include "editor/CreateMapLayer.h"
#include "shell/ScreenLookup.h"

USING_NS_CC;
using namespace cocos2d::extension;

MapItemLayer* MapItemLayer::create(int paletteKind)
{
    auto* layer = new (std::nothrow) MapItemLayer(paletteKind);
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

MapItemLayer::~MapItemLayer()
{
    // The table view is a child, released later by the base destructor, so it is detached first
    // and cannot call back into a destroyed palette.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
    clearItems();
}

bool MapItemLayer::init()
{
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    const Size size(win.width - kSideMargin, kCellHeight);
    setContentSize(size);
    _tableView = TableView::create(this, size);
    if (!_tableView) return false;
    _tableView->setDirection(ScrollView::Direction::HORIZONTAL);
    _tableView->setPosition(Vec2(25, 0));
    _tableView->setDelegate(this);
    addChild(_tableView, 0, kTableTag);
    _tableView->reloadData();
    scheduleUpdate();
    return true;
}

void MapItemLayer::addItem(_CellDataInfo* item)
{
    if (!item) return;
    _items.emplace_back(item);
    if (_tableView) _tableView->reloadData();
}

// Gives up the palette's reference to each picture, so an item must arrive with its node already
// retained.
void MapItemLayer::clearItems()
{
    for (auto& item : _items) {
        if (item->node) item->node->release();
        item->node = nullptr;
    }
    _items.clear();
}

Size MapItemLayer::cellSizeForTable(TableView*)
{
    return Size(kCellWidth, kCellHeight);
}

ssize_t MapItemLayer::numberOfCellsInTableView(TableView*)
{
    return ssize_t(_items.size());
}

TableViewCell* MapItemLayer::tableCellAtIndex(TableView* table, ssize_t idx)
{
    TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = TableViewCell::create();
    // The pictures belong to the items: a reused cell lets go of the one it showed.
    for (Node* child : cell->getChildren()) child->stopAllActions();
    cell->removeAllChildrenWithCleanup(false);
    if (idx >= 0 && size_t(idx) < _items.size()) {
        if (Node* node = _items[size_t(idx)]->node) {
            // After a reload the picture may still hang in another cell, and addChild needs a node
            // without a parent.
            node->removeFromParentAndCleanup(false);
            node->setPosition(Vec2::ZERO);
            node->setAnchorPoint(Vec2::ZERO);
            cell->addChild(node, 1);
        }
    }
    return cell;
}

void MapItemLayer::tableCellTouched(TableView*, TableViewCell* cell)
{
    if (cell) chooseItem(cell->getIdx());
}

void MapItemLayer::chooseItem(ssize_t index)
{
    auto* canvas = findOnScreen<CreateMapLayer>(kScreenMapEditor);
    if (!canvas || !findOnScreen<CreateMapCtrlLayer>(kTagMapEditorPanel)) return;
    // clearItems does not reload the table, so a cell still showing can carry an index past the
    // end.
    if (index < 0 || size_t(index) >= _items.size()) return;
    canvas->setupMap(_paletteKind, _items[size_t(index)]->rowId);
    markChosen(index);
}

void MapItemLayer::markChosen(ssize_t index)
{
    // The scene and the size are choices that stay: their words show which one holds.
    if (_paletteKind == CreateMapLayer::kToolObstacle) return;
    // Goes over the items, not the visible cells, so words scrolled out of view come back in the
    // right colour.
    for (size_t i = 0; i < _items.size(); ++i) {
        Node* node = _items[i]->node;
        if (!node) continue;
        for (Node* child : node->getChildren())
            if (auto* words = dynamic_cast<Label*>(child))
                words->setColor(ssize_t(i) == index ? kChosenColour : Color3B::WHITE);
    }
}
