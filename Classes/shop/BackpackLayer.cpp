/*
 * Draws the player's goods, worn equipment, hero figure and attribute bars from the shared
 * playerInfo and the tables, and turns taps into requests. A touched cell only stores a selection
 * for its tab; the sell and equip buttons later read that selection and send it through
 * MessageCommand. No request changes playerInfo here: refreshAll redraws the window from whatever
 * playerInfo holds when it is called. As a redraw rebuilds the list, the scroll offset is saved
 * before a request and put back at the end of refreshAll.
 */
#include "shop/BackpackLayer.h"

#include <algorithm>

#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "shell/CellListCtronller.h"
#include "shell/DialogLayer.h"
#include "shell/GuideGlobals.h"
#include "shell/IconSprite.h"
#include "shell/MyCCProgressTimer.h"
#include "shell/NumberSprite.h"
#include "shell/ScreenLookup.h"
#include "shell/TankNBodySprite.h"
#include "shell/TransitionLoadingLayer.h"
#include "shop/ShopWindows.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

// Follows playerInfo.heroId: showHeroBody writes it each time it builds the figure.
int selectedHeroId = 0;

namespace {
const Color3B kPackTextColour(142, 73, 53);
constexpr float kSlotIconScale = 0.5f;
constexpr float kSkillIconScale = 0.695f;
constexpr int kSaleSound = 9211;
constexpr int kHeroFigureZ = 4;
constexpr int kFacingDown = 5;
const Vec2 kHeroFigureAt(-224, 78);
// Offsets from the window's centre, left column first. The index is the slot number used by
// takeOff and showEquipSlots: 0 weapon, 1 outfit, 2 skill, 3 to 5 the carried items.
const Vec2 kSlotAt[BackpackLayer::kSlotCount] = {{-295, 142}, {-295, 73}, {-295, 4},
                                                {-150, 142}, {-150, 73}, {-150, 4}};
const Vec2 kBarAt[BackpackLayer::kBarCount] = {{-196, -62}, {-196, -90}, {-196, -118}, {-196, -146}};
const int kItemSlotValues[] = {_PlayerInfo::kValueItemSlot1, _PlayerInfo::kValueItemSlot2,
                               _PlayerInfo::kValueItemSlot3};

// Depends on the ids of the goods tabs being consecutive. The hero tab must stay outside the
// range, because its selection is a hero id and not a backpack slot.
bool isGoodsTab(int tab)
{
    return tab >= BackpackLayer::kTabOutfits && tab <= BackpackLayer::kTabSkills;
}

// The clamp keeps loops over products inside the array whatever size playerInfo carries; a
// negative size counts as an empty backpack.
int backpackSize()
{
    return std::clamp(playerInfo.values[_PlayerInfo::kValueBackpackSize], 0, _PlayerInfo::kProductSlots);
}

// The row of goods of a kind: its name, description and icon; false when its table lacks it.
struct GoodsRow {
    std::string name, description, icon;
};
// Kind 1 is looked up among the weapons, 2 among the skills, 3 to 5 among the items. On false, out
// is left untouched, so callers test the result before reading it.
bool goodsRow(int kind, int id, GoodsRow* out)
{
    TablesManager* tables = TablesManager::getInstance();
    switch (kind) {
    case 1:
        if (const _weapon_data_Info* w = tables->GetWeaponDataInfo(id)) {
            *out = {w->name, w->description, w->iconImage};
            return true;
        }
        return false;
    case 2:
        if (const _skill_data_Info* s = tables->GetSkillDataInfo(id)) {
            *out = {s->name, s->description, s->iconImage};
            return true;
        }
        return false;
    case 3:
    case 4:
    case 5:
        if (const _item_data_Info* i = tables->GetItemDataInfo(id)) {
            *out = {i->name, i->description, i->iconImage};
            return true;
        }
        return false;
    default: return false;
    }
}

// Sorts goods by kind, except that the item tab takes two kinds, 3 and 5, and drops those whose
// row has category 4.
bool listedOnTab(const _PlayerProductInfo& p, int tab)
{
    switch (tab) {
    case BackpackLayer::kTabOutfits: return p.kind == 4;
    case BackpackLayer::kTabWeapons: return p.kind == 1;
    case BackpackLayer::kTabItems: {
        if (p.kind != 3 && p.kind != 5) return false;
        const _item_data_Info* item = TablesManager::getInstance()->GetItemDataInfo(p.productId);
        // An item without a row still counts as listed here; showItemGrid then fails to find its
        // row and ends the listing there.
        return !item || item->category != 4;
    }
    case BackpackLayer::kTabSkills: return p.kind == 2;
    default: return false;
    }
}
} // namespace

