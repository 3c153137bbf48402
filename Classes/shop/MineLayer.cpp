/*
 * Shows skill products in a grid and sends a purchase for the picked one. init builds the controls
 * and fills the first tab, and a tab button refills the grid through showItems. A touched cell
 * reaches selectItem, which fills the labels and records _shownProduct; buyItem sends only when
 * that record and the list's selection agree. _displayedTab is updated after showItems, which
 * compares against it. The purchase's reply is handled outside this class and ends in
 * showBuySuccess.
 */
#include "shop/MineLayer.h"

#include "common/BitMask.h"
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "shell/TransitionLoadingLayer.h"
#include "shop/ShopLayer.h"
#include "shop/ShopWindows.h"
#include "sound/SoundPlayback.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
const Color3B kMineTextColour(142, 73, 53);

Label* mineLabel(float size, const Size& box, const Vec2& position)
{
    Label* label = Label::createWithSystemFont("", "", size, box);
    // The anchor is the top left corner, so the position marks where the text starts and the box
    // extends right and down from it.
    label->setAnchorPoint(Vec2(0, 1));
    label->setPosition(position);
    return label;
}
} // namespace

Scene* MineLayer::createScene()
{
    return createSceneWith<MineLayer>(kScreenSkillShop, false);
}

std::string MineLayer::readIconFile(const std::string& name)
{
    return resolveIconPath(name);
}

bool MineLayer::init()
{
    if (!initWindow(true)) return false;
    addBackground("comm/skill/skill.png");
    addCloseButton(342, 220);
    addButton("comm/skill/skill_attack1.png", "comm/skill/skill_attack2.png", "comm/skill/skill_attack2.png",
              kTabAttack, fromCentre(-267, 156), 2);
    addButton("comm/skill/skill_aid1.png", "comm/skill/skill_aid2.png", "comm/skill/skill_aid2.png", kTabAid,
              fromCentre(-185, 156), 2);
    const Vec2 origin = _visibleOrigin;
    _nameLabel = mineLabel(25, Size(163, 30), fromCentre(142, 112) + origin);
    _nameLabel->setColor(kMineTextColour);
    addChild(_nameLabel, 5);
    _descriptionLabel = mineLabel(22, Size(163, 224), fromCentre(142, 80) + origin);
    _descriptionLabel->setColor(kMineTextColour);
    addChild(_descriptionLabel, 5);
    _priceLabel = mineLabel(22, Size(90, 30), fromCentre(203, -130) + origin);
    addChild(_priceLabel, 5);
    const char* buy = "comm/skill/skill_buy.png";
    addButton(buy, buy, buy, kActionBuy, fromCentre(262, -204), 2);
    _list = CellListCtronller::create(Size(379, 310));
    if (!_list) return false;
    _list->setupTable(22, CellListCtronller::kDirectionVertical, 73, 75, 5);
    _list->setWindowId(kScreenSkillShop);
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(fromCentre(-287, -196));
    _list->owner = this;
    addChild(_list, 5);
    addScaledList(_list);

    // _displayedTab is still 0 here, so showItems(1) gets past its early return; setting it to 1
    // first would leave the grid empty.
    showItems(kTabAttack);
    _currentTab = kTabAttack;
    _displayedTab = kTabAttack;
    scheduleUpdate();
    // The new skills are seen: the town's Mine plate loses its badge at once.
    if (isBitSet(newContentFlags, kNewSkillsBit)) {
        if (auto* town = findOnScreen<WindowLayer>(kScreenTown)) town->removeBuildingBadge(kNewContentSkillShop);
        // With the bit cleared, the next opening skips this block until the bit is set again.
        setBit(newContentFlags, kNewSkillsBit, 0);
    }
    return true;
}

void MineLayer::onExit()
{
    if (_list) _list->clearItems();
    unscheduleUpdate();
    WindowLayer::onExit();
}

void MineLayer::pressTab(int tab)
{
    for (ButtonSprite* b : getButtons()) {
        const int id = b->getActionId();
        if (id == kTabAttack || id == kTabAid) b->setState(id == tab ? 1 : 0);
    }
}

