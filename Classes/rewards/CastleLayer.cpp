/*
 * Runs the point exchange window: a tab fills the list with the table rows of one group, a touched
 * cell becomes the chosen row, and the exchange button sends that row's id to the server. The list
 * reports touches back through its owner pointer, and the row id, set as the cell's tag, ties
 * cell, selection and request together. _currentTab and _chosenRowId carry the state between these
 * steps. Balances are not changed here; refreshPoints just prints what playerInfo holds.
 */
#include "rewards/CastleLayer.h"

#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "rewards/RewardGoods.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"
#include "shell/CountLabel.h"
#include "shell/GuideGlobals.h"
#include "shell/_CellInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
const Color3B kCastleText(142, 73, 53);

// A box of Size::ZERO lets the label grow with its text, as the balances do; the name and price
// use a fixed box.
Label* castleLabel(float size, const Size& box)
{
    Label* label = Label::createWithSystemFont("", "", size, box);
    label->setColor(kCastleText);
    return label;
}
} // namespace

bool CastleLayer::init()
{
    if (!initWindow(true)) return false;
    setTag(kScreenCastle);
    addBackground("comm/castle/castle.png");
    addCloseButton(342, 220);
    addButton("comm/castle/castle_exchange_justice1.png", "comm/castle/castle_exchange_justice2.png",
              "comm/castle/castle_exchange_justice2.png", kTabJustice, fromCentre(-232, 154), 2);
    addButton("comm/castle/castle_exchange_honor1.png", "comm/castle/castle_exchange_honor2.png",
              "comm/castle/castle_exchange_honor2.png", kTabHonor, fromCentre(-82, 154), 2);
    const char* exchange = "comm/castle/castle_exchange.png";
    addButton(exchange, exchange, exchange, kActionExchange, fromCentre(274, -10), 2);
    _list = CellListCtronller::create(Size(379, 299));
    if (!_list) return false;
    _list->setupTable(12, CellListCtronller::kDirectionVertical, 75, 75, 5);
    _list->setWindowId(kScreenCastle);
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(fromCentre(-292, -172));
    _list->owner = this;
    addChild(_list, 20);
    addScaledList(_list);
    // Must run while _currentTab is still 0. showExchangeItems ignores a request for the current
    // tab, so setting the field first would leave the list empty.
    showExchangeItems(kTabJustice);
    _currentTab = kTabJustice;
    markCurrentTab();
    const Vec2 o = _visibleOrigin;
    _nameLabel = castleLabel(25, Size(163, 30));
    _nameLabel->setAnchorPoint(Vec2(0, 1));
    _nameLabel->setPosition(fromCentre(142, 112) + o);
    addChild(_nameLabel, 5);
    _priceLabel = castleLabel(22, Size(163, 30));
    _priceLabel->setAnchorPoint(Vec2(0, 1));
    _priceLabel->setPosition(fromCentre(142, 80) + o);
    addChild(_priceLabel, 5);
    _leftPoints = castleLabel(22, Size::ZERO);
    _leftPoints->setPosition(fromCentre(-185, -198) + o);
    addChild(_leftPoints, 5);
    _rightPoints = castleLabel(22, Size::ZERO);
    _rightPoints->setPosition(fromCentre(5, -198) + o);
    addChild(_rightPoints, 5);
    refreshPoints();
    return true;
}

// The cells keep retained nodes, so the list is emptied before the base class handles the exit.
void CastleLayer::onExit()
{
    if (_list) _list->clearItems();
    WindowLayer::onExit();
}