Scene* BackpackLayer::createScene()
{
    return createSceneWith<BackpackLayer>(kScreenBackpack, false);
}

// Returns -1 for a divisor of zero or less, which showProperties takes as "draw no bar". Otherwise
// the share is cut to 0..100: 30 of 120 gives 25, while 150 of 120 comes to 125 and is held at
// 100. The long long arithmetic keeps value * 100 from overflowing for int inputs.
int BackpackLayer::barPercent(long long value, long long divisor)
{
    if (divisor <= 0) return -1;
    return static_cast<int>(std::clamp<long long>(value * 100 / divisor, 0, 100));
}

// Counts against the whole backpack, not one tab, and worn goods still fill their box. With a size
// of 20 and 7 non-zero product ids the result is 13.
int BackpackLayer::freeBoxCount(int size)
{
    const int n = std::clamp(size, 0, _PlayerInfo::kProductSlots);
    int used = 0;
    for (int i = 0; i < n; ++i) used += playerInfo.products[i].productId != 0 ? 1 : 0;
    return std::max(0, n - used);
}

// Attribute row 1 supplies the full-scale values for every hero. Without that row or the hero's
// own, all four entries stay -1 and no bar is shown.
std::array<int, BackpackLayer::kBarCount> BackpackLayer::barPercents()
{
    std::array<int, kBarCount> bars{-1, -1, -1, -1};
    TablesManager* tables = TablesManager::getInstance();
    const _heroInfo* hero = tables->GetHeroInfo(playerInfo.heroId);
    const _hero_attr_info* full = tables->GetHeroAttrInfo(1);
    if (!hero || !full) return bars;
    const _weapon_data_Info* weapon = tables->GetWeaponDataInfo(playerInfo.values[_PlayerInfo::kValueWeaponId]);
    // Without a weapon row the hero's own attack is measured alone.
    bars[kBarAttack] = barPercent(static_cast<long long>(hero->attack) + (weapon ? weapon->damage : 0), full->maxAttack);
    // With no outfit row the entry keeps its -1, so that bar is missing rather than empty.
    if (const _item_data_Info* outfit = tables->GetItemDataInfo(playerInfo.values[_PlayerInfo::kValueOutfitItemId]))
        bars[kBarOutfit] = barPercent(outfit->effectValue15, full->maxArmour);
    bars[kBarLife] = barPercent(hero->life, full->maxLife);
    // A lower speed number fills more of the bar, so both sides are subtracted from 100. Speed 60
    // against a maxSpeed of 20 gives 40 of 80, a bar of 50 percent.
    bars[kBarSpeed] = barPercent(100LL - hero->speed, 100LL - full->maxSpeed);
    return bars;
}

std::string BackpackLayer::readIconFile(const std::string& name)
{
    return resolveIconPath(name);
}

