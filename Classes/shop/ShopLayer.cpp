/*
 * Lists the goods on sale on three tabs and sends the purchase of the picked one. showItems walks
 * the product table, keeps the rows listsOnTab accepts and builds their cells, locked or open by
 * isLocked. A touched cell leads through onListCellTouched to selectItem, which fills the labels
 * and sets _shownProduct, and buyItem sends only when that matches the list's selected cell.
 * _displayedTab must change after showItems, which skips a tab that is already displayed. The
 * gift-code dialog is a child that asks this layer to remove it.
 */
#include "shop/ShopLayer.h"

#include "common/BitMask.h"
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "shell/TransitionLoadingLayer.h"
#include "shop/GameCodeLayer.h"
#include "shop/ShopWindows.h"
#include "sound/SoundPlayback.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

USING_NS_CC;

// The town overlay's request that the shop opens on its props tab (its side button).
extern int shopOpensOnProps;

namespace {
const Color3B kTextColour(142, 73, 53);
constexpr int kItemKindProp1 = 1;
constexpr int kItemKindOutfit = 2;
constexpr int kItemKindProp3 = 3;

Label* shopLabel(float size, const Size& box, const Vec2& position)
{
    Label* label = Label::createWithSystemFont("", "", size, box);
    label->setAnchorPoint(Vec2(0, 1));
    label->setPosition(position);
    return label;
}
} // namespace

Scene* ShopLayer::createScene()
{
    return createSceneWith<ShopLayer>(kScreenShop, false);
}

// A product's tab is decided by which table knows its goodsId: a weapon entry puts it on weapons,
// an item entry on props for kinds 1 and 3 or on clothes for kind 2. An item of another kind is on
// neither of those two. The row's own category is not consulted, and rows off sale or hidden are
// dropped first.
bool ShopLayer::listsOnTab(const _shop_data_Info& row, int tab)
{
    if (row.onSale == 0 || row.hidden != 0) return false;
    TablesManager* tables = TablesManager::getInstance();
    switch (tab) {
    case kTabWeapons: return tables->GetWeaponDataInfo(row.goodsId) != nullptr;
    case kTabProps: {
        const _item_data_Info* item = tables->GetItemDataInfo(row.goodsId);
        return item && (item->category == kItemKindProp1 || item->category == kItemKindProp3);
    }
    case kTabClothes: {
        const _item_data_Info* item = tables->GetItemDataInfo(row.goodsId);
        return item && item->category == kItemKindOutfit;
    }
    default: return false;
    }
}

// Either requirement opens the product, because both must be missed to lock it. With level 10 and
// VIP 2 required, level 4 with VIP 2 is open and level 4 with VIP 1 is locked. MineLayer applies
// the same rule to skills.
bool ShopLayer::isLocked(const _shop_data_Info& row, int level, int vip)
{
    return level < row.requiredLevel && vip < row.requiredVip;
}

