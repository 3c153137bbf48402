/*
 * Lays out image cells in a strip and reports a tapped cell's id to the delegate. Each cell is
 * positioned once, when addCell runs, from the direction, spacing, margin and reverse flag of that
 * moment. Those settings therefore have to be made after create, as init sets the spacing and
 * direction, and before the first cell. The node's tag carries the id from addCell to the tap and
 * to placeBadge.
 */
#include "town/MenuButtonLayer.h"

#include "common/ScreenScale.h"
#include "town/MainMenuExtLayer.h"

USING_NS_CC;

MenuButtonLayer* MenuButtonLayer::create(const Size& size)
{
    auto* bar = new MenuButtonLayer(size);
    if (bar->init()) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

MenuButtonLayer::~MenuButtonLayer()
{
    // Each record holds one reference to its node.
    for (auto& cell : _cells)
        if (cell->node) cell->node->release();
}

bool MenuButtonLayer::init()
{
    if (!Layer::init()) return false;
    setContentSize(_barSize);
    setTag(kBarTag);
    addOwnTouchListener(true);
    _cellSpacing = 200 * uiScale;
    _direction = kDirectionColumn;
    scheduleUpdate();
    return true;
}

void MenuButtonLayer::onEnter()
{
    Layer::onEnter();
}

void MenuButtonLayer::onExit()
{
    Director::getInstance()->purgeCachedData();
    Layer::onExit();
}

void MenuButtonLayer::setBackground(const std::string& image)
{
    Sprite* background = Sprite::create(image);
    if (!background) return;
    background->setAnchorPoint(Vec2::ZERO);
    background->setPosition(Vec2::ZERO);
    addChild(background, 0);
}

void MenuButtonLayer::addCell(_CellInfo* cell, int id)
{
    if (!cell || !cell->node) {
        // The bar owns the record from the call on, so a record without a node is freed here.
        delete cell;
        return;
    }
    const float n = static_cast<float>(_cells.size());
    Node* node = cell->node;
    if (_direction == kDirectionRow) {
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The first cell sits half a spacing inside the margin. With width 800, margin 10 and
        // spacing 200 the centres are at 110 and 310, or at 690 and 490 in reverse.
        const float x = _reverse ? _barSize.width - _margin - _cellSpacing / 2 - _cellSpacing * n
                                 : _margin + _cellSpacing / 2 + _cellSpacing * n;
        node->setPosition(Vec2(x, _barSize.height / 2));
    } else if (_direction == kDirectionColumn) {
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        // A column counts down from the top edge, and up from the bottom in reverse.
        const float y = _reverse ? _margin + _cellSpacing / 2 + _cellSpacing * n
                                 : _barSize.height - _margin - _cellSpacing / 2 - _cellSpacing * n;
        node->setPosition(Vec2(_barSize.width / 2, y));
    }
    addChild(node, 1, id);
    _cells.emplace_back(cell);
}

void MenuButtonLayer::placeBadge(Node* badge, int cellId, int skip)
{
    if (!badge || skip != 0) return;
    Node* cell = getChildByTag(cellId);
    if (!cell) return;
    badge->setPosition(cell->getPosition());
    // At z 0 the badge lies beneath the cells, which have z 1. It is not in _cells, so it takes no
    // taps.
    addChild(badge, 0);
}

Node* MenuButtonLayer::getCellNode(size_t index) const
{
    return index < _cells.size() ? _cells[index]->node : nullptr;
}

Node* MenuButtonLayer::cellAt(Touch* touch) const
{
    const Vec2 point = convertTouchToNodeSpace(touch);
    // Bounding boxes are in the bar's coordinates, like the converted point, so the test holds
    // while the bar moves. Where cells overlap, the one added first wins.
    for (const auto& cell : _cells)
        if (cell->node->getBoundingBox().containsPoint(point)) return cell->node;
    return nullptr;
}

bool MenuButtonLayer::onTouchBegan(Touch* touch, Event*)
{
    return cellAt(touch) != nullptr;
}

void MenuButtonLayer::onTouchEnded(Touch* touch, Event*)
{
    // The cell under the release point counts, whichever cell the touch began on.
    Node* cell = cellAt(touch);
    if (cell && _delegate) _delegate->onMenuBarButton(cell->getTag());
}