bool BackpackLayer::init()
{
    if (!initWindow(true)) return false;
    _selections.fill(kNoSelection);
    for (int i = 0; i < kSlotCount; ++i) {
        IconSprite* icon = IconSprite::create("comm/backpack/backpack_hero_quipment1.png",
                                              "comm/backpack/backpack_hero_quipment2.png",
                                              "comm/backpack/backpack_hero_quipment2.png");
        // A slot whose picture fails is skipped; later users of _slotIcons test the entry for
        // null.
        if (!icon) continue;
        icon->setScale(1.2f);
        icon->setPosition(fromCentre(kSlotAt[i].x, kSlotAt[i].y));
        addChild(icon, 5);
        _slotIcons[static_cast<size_t>(i)] = icon;
    }
    addBackground("comm/backpack/backpack.png");
    showHeroBody();
    _valueLabel = Label::createWithSystemFont("", "", 22);
    _valueLabel->setColor(kPackTextColour);
    _valueLabel->setPosition(fromCentre(-216, -214) + _visibleOrigin);
    addChild(_valueLabel, 5);
    const char* sell = "comm/backpack/backpack_sell.png";
    addButton(sell, sell, sell, kActionSell, fromCentre(90, -214), 2);
    const char* equip = "comm/backpack/backpack_equip.png";
    addButton(equip, equip, equip, kActionEquip, fromCentre(250, -214), 2);
    const char* unload = "comm/backpack/backpack_unload.png";
    addButton(unload, unload, unload, kActionTakeOff, fromCentre(-60, -214), 2);
    _list = CellListCtronller::create(Size(379, 289));
    if (!_list) return false;
    _list->setupTable(22, CellListCtronller::kDirectionVertical, 73, 75, 5);
    // The list reports a touched cell to its owner, which arrives in onListCellTouched with the
    // tag of the cell's node.
    _list->owner = this;
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(fromCentre(-73, -152));
    addChild(_list, 5);
    addScaledList(_list);
    addCloseButton(342, 220);
    addButton("comm/backpack/backpack_weapon1.png", "comm/backpack/backpack_weapon2.png",
              "comm/backpack/backpack_weapon2.png", kTabWeapons, fromCentre(-52, 160), 2);
    addButton("comm/backpack/backpack_dress1.png", "comm/backpack/backpack_dress2.png",
              "comm/backpack/backpack_dress2.png", kTabOutfits, fromCentre(27, 160), 2);
    addButton("comm/backpack/backpack_item1.png", "comm/backpack/backpack_item2.png",
              "comm/backpack/backpack_prop2.png", kTabItems, fromCentre(106, 160), 2);
    addButton("comm/backpack/backpack_skill1.png", "comm/backpack/backpack_skill2.png",
              "comm/backpack/backpack_skill2.png", kTabSkills, fromCentre(185, 160), 2);
    addButton("comm/backpack/backpack_hero1.png", "comm/backpack/backpack_hero2.png",
              "comm/backpack/backpack_hero2.png", kTabHeroes, fromCentre(264, 160), 2);
    // The tab has to be set, and the list created, before refreshAll, which fills the list for
    // _currentTab.
    _currentTab = kTabWeapons;
    refreshAll();
    scheduleUpdate();
    return true;
}

void BackpackLayer::onExit()
{
    // The list owns the items and a reference to each node, so they are given up here before the
    // base class leaves the scene.
    if (_list) _list->clearItems();
    unscheduleUpdate();
    WindowLayer::onExit();
}

// Each tab keeps its own selection, so changing tabs does not lose the others. The value is an
// index into playerInfo.products on the goods tabs and a hero id on the hero tab; an unknown tab
// reads as kNoSelection.
int BackpackLayer::selectionOf(int tab) const
{
    return tab >= 0 && tab <= kTabHeroes ? _selections[static_cast<size_t>(tab)] : kNoSelection;
}

void BackpackLayer::setSelection(int tab, int value)
{
    if (tab >= 0 && tab <= kTabHeroes) _selections[static_cast<size_t>(tab)] = value;
}

// Must run before the list is rebuilt, since clearing it loses the position; restoreListOffset is
// the counterpart.
void BackpackLayer::rememberListOffset()
{
    _savedOffset = _list->getSavedOffset();
}

// The tabs are left out because pressTab sets their state and keeps the current one pressed.
bool BackpackLayer::pressesButton(int actionId) const
{
    return actionId == kActionClose || actionId == kActionSell || actionId == kActionEquip ||
           actionId == kActionTakeOff;
}

// A touch anywhere first takes down an open detail popup. The result is true whatever the base
// class answers, so that the end of the touch also arrives and can be tested against the equipment
// slots.
bool BackpackLayer::onTouchBegan(Touch* touch, Event* event)
{
    if (_detailOpen) closeItemDetail();
    WindowLayer::onTouchBegan(touch, event);
    return true;
}

