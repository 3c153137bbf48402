#include "shell/CellListCtronller.h"

#include <algorithm>

#include "base/AutoreleaseCreate.h"
#include "common/ScreenScale.h"
#include "shell/BaseLayer.h"
#include "shell/ButtonSprite.h"
#include "shell/GuideGlobals.h"
#include "sound/SoundPlayback.h"

USING_NS_CC;
using namespace cocos2d::extension;

namespace {
constexpr int kItemZ = 2;
constexpr int kNoSelection = -1;

// What ran on an item node in the cell it leaves stops; its touch listeners (a menu inside the
// item) stay, or the item would go deaf the first time the table reloads.
void stopRunning(Node* node)
{
    node->stopAllActions();
    node->unscheduleAllCallbacks();
    for (Node* child : node->getChildren()) stopRunning(child);
}
} // namespace

void CellListCtronller::addSelectionFrame(cocos2d::Node* node, const std::string& normal, const std::string& selected,
                                          const std::string& third, const cocos2d::Vec2& at, int z)
{
    if (ButtonSprite* frame = ButtonSprite::create(normal, selected, third)) {
        frame->setPosition(at);
        node->addChild(frame, z, kSelectionButtonTag);
    }
}

CellListCtronller* CellListCtronller::create(const Size& viewSize)
{
    return autoreleaseIfInit(new CellListCtronller(), [&](CellListCtronller* l) { return l->initWithViewSize(viewSize); });
}

bool CellListCtronller::initWithViewSize(const Size& viewSize)
{
    if (!Layer::init()) return false;
    _viewSize = viewSize;
    setContentSize(viewSize);
    return true;
}

CellListCtronller::~CellListCtronller()
{
    // The table is a child and may outlive this body for a moment: it must not call back.
    // The list holds its own reference, so an owner that removed the children first
    // leaves nothing dangling here.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
        _tableView->release();
    }
    // Items the owner did not clear are released here too, not left behind.
    releaseItems();
}

void CellListCtronller::setLayout(int countHint, int direction, float cellWidth, float cellHeight, int columns)
{
    _countHint = countHint;
    _direction = direction;
    _cellWidth = cellWidth;
    _cellHeight = cellHeight;
    _columns = std::max(1, columns); // a row holds at least one item; 0 would divide by zero
}

void CellListCtronller::setupTable(int countHint, int direction, float cellWidth, float cellHeight, int columns)
{
    setLayout(countHint, direction, cellWidth, cellHeight, columns);
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
        _tableView->removeFromParent();
        _tableView->release();
    }
    _tableView = TableView::create(this, _viewSize);
    _tableView->retain();
    _tableView->setDirection(_direction == kDirectionVertical ? ScrollView::Direction::VERTICAL
                                                             : ScrollView::Direction::HORIZONTAL);
    _tableView->setPosition(Vec2::ZERO);
    _tableView->setDelegate(this);
    _tableView->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    _tableView->setHitAreaScale(_popupScale);
    addChild(_tableView);
    _tableView->reloadData();
}

void CellListCtronller::setPopupScale(float scale)
{
    _popupScale = scale;
    if (_tableView) _tableView->setHitAreaScale(scale);
}

void CellListCtronller::addItem(_CellInfo* item)
{
    if (!item) return;
    _items.emplace_back(item);
    if (_tableView) _tableView->reloadData();
}

void CellListCtronller::releaseItems()
{
    for (auto& item : _items) {
        if (Node* node = item->node) {
            // Out of the cell that shows it, so a released item leaves the screen at once.
            node->removeFromParentAndCleanup(true);
            node->release();
            item->node = nullptr;
        }
    }
    _items.clear();
}

void CellListCtronller::clearItems()
{
    releaseItems();
    // A rebuilt list holds other items: a remembered index would name one the player never picked.
    _selectedIndex = kNoSelection;
    if (_tableView) _tableView->reloadData();
}

_CellInfo* CellListCtronller::getSelectedItem() const
{
    if (_selectedIndex < 0) return nullptr;
    return getItem(size_t(_selectedIndex));
}

void CellListCtronller::resetCellButtons()
{
    for (auto& item : _items) {
        if (!item->node) continue;
        if (auto* button = dynamic_cast<ButtonSprite*>(item->node->getChildByTag(kSelectionButtonTag))) button->setState(0);
    }
}

