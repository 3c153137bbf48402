// What a TableView shows: how many cells, how big each is and the cell for an index.
#pragma once
#include <sys/types.h>

#include "math/Size.h"

namespace cocos2d {
namespace extension {

class TableView;
class TableViewCell;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // Size of one cell; by default every cell is cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* table) { return Size::ZERO; }
    // A cell showing idx: a reused one from TableView::dequeueCell or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

} // namespace extension
} // namespace cocos2d