bool ShopLayer::init()
{
    if (!initWindow(true)) return false;
    addBackground("comm/shop/shop.png");
    addCloseButton(342, 220);
    addButton("comm/shop/shop_weapon1.png", "comm/shop/shop_weapon2.png", "comm/shop/shop_weapon2.png", kTabWeapons,
              fromCentre(-267, 135), 2);
    addButton("comm/shop/shop_props1.png", "comm/shop/shop_props2.png", "comm/shop/shop_props2.png", kTabProps,
              fromCentre(-185, 135), 2);
    addButton("comm/shop/shop_clothes1.png", "comm/shop/shop_clothes2.png", "comm/shop/shop_clothes2.png",
              kTabClothes, fromCentre(-103, 135), 2);
    _list = CellListCtronller::create(Size(379, 313));
    if (!_list) return false;
    _list->setupTable(22, CellListCtronller::kDirectionVertical, 73, 75, 5);
    _list->owner = this;
    _list->setWindowId(kScreenShop);
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(fromCentre(-287, -208));
    addChild(_list, 5);
    addScaledList(_list);
    const Vec2 origin = _visibleOrigin;
    _nameLabel = shopLabel(25, Size(163, 30), fromCentre(142, 112) + origin);
    _nameLabel->setColor(kTextColour);
    addChild(_nameLabel, 5);
    _descriptionLabel = shopLabel(22, Size(163, 224), fromCentre(142, 80) + origin);
    _descriptionLabel->setColor(kTextColour);
    addChild(_descriptionLabel, 5);
    _priceLabel = shopLabel(22, Size(90, 30), fromCentre(203, -130) + origin);
    addChild(_priceLabel, 5);
    const char* buy = "comm/shop/shop_buy.png";
    addButton(buy, buy, buy, kActionBuy, fromCentre(274, -202), 2);
    if (giftCodeEnabled) {
        const char* code = "comm/shop/shop_game_code.png";
        addButton(code, code, code, kActionGameCode, fromCentre(174, -202), 2);
    }

    // A request of 1 picks props and any other value picks weapons. The reset to 0 below uses the
    // request up, so a later opening starts on weapons unless it is raised again.
    const int first = shopOpensOnProps == 1 ? kTabProps : kTabWeapons;
    _currentTab = first;
    showItems(first);
    _displayedTab = first;
    pressTab(first);
    shopOpensOnProps = 0;
    scheduleUpdate();
    // The new goods are seen: the town's Shop plate loses its badge at once.
    if (isBitSet(newContentFlags, kNewGoodsBit)) {
        if (auto* town = findOnScreen<WindowLayer>(kScreenTown)) town->removeBuildingBadge(kNewContentShop);
        setBit(newContentFlags, kNewGoodsBit, 0);
    }
    return true;
}

void ShopLayer::onExit()
{
    if (_list) _list->clearItems();
    unscheduleUpdate();
    WindowLayer::onExit();
}

bool ShopLayer::pressesButton(int actionId) const
{
    return actionId == kActionClose || actionId == kActionBuy || actionId == kActionGameCode;
}

void ShopLayer::pressTab(int tab)
{
    // The button list also holds close, buy and the code button, so only the three tab ids are
    // given a state.
    for (ButtonSprite* b : getButtons()) {
        const int id = b->getActionId();
        if (id == kTabWeapons || id == kTabProps || id == kTabClothes) b->setState(id == tab ? 1 : 0);
    }
}

void ShopLayer::onButton(int actionId)
{
    playSoundEffect(kClickSound, false);
    switch (actionId) {
    case kActionClose:
        advanceGuide(kGuideTargetControl);
        if (!closeShopWindows()) TransitionLoadingLayer::switchTo(kScreenTown);
        return;
    case kTabWeapons:
    case kTabProps:
    case kTabClothes:
        _currentTab = actionId;
        showItems(actionId);
        _displayedTab = actionId;
        break;
    case kActionBuy:
        advanceGuide(kGuideTargetControl);
        buyItem();
        break;
    case kActionGameCode:
        // The pointer doubles as the open flag: a second touch adds no second dialog, and a failed
        // create leaves it null so that the next touch tries again.
        if (!_gameCodeLayer) {
            _gameCodeLayer = GameCodeLayer::create();
            if (_gameCodeLayer) addChild(_gameCodeLayer, kGameCodeZ);
        }
        break;
    default: break;
    }
    pressTab(_displayedTab);
}

