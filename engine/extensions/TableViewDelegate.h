// Told about touches on the cells of a TableView, besides its scrolling.
#pragma once
#include "extensions/ScrollViewDelegate.h"

namespace cocos2d {
namespace extension {

class TableView;
class TableViewCell;

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A touch that began on the cell ended without dragging, inside the table's hit area.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    // A finger went down on the cell / left it (lifted, dragged or cancelled).
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    // The cell scrolled out of sight and waits for reuse.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

} // namespace extension
} // namespace cocos2d