void BackpackLayer::onTouchEnded(Touch* touch, Event* event)
{
    const Vec2 point = convertTouchToNodeSpace(touch);
    // A button under the finger wins over a slot: the base class handles it and the slots are not
    // tested, so one tap cannot trigger both.
    for (ButtonSprite* b : getButtons())
        if (b->getBoundingBox().containsPoint(point)) return WindowLayer::onTouchEnded(touch, event);
    WindowLayer::onTouchEnded(touch, event);
    for (int i = 0; i < kSlotCount; ++i) {
        IconSprite* icon = _slotIcons[static_cast<size_t>(i)];
        if (icon && icon->getBoundingBox().containsPoint(point)) {
            // Tapping a worn slot sends the take-off request at once, without the take-off button.
            takeOff(i);
            return;
        }
    }
}

// Only ids in the tab range are touched; the chosen tab gets state 1 and its siblings 0, so
// exactly one tab looks pressed.
void BackpackLayer::pressTab(int tab)
{
    for (ButtonSprite* b : getButtons()) {
        const int id = b->getActionId();
        if (id >= kTabOutfits && id <= kTabHeroes) b->setState(id == tab ? 1 : 0);
    }
}

void BackpackLayer::onButton(int actionId)
{
    playSoundEffect(kClickSound, false);
    switch (actionId) {
    case kActionClose:
        advanceGuide(kGuideTargetControl);
        // The town scene is requested only when closeShopWindows returns false. This case returns
        // instead of breaking, so the pressTab call at the end does not run on a window that was
        // just closed.
        if (!closeShopWindows()) TransitionLoadingLayer::switchTo(kScreenTown);
        return;
    case kTabOutfits:
    case kTabWeapons:
    case kTabItems:
    case kTabSkills:
    case kTabHeroes:
        _currentTab = actionId;
        showItemGrid(actionId);
        break;
    case kActionSell: sellChosen(); break;
    case kActionEquip:
        // One button serves two purposes: on the hero tab it picks the hero, elsewhere it equips
        // the selected goods.
        if (_currentTab == kTabHeroes) chooseHero();
        else equipChosen();
        break;
    case kActionTakeOff:
        // The slot the player chose last, while it still holds something.
        if (_chosenSlot >= 0) takeOff(_chosenSlot);
        break;
    default: break;
    }
    // Puts the current tab back into its pressed state after whichever button was handled.
    pressTab(_currentTab);
}

// Serves both a tap on the slot and the take-off button. kSlotValues maps the slot number to the
// playerInfo value that holds what is worn there, in the order of kSlotAt.
void BackpackLayer::takeOff(int slot)
{
    static const int kSlotValues[kSlotCount] = {_PlayerInfo::kValueWeaponId, _PlayerInfo::kValueOutfitItemId,
                                                _PlayerInfo::kValueSkillId, _PlayerInfo::kValueItemSlot1,
                                                _PlayerInfo::kValueItemSlot2, _PlayerInfo::kValueItemSlot3};
    if (slot < 0 || slot >= kSlotCount) return;
    // Remembered even when the slot turns out empty, so the take-off button acts on the slot
    // touched last.
    _chosenSlot = slot;
    // Zero means nothing is worn, and no request is sent.
    if (playerInfo.values[kSlotValues[slot]] == 0) return;
    rememberListOffset();
    // The room id goes along only for the outfit, slot 1, while the PVP room screen is present; in
    // all other cases 0 is sent.
    const int room = slot == 1 && findOnScreen<Node>(kScreenPvpRoom) ? battleRoomInfo.roomId : 0;
    showHostWaiting();
    MessageCommand::getInstance()->SendPlayerTakeOffEquipItem(slot, room);
}

// The selection on this tab is the hero's id, which is sent as it stands; zero or less sends
// nothing.
void BackpackLayer::chooseHero()
{
    const int hero = selectionOf(kTabHeroes);
    if (hero <= 0) return;
    rememberListOffset();
    showHostWaiting();
    MessageCommand::getInstance()->SendPlayerEquipHero(hero);
    // In a PVP room the seat has to change too, so a second request follows with the seat found by
    // the player's own id. If none of the eight seats matches, only the first request goes out.
    if (currentSceneId != kScreenPvpRoom) return;
    for (int seat = 0; seat < 8; ++seat) {
        if (battleRoomInfo.seats[seat].playerId == playerInfo.playerId) {
            showHostWaiting();
            MessageCommand::getInstance()->SendCreateRoomChangeHero(seat, hero, battleRoomInfo.roomId);
            return;
        }
    }
}

