/*
 * Shows the hero table as a grid of cells and lets the player pick one hero to recruit. init
 * builds the panel, buttons, list and empty labels, then fillHeroList makes the cells and tags the
 * open ones with their hero's id. A touch hands that tag to showHeroStats, which fills the labels
 * and stores _chosenHero, and recruitHero later sends that id. Refilling the grid leaves the
 * labels and the chosen hero as they are.
 */
#include "house/WinHouseLayer.h"

#include <algorithm>

#include "common/ScreenId.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"
#include "shell/ScreenLookup.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
const Color4B kHouseTextColour(142, 73, 53, 255);
const char* const kHeroCell = "comm/tavern/tavern_hero_0.png";

// Zero marks an empty slot in heroData, so id 0 does not count as owned however many slots are
// empty.
bool ownsHero(int heroId)
{
    for (int32_t owned : playerInfo.heroData)
        if (owned != 0 && owned == heroId) return true;
    return false;
}
} // namespace

Scene* WinHouseLayer::createScene()
{
    return createSceneWith<WinHouseLayer>(kScreenHeroHouse, false);
}

bool WinHouseLayer::isLocked(const _heroInfo& hero, int level, int vipLevel)
{
    // With 10 and 3 as the hero's values, level 5 with VIP 2 is locked, while level 5 with VIP 3
    // or level 10 with VIP 0 is open.
    return level < hero.unlockValue1 && vipLevel < hero.unlockValue2;
}

std::string WinHouseLayer::statsText(const _heroInfo& hero)
{
    // The table's speed is turned round for display, so a smaller stored value reads as faster: 30
    // is shown as 70.
    return hero.description + "\r\n生命:" + std::to_string(hero.life) + "\r\n速度:" + std::to_string(100 - hero.speed) +
           "\r\n攻击:" + std::to_string(hero.attack);
}

Label* WinHouseLayer::addTextLabel(float size, const Size& box, float dx, float dy)
{
    Label* label = Label::createWithSystemFont("", "", size, box);
    label->setTextColor(kHouseTextColour);
    label->setAnchorPoint(Vec2(0, 1));
    label->setPosition(fromCentre(dx, dy) + _visibleOrigin);
    addChild(label, 5);
    return label;
}

bool WinHouseLayer::init()
{
    if (!initWindow(true)) return false;
    setTag(kScreenHeroHouse);
    setButtonsAdvanceGuide(true);
    if (Sprite* panel = Sprite::create("comm/tavern/tavern.png")) {
        panel->setPosition(fromCentre(0, 0));
        addChild(panel, 0);
    }
    addCloseButton(342, 220);
    if (ButtonSprite* tab = addButton("comm/tavern/tavern_hero.png", "comm/tavern/tavern_hero.png",
                                      "comm/tavern/tavern_hero.png", kTabHeroes, fromCentre(-267, 156), 2))
        tab->setState(1);
    addButton("comm/tavern/tavern_recruit.png", "comm/tavern/tavern_recruit.png", "comm/tavern/tavern_recruit.png",
              kActionRecruit, fromCentre(261, -204), 2);

    _list = CellListCtronller::create(Size(379, 313));
    if (!_list) return false;
    _list->setWindowId(kScreenHeroHouse);
    // The same layout numbers stand in fillHeroList's setLayout call and have to change together
    // with these.
    _list->setupTable(22, CellListCtronller::kDirectionVertical, 120, 143, 3);
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(fromCentre(-287, -199));
    _list->owner = this;
    addChild(_list, 20);
    addScaledList(_list);

    _name = addTextLabel(25, Size(163, 224), 142, 112);
    _text = addTextLabel(22, Size(163, 224), 142, 80);
    _price = addTextLabel(22, Size(90, 30), 233, -130);

    fillHeroList(kTabHeroes);
    _shownTab = kTabHeroes;
    scheduleUpdate();
    // The shift binds tighter than the &, so this tests the hero house's single bit. The bit is
    // cleared even when the town is not on screen to drop its badge.
    if (newContentFlags >> kNewContentHeroHouse & 1u) {
        if (auto* town = findOnScreen<WindowLayer>(kScreenTown)) town->removeBuildingBadge(kNewContentHeroHouse);
        newContentFlags &= ~(1u << kNewContentHeroHouse);
    }
    return true;
}

void WinHouseLayer::onExit()
{
    // The list is emptied while it still exists; then the children go and the pointers to them are
    // nulled, which fillHeroList and showHeroStats test for. The cache purge follows the removal
    // because it frees only what is no longer in use.
    if (_list) _list->clearItems();
    unscheduleUpdate();
    removeAllChildrenWithCleanup(true);
    _list = nullptr;
    _name = _text = _price = nullptr;
    Director::getInstance()->purgeCachedData();
    WindowLayer::onExit();
}