void CellListCtronller::setContentOffset(const Vec2& offset)
{
    if (_tableView) _tableView->setContentOffset(offset, false);
}

void CellListCtronller::scrollToTop()
{
    if (_tableView) _tableView->setContentOffset(_tableView->minContainerOffset(), false);
}

void CellListCtronller::moveOffsetBy(float dy)
{
    if (!_tableView) return;
    _savedOffset = _tableView->getContentOffset();
    _savedOffset.y += dy;
    _savedOffset.y = std::max(_savedOffset.y, _tableView->minContainerOffset().y);
    _savedOffset.y = std::min(_savedOffset.y, _tableView->maxContainerOffset().y);
    _tableView->setContentOffset(_savedOffset, true);
}

void CellListCtronller::scrollUp()
{
    moveOffsetBy(-kPageStep * uiScale);
}

void CellListCtronller::scrollDown()
{
    moveOffsetBy(kPageStep * uiScale);
}

// ---- table view ----

ssize_t CellListCtronller::numberOfCellsInTableView(TableView*)
{
    // Every row the items fill, whatever count the owner announced.
    const size_t columns = size_t(_columns);
    return ssize_t((_items.size() + columns - 1) / columns);
}

Size CellListCtronller::tableCellSizeForIndex(TableView*, ssize_t)
{
    if (_direction == 2) return Size(_cellWidth, _cellHeight);
    return Size(_viewSize.width, _cellHeight);
}

void CellListCtronller::tableCellWillRecycle(TableView*, TableViewCell* cell)
{
    for (Node* item : cell->getChildren()) stopRunning(item);
    cell->removeAllChildrenWithCleanup(false);
}

TableViewCell* CellListCtronller::tableCellAtIndex(TableView* table, ssize_t idx)
{
    _savedOffset = table->getContentOffset();
    TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = TableViewCell::create();
    tableCellWillRecycle(table, cell);
    const size_t first = size_t(idx) * size_t(_columns);
    const size_t end = std::min(first + size_t(_columns), _items.size());
    int placed = 0;
    for (size_t i = first; i < end; ++i) {
        Node* node = _items[i]->node;
        if (!node) continue;
        stopRunning(node);
        node->removeFromParentAndCleanup(false);
        node->setAnchorPoint(Vec2::ZERO);
        float x = placed * _cellWidth;
        if (_direction != kDirectionVertical) x += _cellWidth / 2;
        node->setPosition(Vec2(x, 0));
        cell->addChild(node, kItemZ);
        ++placed;
    }
    return cell;
}

int CellListCtronller::itemIndexForTouch(int row) const
{
    const int width = int(_cellWidth);
    int column = 0;
    if (_direction == kDirectionVertical) {
        // The table keeps the touch's x in the container; a row spans the whole view.
        column = width > 0 ? int(_tableView->getLastTouchAcross()) / width : 0;
    } else {
        // Along a horizontal list the items of a cell stand side by side from half a cell in.
        const TableViewCell* cell = _tableView->cellAtIndex(row);
        const float local = _tableView->getLastTouchAlong() - (cell ? cell->getPositionX() : 0.0f) - _cellWidth / 2;
        column = width > 0 && local >= 0 ? int(local) / width : (local < 0 ? -1 : 0);
    }
    // A touch beside the last column is on no item (it must not pick one of the next row).
    if (column < 0 || column >= _columns) return -1;
    return row * _columns + column;
}

void CellListCtronller::tableCellTouched(TableView* table, TableViewCell* cell)
{
    _savedOffset = table->getContentOffset();
    _touchedRow = int(cell->getIdx());
    _countHint = int(_items.size());
    const int index = itemIndexForTouch(_touchedRow);
    resetCellButtons();
    if (index < 0 || size_t(index) >= _items.size() || !_items[size_t(index)]->node) return;

    Node* node = _items[size_t(index)]->node;
    // The owner may rebuild or remove the list while it hears the touch.
    retain();
    node->retain();
    _selectedIndex = index;
    if (owner) owner->onListCellTouched(node->getTag());
    playSoundEffect(kClickSound, false);
    advanceGuide(kGuideTargetListCell);
    if (auto* button = dynamic_cast<ButtonSprite*>(node->getChildByTag(kSelectionButtonTag))) button->setState(1);
    node->release();
    release();
}