void BackpackLayer::equipChosen()
{
    // On the hero tab the selection is an id and would be misread as a backpack slot, so that tab
    // is turned away first.
    if (!isGoodsTab(_currentTab)) return;
    rememberListOffset();
    advanceGuide(kGuideTargetControl);
    const int slot = selectionOf(_currentTab);
    if (slot < 0 || slot >= backpackSize()) return;
    // Goods of kind 4, the outfits, carry the room id while the PVP room is present, matching what
    // takeOff does for slot 1.
    const bool outfitInRoom = playerInfo.products[slot].kind == 4 && findOnScreen<Node>(kScreenPvpRoom);
    showHostWaiting();
    MessageCommand::getInstance()->SendPlayerEquipItem(slot, outfitInRoom ? battleRoomInfo.roomId : 0);
}

void BackpackLayer::sellChosen()
{
    if (!isGoodsTab(_currentTab)) return;
    const int slot = selectionOf(_currentTab);
    if (slot < 0) return;
    rememberListOffset();
    if (slot >= backpackSize()) return;
    showHostWaiting();
    // The backpack slot is sent, not the product id, so the selection must still be an index below
    // the current backpack size.
    MessageCommand::getInstance()->SendPlayerSaleItem(slot);
}

// The offset is restored last, because showItemGrid clears and refills the list before it.
void BackpackLayer::refreshAll()
{
    dressHeroFigure();
    showPlayerValue();
    showItemGrid(_currentTab);
    showEquipSlots();
    showProperties();
    restoreListOffset();
}

// Adds a figure without looking for an older one, so a caller replacing the hero removes the old
// figure first, as onHeroChanged does.
void BackpackLayer::showHeroBody()
{
    selectedHeroId = playerInfo.heroId;
    if (TablesManager::getInstance()->GetHeroInfo(playerInfo.heroId)) {
        if (TankNBodySprite* figure = TankNBodySprite::create(playerInfo.heroId)) {
            figure->setPosition(fromCentre(kHeroFigureAt.x, kHeroFigureAt.y));
            figure->loadPartImages(kFacingDown);
            figure->playPoseAnimation(kFacingDown);
            figure->setScale(1.0f);
            addChild(figure, kHeroFigureZ);
            _heroFigure = figure;
            dressHeroFigure();
        }
    }
    // Runs even when no figure could be made: with no hero row every percentage is -1, which
    // removes the bars of the previous hero.
    showProperties();
}

void BackpackLayer::dressHeroFigure()
{
    if (!_heroFigure) return;
    // The worn outfit's decorations, as the battle's hero wears them.
    const _item_data_Info* o =
        TablesManager::getInstance()->GetItemDataInfo(playerInfo.values[_PlayerInfo::kValueOutfitItemId]);
    // Without an outfit row four zeros are passed, so the figure does not keep the decorations of
    // an outfit that was taken off.
    if (o) _heroFigure->setDecorations(o->outfitLeft, o->outfitRight, o->outfitUp, o->outfitDown);
    else _heroFigure->setDecorations(0, 0, 0, 0);
}

void BackpackLayer::onHeroChanged()
{
    if (_heroFigure) {
        _heroFigure->removeFromParentAndCleanup(true);
        // Cleared because showHeroBody may return without a new figure, and dressHeroFigure would
        // then use the removed one.
        _heroFigure = nullptr;
    }
    showHeroBody();
}

void BackpackLayer::showPlayerValue()
{
    if (_valueLabel) _valueLabel->setString(std::to_string(playerInfo.values[5]));
}