// Rebuilds the list for a tab but leaves _currentTab alone; the caller updates it afterwards.
void CastleLayer::showExchangeItems(int tab)
{
    if (tab == _currentTab || !_list) return;
    _list->clearItems();
    // Tab 2 lists the justice goods (column 1 = 1), tab 1 the honor goods (column 1 = 2).
    const int group = tab == kTabJustice ? 1 : tab == kTabHonor ? 2 : 0;
    // The list has already been cleared, so an unknown tab ends with an empty one.
    if (group == 0) return;
    TablesManager* tables = TablesManager::getInstance();
    // The table is walked by index until a null row marks its end. Rows of the other group are
    // skipped, so n is not the cell's position.
    for (int n = 0;; ++n) {
        const _exchange_data_info* row = tables->GetExchangeDataInfoByIndex(n);
        if (!row) break;
        if (row->group != group) continue;
        Sprite* box = Sprite::create("comm/backpack/backpack_box0.png");
        if (!box) continue;
        box->setTag(row->id);
        const float w = box->getContentSize().width, h = box->getContentSize().height;
        std::string icon;
        // Goods of an unknown type or missing from the tables still get a cell, just a bare box
        // without frame or picture.
        if (row->goodsType >= 1 && row->goodsType <= 4 && RewardGoods::find(row->goodsType, row->goodsId, nullptr, &icon)) {
            CellListCtronller::addSelectionFrame(box, "SandUIMore/backpack_box2_0.png",
                                                 "comm/backpack/backpack_box2.png", "comm/backpack/backpack_box2.png",
                                                 Vec2(w / 2, h / 2), 3);
            if (Sprite* picture = Sprite::create(resolveIconPath(icon + ".png"))) {
                // Type 2 pictures are shown at full size, the other types at three quarters.
                picture->setScale(row->goodsType == 2 ? 1.0f : 0.75f);
                picture->setPosition(Vec2(w / 2, h / 2));
                box->addChild(picture, 2);
            }
        }
        if (row->goodsType == 3) {
            Label* count = CountLabel::create("x" + std::to_string(row->count), 18);
            count->setAnchorPoint(Vec2(1, 0));
            count->setPosition(Vec2(w, 0));
            box->addChild(count, 5);
        }
        auto* item = new _CellInfo();
        item->itemId = row->id;
        item->node = box;
        // The sprite is autoreleased and the item stores a plain pointer, so without this
        // reference the node could be gone before the list uses it.
        box->retain();
        _list->addItem(item);
    }
}

int CastleLayer::onListCellTouched(int tag)
{
    selectExchangeItem(tag);
    return 0;
}

// An id that is not in the table changes nothing: the earlier choice, name and price stay.
void CastleLayer::selectExchangeItem(int rowId)
{
    const _exchange_data_info* row = TablesManager::getInstance()->GetExchangeDataInfo(rowId);
    if (!row) return;
    _chosenRowId = rowId;
    std::string name;
    // Goods that cannot be found blank the name, but the row is still chosen and priced.
    if (!RewardGoods::find(row->goodsType, row->goodsId, &name, nullptr)) name.clear();
    if (_nameLabel) _nameLabel->setString(name);
    std::string price;
    // The group decides the price column: a group 2 row with firstPrice 50 and secondPrice 80
    // shows "50", a group 1 row "80". Another group shows no price.
    if (row->group == 2) price = std::to_string(row->firstPrice);  // column 6
    if (row->group == 1) price = std::to_string(row->secondPrice); // column 5
    if (_priceLabel) _priceLabel->setString(price);
}

void CastleLayer::refreshPoints()
{
    if (_leftPoints) _leftPoints->setString(std::to_string(playerInfo.values[_PlayerInfo::kValuePointsB]));
    if (_rightPoints) _rightPoints->setString(std::to_string(playerInfo.values[_PlayerInfo::kValuePointsA]));
}

void CastleLayer::showExchangeSuccess()
{
    Sprite* done = Sprite::create("SandUIMore/exchange_sucess.png");
    if (!done) return;
    const Vec2 centre = fromCentre(0, 0);
    done->setPosition(centre);
    done->setScale(uiScale);
    addChild(done, 50);
    // Rises 80 scaled points in half a second, then removes itself, so no pointer to it is kept.
    done->runAction(Sequence::create(MoveTo::create(0.5f, centre + Vec2(0, 80 * uiScale)), RemoveSelf::create(), nullptr));
}

// pressesButton leaves the tabs out, so their look is set here: state 1 for the current tab, 0 for
// the other.
void CastleLayer::markCurrentTab()
{
    for (int tab : {kTabHonor, kTabJustice})
        if (ButtonSprite* button = getButton(tab)) button->setState(tab == _currentTab ? 1 : 0);
}

void CastleLayer::onButton(int actionId)
{
    switch (actionId) {
    case kTabHonor:
    case kTabJustice:
        // The order matters: the call compares with the old _currentTab, so the field is updated
        // after it.
        showExchangeItems(actionId);
        _currentTab = actionId;
        break;
    case kActionExchange:
        showHostWaiting();
        MessageCommand::getInstance()->SendExchangeProduct(_chosenRowId);
        break;
    case 0:
        advanceGuide(kGuideTargetControl);
        closeTownPopups();
        // Returns at once, so the tab buttons are not touched after the window has been told to
        // close.
        return;
    default:
        break;
    }
    markCurrentTab();
}