void MineLayer::onButton(int actionId)
{
    playSoundEffect(kClickSound, false);
    switch (actionId) {
    case kActionClose:
        advanceGuide(kGuideTargetControl);
        if (!closeShopWindows()) TransitionLoadingLayer::switchTo(kScreenTown);
        // The window may be on its way out by now, so the pressTab at the end is skipped.
        return;
    case kTabAttack:
    case kTabAid:
        _currentTab = actionId;
        showItems(actionId);
        _displayedTab = actionId;
        break;
    case kActionBuy:
        advanceGuide(kGuideTargetControl);
        buyItem();
        break;
    default: break;
    }
    // Runs after every button but close, so touching the tab already on display still leaves its
    // button pressed, although showItems returned before its own pressTab.
    pressTab(_displayedTab);
}

void MineLayer::showItems(int tab)
{
    if (tab == _displayedTab) return;
    _list->clearItems();
    _builtTab = tab;
    pressTab(tab);
    // With 0 here, buyItem refuses until a cell of the new grid has been touched.
    _shownProduct = 0;
    _nameLabel->setString("");
    _descriptionLabel->setString("");
    _priceLabel->setString("");
    // This sprite is created only to be measured: a box 70 high gives rows of 82.
    if (Sprite* box = Sprite::create("comm/backpack/backpack_box0.png"))
        _list->setCellHeight(box->getContentSize().height + 12);
    const int level = playerInfo.values[_PlayerInfo::kValueLevel];
    const int vip = playerInfo.values[_PlayerInfo::kValueVipLevel];
    TablesManager* tables = TablesManager::getInstance();
    for (int i = 0; const _shop_data_Info* row = tables->GetShopDataInfoByIndex(i); ++i) {
        if (row->onSale == 0 || row->hidden != 0 || row->category != kSkillCategory) continue;
        const _skill_data_Info* skill = tables->GetSkillDataInfo(row->goodsId);
        // A skill product without its skill ends the listing.
        if (!skill) break;
        // The tab's action id doubles as the skill category: tab 1 keeps category 1 and tab 2
        // keeps category 2.
        if (skill->category != _builtTab) continue;
        Sprite* node = Sprite::create("comm/backpack/backpack_box0.png");
        if (!node) continue;
        const Vec2 middle(node->getContentSize().width / 2, node->getContentSize().height / 2);
        auto* cell = new _CellInfo();
        if (ShopLayer::isLocked(*row, level, vip)) {
            if (Sprite* lock = Sprite::create("comm/backpack/backpack_box0_lock.png")) {
                lock->setPosition(middle);
                node->addChild(lock, 10);
            }
            // A locked cell gets tag 0, no selection frame and no product id from its row.
            node->setTag(0);
        } else {
            if (Sprite* picture = Sprite::create(readIconFile(skill->iconImage + ".png"))) {
                picture->setPosition(middle);
                node->addChild(picture, 4);
            }
            CellListCtronller::addSelectionFrame(node, "SandUIMore/backpack_box2_0.png", "comm/backpack/skill_box2.png",
                                                 "comm/backpack/skill_box2.png", middle, 10);
            node->setTag(row->id);
            cell->itemId = row->id;
        }
        // Sprite::create returns an autoreleased node with no parent yet, so the retain keeps it
        // from being destroyed before the list puts it on screen.
        node->retain();
        cell->node = node;
        _list->addItem(cell);
    }
}

int MineLayer::onListCellTouched(int tag)
{
    selectItem(tag);
    return 0;
}

void MineLayer::selectItem(int productId)
{
    if (_currentTab < 1 || _currentTab > 3) return;
    const _shop_data_Info* row = TablesManager::getInstance()->GetShopDataInfo(productId);
    // An id without a row leaves the previous product and its labels as they were.
    if (!row) return;
    _shownProduct = productId;
    _nameLabel->setString(row->name);
    _descriptionLabel->setString(row->description);
    _priceLabel->setString(std::to_string(row->price));
}

void MineLayer::buyItem()
{
    const _CellInfo* cell = _list->getSelectedItem();
    if (!cell || _currentTab < 1 || _currentTab > 3) return;
    // With product 12 in the labels and the cell of product 15 selected, nothing is sent.
    if (cell->itemId == 0 || cell->itemId != _shownProduct) return;
    // The waiting sign goes up before the request; onBuyProductAck takes it down whatever the
    // result.
    showHostWaiting();
    MessageCommand::getInstance()->SendBuyProduct(cell->itemId);
}

void MineLayer::showBuySuccess()
{
    _success.show(this, kSuccessZ, fromCentre(0, 0), fromCentre(0, 80 * uiScale));
}