void BackpackLayer::showEquipSlots()
{
    TablesManager* tables = TablesManager::getInstance();
    // All slots are blanked first, since the lookups below only fill slots whose row exists.
    for (IconSprite* icon : _slotIcons) {
        if (!icon) continue;
        icon->setIcon("icon_touming");
        icon->clearIcon();
    }
    auto show = [&](int slot, float scale, const std::string& name) {
        if (IconSprite* icon = _slotIcons[static_cast<size_t>(slot)]) {
            icon->setIconScale(scale);
            icon->setIcon(name);
        }
    };
    if (const _weapon_data_Info* w = tables->GetWeaponDataInfo(playerInfo.values[_PlayerInfo::kValueWeaponId]))
        show(0, kSlotIconScale, w->iconImage);
    if (const _item_data_Info* o = tables->GetItemDataInfo(playerInfo.values[_PlayerInfo::kValueOutfitItemId]))
        show(1, kSlotIconScale, o->iconImage);
    if (const _skill_data_Info* s = tables->GetSkillDataInfo(playerInfo.values[_PlayerInfo::kValueSkillId]))
        show(2, kSkillIconScale, s->iconImage);
    for (int k = 0; k < 3; ++k) {
        // An item slot packs two numbers into one word: the item id in the upper 16 bits and the
        // count in the lowest 8. The word 458755 (0x00070003) is item 7, three pieces.
        const int32_t word = playerInfo.values[kItemSlotValues[k]];
        IconSprite* icon = _slotIcons[static_cast<size_t>(3 + k)];
        if (!icon) continue;
        icon->setIconScale(kSlotIconScale);
        // The shift is done unsigned, so an id of 32768 or more does not turn negative.
        if (const _item_data_Info* item = tables->GetItemDataInfo(static_cast<int>(static_cast<uint32_t>(word) >> 16))) {
            icon->setIcon(item->iconImage);
            icon->setCount(word & 0xFF);
        } else {
            icon->clearIcon();
        }
    }
}

void BackpackLayer::showProperties()
{
    // Looping by reference lets each entry be set to null after its bar is removed, so a bar
    // skipped below leaves no stale pointer.
    for (ProgressTimer*& bar : _bars) {
        if (bar) bar->removeFromParentAndCleanup(true);
        bar = nullptr;
    }
    const std::array<int, kBarCount> percents = barPercents();
    for (int i = 0; i < kBarCount; ++i) {
        if (percents[static_cast<size_t>(i)] < 0) continue;
        Sprite* picture = Sprite::create("comm/backpack/backpack_properties.png");
        if (!picture) continue;
        MyCCProgressTimer* bar = MyCCProgressTimer::create(picture);
        if (!bar) continue;
        bar->setType(ProgressTimer::Type::BAR);
        // Only the width changes with the percentage, and the midpoint's x of 0 fixes the left
        // edge: at 25 percent the left quarter of the picture shows.
        bar->setBarChangeRate(Vec2(1, 0));
        bar->setMidpoint(Vec2(0, 1));
        bar->setPercentage(static_cast<float>(percents[static_cast<size_t>(i)]));
        bar->setPosition(fromCentre(kBarAt[i].x, kBarAt[i].y));
        addChild(bar, 10);
        _bars[static_cast<size_t>(i)] = bar;
    }
}

