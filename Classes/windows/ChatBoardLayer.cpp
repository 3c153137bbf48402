/*
 * Keeps chat lines in a vector and shows them through a table view that has the board as both data
 * source and delegate. A change to the lines goes through reload, on which the table asks for the
 * row count and then for its visible cells. Cells are rebuilt from the vector each time, so they
 * hold no state of their own.
 */
#include "windows/ChatBoardLayer.h"

#include <algorithm>

#include "base/AutoreleaseCreate.h"
#include "net/PlayerInfo.h"

USING_NS_CC;
using namespace cocos2d::extension;

ChatBoardLayer* ChatBoardLayer::create(const Size& viewSize)
{
    return autoreleaseIfInit(new ChatBoardLayer(), [&](ChatBoardLayer* b) { return b->initWithViewSize(viewSize); });
}

bool ChatBoardLayer::initWithViewSize(const Size& viewSize)
{
    if (!Layer::init()) return false;
    _viewSize = viewSize;
    setContentSize(viewSize);
    setTag(kBoardTag);
    _table = TableView::create(this, viewSize);
    if (!_table) return false;
    // Held as well as parented: an owner that strips the board's children first must not
    // leave it with a freed table.
    _table->retain();
    _table->setDelegate(this);
    _table->setPosition(Vec2::ZERO);
    addChild(_table);
    _table->reloadData();
    return true;
}

ChatBoardLayer::~ChatBoardLayer()
{
    // The Node base still holds the table as a child after this body has run, so the pointers back
    // to the board are cleared before its own reference goes.
    if (_table) {
        _table->setDataSource(nullptr);
        _table->setDelegate(nullptr);
        _table->release();
    }
}

void ChatBoardLayer::addMessage(const std::string& text, const std::string& name, int kind)
{
    _messages.push_back({kind, name, text});
    reload();
}

void ChatBoardLayer::clearMessages()
{
    _messages.clear();
    reload();
}

void ChatBoardLayer::reload()
{
    _table->reloadData();
    scrollToNewest();
}

void ChatBoardLayer::scrollToNewest()
{
    _table->setContentOffset(Vec2::ZERO, false);
}

// Belongs after a reload, which moves the offset to zero. Copy getSavedOffset before that reload,
// since building cells overwrites it.
void ChatBoardLayer::restoreOffset(const Vec2& offset)
{
    _table->setContentOffset(offset, false);
}

Color4B ChatBoardLayer::colourOfKind(int kind)
{
    switch (kind) {
    case 1: return Color4B(0, 255, 255, 255);
    case 2: return Color4B(0, 255, 0, 255);
    case 3: return Color4B(255, 57, 243, 255);
    case 4: return Color4B(255, 120, 0, 255);
    case 5: return Color4B(10, 246, 255, 255);
    default: return Color4B::WHITE;
    }
}

ssize_t ChatBoardLayer::numberOfCellsInTableView(TableView*)
{
    // An empty board has no rows at all, not even padding. With a minimum of 3, two lines give 3
    // rows and five lines give 5.
    if (_messages.empty()) return 0;
    return std::max<ssize_t>(static_cast<ssize_t>(_messages.size()), _minRows);
}

Size ChatBoardLayer::tableCellSizeForIndex(TableView*, ssize_t)
{
    return Size(kRowWidth, kRowHeight);
}

TableViewCell* ChatBoardLayer::tableCellAtIndex(TableView* table, ssize_t idx)
{
    _savedOffset = table->getContentOffset();
    TableViewCell* cell = table->dequeueCell();
    // A reused cell still carries the labels of its former row, which would show through the new
    // ones.
    if (cell) cell->removeAllChildrenWithCleanup(true);
    else cell = TableViewCell::create();
    const ssize_t pad = std::max<ssize_t>(0, _minRows - static_cast<ssize_t>(_messages.size()));
    const ssize_t message = idx - pad;
    if (message < 0 || message >= static_cast<ssize_t>(_messages.size())) {
        cell->addChild(Label::createWithSystemFont("", "", kFontSize));
        return cell;
    }
    const _message_data_info& m = _messages[static_cast<size_t>(message)];
    Label* name = Label::createWithSystemFont(m.name + ": ", "", kFontSize);
    name->setAnchorPoint(Vec2::ZERO);
    name->setPosition(Vec2::ZERO);
    name->setTextColor(m.name == playerInfo.getName() ? Color4B(0, 186, 255, 255) : Color4B(255, 246, 0, 255));
    cell->addChild(name, 0, kNameLabelTag);
    Label* text = Label::createWithSystemFont(m.text, "", kFontSize);
    text->setAnchorPoint(Vec2::ZERO);
    // The text starts where the name ends, so the name label must have its string before this.
    text->setPosition(Vec2(name->getContentSize().width, 0));
    text->setTextColor(colourOfKind(m.kind));
    cell->addChild(text, 0, kTextLabelTag);
    return cell;
}

void ChatBoardLayer::tableCellTouched(TableView* table, TableViewCell* cell)
{
    _savedOffset = table->getContentOffset();
    _touchedIndex = cell ? cell->getIdx() : -1;
}