void WinHouseLayer::fillHeroList(int tab)
{
    if (!_list || tab != kTabHeroes) return;
    _list->clearItems();
    for (ButtonSprite* button : getButtons())
        if (button->getActionId() == tab) button->setState(1);
    _list->setLayout(22, CellListCtronller::kDirectionVertical, 120, 143, 3);

    TablesManager* tables = TablesManager::getInstance();
    const int level = playerInfo.values[_PlayerInfo::kValueLevel];
    const int vip = playerInfo.values[_PlayerInfo::kValueVipLevel];
    // The first index without a row ends the loop, so a gap in the indexes would hide the heroes
    // after it.
    for (int index = 0; const _heroInfo* hero = tables->GetHeroInfoByIndex(index); ++index) {
        if (hero->appearanceType != 0) continue; // hidden heroes and bosses are never listed
        Sprite* cell = Sprite::create(kHeroCell);
        if (!cell) continue;
        const Vec2 centre(cell->getContentSize().width / 2, cell->getContentSize().height / 2);
        // A locked cell keeps 0 as its tag and item id, so touching it does not pass the hero's
        // own id on.
        int id = 0;
        if (isLocked(*hero, level, vip)) {
            if (Sprite* lock = Sprite::create("comm/tavern/tavern_hero_lock.png")) {
                lock->setPosition(centre);
                cell->addChild(lock, 1, kLockTag);
            }
        } else {
            id = hero->id;
            if (Sprite* portrait = Sprite::create("comm/tavern/tavern_hero_" + hero->resName + ".png")) {
                portrait->setPosition(centre);
                // A portrait larger than the cell is shrunk into it, so cells never overlap.
                const Size size = portrait->getContentSize();
                // centre is half the cell. Going by width alone, in a cell 100 wide a portrait 200
                // wide gets 0.5 and one 80 wide stays at 1. The size test keeps zero out of the
                // divisions.
                if (size.width > 0 && size.height > 0)
                    portrait->setScale(std::min(1.0f, std::min(2 * centre.x / size.width, 2 * centre.y / size.height)));
                cell->addChild(portrait, 1, kPortraitTag);
            }
            CellListCtronller::addSelectionFrame(cell, kHeroCell, "comm/tavern/tavern_hero_1.png", kHeroCell, centre,
                                                 3);
            if (ownsHero(hero->id)) {
                if (Sprite* mark = Sprite::create("comm/tavern/yizhaomu.png")) {
                    mark->setPosition(centre);
                    cell->addChild(mark, 10, kOwnedMarkTag);
                }
            }
        }
        auto* item = new _CellInfo();
        item->itemId = id;
        // create returns an autoreleased sprite, so the item's raw pointer needs this reference to
        // stay valid.
        cell->retain();
        cell->setTag(id);
        item->node = cell;
        _list->addItem(item);
    }
}

int WinHouseLayer::onListCellTouched(int tag)
{
    showHeroStats(tag);
    return 0;
}

void WinHouseLayer::showHeroStats(int heroId)
{
    const _heroInfo* hero = TablesManager::getInstance()->GetHeroInfo(heroId);
    if (!hero) return;
    if (_name) _name->setString(hero->name);
    if (_price) _price->setString(std::to_string(hero->price));
    if (_text) _text->setString(statsText(*hero));
    _chosenHero = heroId;
}

void WinHouseLayer::recruitHero(int tab)
{
    if (tab != kTabHeroes) return;
    // _chosenHero starts at -1. Without a known hero this returns before the waiting display goes
    // up, since no request is sent whose reply could take it down.
    if (!TablesManager::getInstance()->GetHeroInfo(_chosenHero)) return;
    showWaiting();
    MessageCommand::getInstance()->SendHeroRecruit(_chosenHero);
}

void WinHouseLayer::markShownTab()
{
    for (ButtonSprite* button : getButtons())
        if (button->getActionId() == _shownTab) button->setState(1);
}

void WinHouseLayer::onButton(int actionId)
{
    switch (actionId) {
    // Returns instead of breaking, so the buttons are not touched once the window may be closed.
    case kActionClose: closeTownPopups(); return;
    case kTabHeroes:
        fillHeroList(kTabHeroes);
        _shownTab = kTabHeroes;
        break;
    case kActionRecruit: recruitHero(_shownTab); break;
    default: break;
    }
    markShownTab();
}