void ShopLayer::showItems(int tab)
{
    // Touching the displayed tab again keeps its grid, its labels and the picked product.
    if (tab == _displayedTab) return;
    _list->clearItems();
    // The labels belong to the grid they were picked from.
    _shownProduct = 0;
    _nameLabel->setString("");
    _descriptionLabel->setString("");
    _priceLabel->setString("");
    if (Sprite* box = Sprite::create("comm/backpack/backpack_box0.png"))
        _list->setCellHeight(box->getContentSize().height + 12);
    // An unknown tab ends here with an empty grid and blank labels.
    if (tab != kTabWeapons && tab != kTabProps && tab != kTabClothes) return;
    const int level = playerInfo.values[_PlayerInfo::kValueLevel];
    const int vip = playerInfo.values[_PlayerInfo::kValueVipLevel];
    TablesManager* tables = TablesManager::getInstance();
    for (int i = 0; const _shop_data_Info* row = tables->GetShopDataInfoByIndex(i); ++i) {
        if (!listsOnTab(*row, tab)) continue;
        Sprite* node = Sprite::create("comm/backpack/backpack_box0.png");
        if (!node) continue;
        // Children are placed in the box's own coordinates: in a box of 80 by 80 the lock or
        // picture sits at (40, 40).
        const Vec2 middle(node->getContentSize().width / 2, node->getContentSize().height / 2);
        auto* cell = new _CellInfo();
        if (isLocked(*row, level, vip)) {
            if (Sprite* lock = Sprite::create("comm/backpack/backpack_box0_lock.png")) {
                lock->setPosition(middle);
                node->addChild(lock, 10);
            }
            node->setTag(0);
        } else {
            std::string icon;
            if (tab == kTabWeapons) {
                // No null test is needed here or for the item below: listsOnTab accepted the row
                // only after finding this same entry. A new tab that skips that lookup would need
                // its own test.
                icon = tables->GetWeaponDataInfo(row->goodsId)->iconImage;
            } else {
                icon = tables->GetItemDataInfo(row->goodsId)->iconImage;
            }
            if (Sprite* picture = Sprite::create(resolveIconPath(icon + ".png"))) {
                picture->setPosition(middle);
                picture->setScale(0.75f);
                node->addChild(picture, 4);
            }
            CellListCtronller::addSelectionFrame(node, "SandUIMore/backpack_box2_0.png",
                                                 "comm/backpack/backpack_box2.png", "comm/backpack/backpack_box2.png",
                                                 middle, 10);
            node->setTag(row->id);
            cell->itemId = row->id;
        }
        // The sprite is autoreleased and has no parent yet; without this reference it could be
        // gone by the end of the frame while the cell still points to it.
        node->retain();
        cell->node = node;
        _list->addItem(cell);
    }
}

int ShopLayer::onListCellTouched(int tag)
{
    selectItem(tag);
    return 0;
}

void ShopLayer::selectItem(int productId)
{
    if (_currentTab != kTabWeapons && _currentTab != kTabProps && _currentTab != kTabClothes) return;
    const _shop_data_Info* row = TablesManager::getInstance()->GetShopDataInfo(productId);
    if (!row) return;
    // Set together with the labels and only for a known product, so the id buyItem checks is the
    // one the player reads.
    _shownProduct = productId;
    _nameLabel->setString(row->name);
    _descriptionLabel->setString(row->description);
    _priceLabel->setString(std::to_string(row->price));
}

void ShopLayer::buyItem()
{
    const _CellInfo* cell = _list->getSelectedItem();
    if (!cell) return;
    if (_currentTab != kTabWeapons && _currentTab != kTabProps && _currentTab != kTabClothes) return;
    // Only the product the player picked and sees: never a locked cell's 0, never the first
    // cell of a grid nobody touched.
    if (cell->itemId == 0 || cell->itemId != _shownProduct) return;
    showHostWaiting();
    MessageCommand::getInstance()->SendBuyProduct(cell->itemId);
}

void ShopLayer::showBuySuccess()
{
    // The end offset is 80 times uiScale, so a scale of 1.5 passes 120.
    _success.show(this, kSuccessZ, fromCentre(0, 0), fromCentre(0, 80 * uiScale));
}

void ShopLayer::removeGameCodeLayer()
{
    if (!_gameCodeLayer) return;
    _gameCodeLayer->removeFromParentAndCleanup(true);
    // Clearing the pointer lets the code button open a fresh dialog; left set, it would point at a
    // removed layer and block that button.
    _gameCodeLayer = nullptr;
}
