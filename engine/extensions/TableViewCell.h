// One row (or column) shown by a TableView. Cells scrolled out of sight are kept for reuse:
// a data source takes one back with TableView::dequeueCell.
#pragma once
#include <sys/types.h>

#include "2d/Node.h"

namespace cocos2d {
namespace extension {

class TableViewCell : public Node {
public:
    static constexpr ssize_t INVALID_INDEX = -1;

    static TableViewCell* create();

    // The index the cell shows; INVALID_INDEX while it waits for reuse.
    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    void reset() { _idx = INVALID_INDEX; }

protected:
    TableViewCell() = default;
    ssize_t _idx = INVALID_INDEX;
};

} // namespace extension
} // namespace cocos2d