void BackpackLayer::showItemGrid(int tab)
{
    _list->clearItems();
    // Hero pictures need larger cells than goods, so the layout is set again on every rebuild.
    if (tab == kTabHeroes) _list->setLayout(22, CellListCtronller::kDirectionVertical, 122, 143, 3);
    else _list->setLayout(22, CellListCtronller::kDirectionVertical, 73, 75, 5);
    pressTab(tab);
    TablesManager* tables = TablesManager::getInstance();
    if (isGoodsTab(tab)) {
        const int n = backpackSize();
        const bool skills = tab == kTabSkills;
        for (int i = 0; i < n; ++i) {
            const _PlayerProductInfo& p = playerInfo.products[i];
            // Empty slots, worn goods and goods of other tabs are passed over without ending the
            // loop.
            if (p.productId == 0 || p.equipped == 1 || !listedOnTab(p, tab)) continue;
            GoodsRow row;
            // Goods without their row end the listing of goods (the free boxes still follow).
            if (!goodsRow(p.kind, p.productId, &row)) break;
            Sprite* node = Sprite::create("comm/backpack/backpack_box1.png");
            if (!node) continue;
            const Vec2 middle(node->getContentSize().width / 2, node->getContentSize().height / 2);
            // A missing icon picture leaves a plain box, and the goods can still be selected.
            if (Sprite* icon = Sprite::create(readIconFile(row.icon + ".png"))) {
                icon->setPosition(middle);
                if (!skills) icon->setScale(0.72f);
                node->addChild(icon, 1);
            }
            CellListCtronller::addSelectionFrame(node, "SandUIMore/backpack_box2_0.png",
                                                 "comm/backpack/backpack_box2.png", "comm/backpack/backpack_box2.png",
                                                 middle, skills ? 15 : 10);
            // The tag is the index in products, not the position in the list. With weapons in
            // slots 0 and 2 and a skill in 1, the weapon tab shows two cells tagged 0 and 2, and
            // those numbers are what equip and sell send.
            node->setTag(i);
            // Sprite::create returns an autoreleased node; this extra reference is the one the
            // list takes over with the item.
            node->retain();
            auto* cell = new _CellInfo();
            cell->itemId = i;
            cell->node = node;
            _list->addItem(cell);
        }
        // The free boxes of the entire backpack follow on each goods tab, however few goods that
        // tab lists.
        const int free = freeBoxCount(n);
        for (int k = 0; k < free; ++k) {
            Sprite* node = Sprite::create("comm/backpack/backpack_box1.png");
            if (!node) break;
            if (IconSprite* box = IconSprite::create("comm/backpack/backpack_box1.png", "comm/backpack/backpack_box2.png",
                                                     "comm/backpack/backpack_box2.png")) {
                box->addOverlay("comm/backpack/backpack_box1.png", 0);
                box->setPosition(Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
                node->addChild(box, 3, CellListCtronller::kSelectionButtonTag);
            }
            // Free boxes share one tag, as none of them stands for a particular slot.
            node->setTag(kFreeBoxTag);
            node->retain();
            auto* cell = new _CellInfo();
            cell->itemId = kFreeBoxTag;
            cell->node = node;
            _list->addItem(cell);
        }
        return;
    }
    if (tab != kTabHeroes) return;
    for (int32_t hero : playerInfo.heroData) {
        logDebug("BACKPACKLAYER_BUTTON_TYPE_HERO:%d", hero);
        if (hero == 0) continue;
        const _heroInfo* row = tables->GetHeroInfo(hero);
        // An id without a row ends the hero listing, whereas a zero entry or a row with a non-zero
        // appearanceType is merely skipped.
        if (!row) break;
        if (row->appearanceType != 0) continue;
        Sprite* node = Sprite::create("comm/tavern/tavern_hero_0.png");
        if (!node) continue;
        const Vec2 middle(node->getContentSize().width / 2, node->getContentSize().height / 2);
        if (Sprite* portrait = Sprite::create("comm/tavern/tavern_hero_" + row->resName + ".png")) {
            portrait->setPosition(middle);
            node->addChild(portrait, 1, 1);
        }
        CellListCtronller::addSelectionFrame(node, "comm/tavern/tavern_hero_0.png", "comm/tavern/tavern_hero_1.png",
                                             "comm/tavern/tavern_hero_1.png", middle, 15);
        // Here the tag is the hero's id, which becomes the selection that chooseHero sends.
        node->setTag(hero);
        node->retain();
        auto* cell = new _CellInfo();
        cell->itemId = hero;
        cell->node = node;
        _list->addItem(cell);
    }
}

int BackpackLayer::onListCellTouched(int tag)
{
    showItemDetail(tag);
    return 0;
}

void BackpackLayer::showItemDetail(int tag)
{
    // Stored before anything else, so the choice holds even when no popup can be shown. For heroes
    // that is all a touch does.
    setSelection(_currentTab, tag);
    if (_currentTab == kTabHeroes) return;
    closeItemDetail();
    // A tag that is no index into products cancels the selection, so equip and sell have nothing
    // to act on.
    if (tag < 0 || tag >= _PlayerInfo::kProductSlots) {
        setSelection(_currentTab, kNoSelection);
        return;
    }
    const _PlayerProductInfo& p = playerInfo.products[tag];
    GoodsRow row;
    if (!goodsRow(p.kind, p.productId, &row)) return;
    const bool known = p.kind >= 1 && p.kind <= 5;
    const std::string count = "x" + std::to_string(known ? p.count : 1);
    if (row.name.empty() || row.description.empty()) return;
    const Size size(230, 233);
    DialogLayer* popup = DialogLayer::create(size);
    if (!popup) return;
    popup->setBackground("comm/backpack/backpack_detail.png", false);
    // The popup lets touches through, so a touch outside it still reaches this layer, whose
    // onTouchBegan closes it.
    popup->setSwallowAll(false);
    popup->setPosition(Vec2((_winSize.width - size.width) / 2, (_winSize.height - size.height) / 2 - 20));
    Label* title = Label::createWithSystemFont(row.name + "  " + count, "", 23, Size(180, 30));
    title->setAnchorPoint(Vec2(0, 1));
    title->setColor(kPackTextColour);
    title->setPosition(Vec2(15, 213));
    popup->addChild(title, 5);
    Label* text = Label::createWithSystemFont(row.description, "", 20, Size(194, 150));
    text->setAnchorPoint(Vec2(0, 1));
    text->setColor(kPackTextColour);
    text->setPosition(Vec2(20, 178));
    popup->addChild(text, 5);
    if (MenuItemImage* close = MenuItemImage::create("comm/backpack/backpack_detail_out.png",
                                                     "comm/backpack/backpack_detail_out.png",
                                                     [this](Ref* sender) { onDetailCloseItem(sender); })) {
        close->setTag(kDetailCloseTag);
        popup->addMenuItem(close, Vec2(210, 213));
    }
    addChild(popup, 10);
    // Plain pointers without a reference of their own: the layer's child list keeps the popup
    // alive, and closeItemDetail clears them when it removes it.
    _detailPopup = popup;
    _detailTitle = title;
    _detailOpen = 1;
}

// May be called with no popup open; it then only resets the state, which is why showItemDetail can
// call it unconditionally.
void BackpackLayer::closeItemDetail()
{
    if (_detailPopup) {
        _detailPopup->removeAllChildrenWithCleanup(true);
        _detailPopup->removeFromParentAndCleanup(true);
    }
    _detailPopup = nullptr;
    _detailTitle = nullptr;
    _detailOpen = 0;
}

void BackpackLayer::onDetailCloseItem(Ref* sender)
{
    auto* node = dynamic_cast<Node*>(sender);
    if (node && node->getTag() == kDetailCloseTag) closeItemDetail();
}

void BackpackLayer::restoreListOffset()
{
    // A saved y of 0 is treated as no saved position and shows the top of the list; other offsets
    // are set as they were.
    if (_savedOffset.y == 0) _list->scrollToTop();
    else _list->setContentOffset(_savedOffset);
}

void BackpackLayer::showSaleGain(int amount)
{
    Sprite* sign = Sprite::create("comm/backpack/backpack_add.png");
    if (!sign) return;
    playSoundEffect(kSaleSound, false);
    if (NumberSprite* number = NumberSprite::create("comm/number")) {
        number->setNumber(std::to_string(amount));
        // The number is a child of the sign, so it moves and shrinks with it: the gap of 28
        // appears as 8.4 at the scale of 0.3.
        number->setPosition(Vec2(sign->getContentSize().width + 28, sign->getContentSize().height / 2));
        sign->addChild(number, 3);
    }
    sign->setScale(0.3f);
    sign->setPosition(fromCentre(-266, -220));
    addChild(sign, 10);
    _saleGain = sign;
    // The sign rises by 50 in half a second and then removes itself through the callback.
    sign->runAction(Sequence::create(MoveTo::create(0.5f, fromCentre(-266, -170)),
                                     CallFuncN::create([this](Node* n) { removeSaleGainPopup(n); }), nullptr));
}

void BackpackLayer::removeSaleGainPopup(Node* popup)
{
    // A second sale within that half second makes _saleGain point to the newer sign, so the
    // pointer is cleared only when the sign being removed is still the current one.
    if (popup == _saleGain) _saleGain = nullptr;
    popup->removeFromParentAndCleanup(true);
}
