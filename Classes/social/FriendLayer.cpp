/*
 * Runs a window with the player's backpack on four tabs beside the friend list, and sends delete,
 * gift and challenge requests for the rows picked. A tab press only sets _currentTab; onTouchEnded
 * refills the grid when that differs from _shownTab. Rows stand for slots in the shared playerInfo
 * arrays, not for product or player ids, so a list has to be filled again once its array changes.
 * Delete and give save the scroll offset of their list, and onFriendListSync and onFriendGiftAck
 * put it back after the refill.
 */
#include "social/FriendLayer.h"

#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "shell/CellListCtronller.h"
#include "shell/DialogLayer.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "social/AddNewFriendLayer.h"
#include "social/FriendRows.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

USING_NS_CC;

// The backpack slot of the latest gift, kept outside the class. A give press sets it as soon as an
// item is picked, even when no friend is picked and nothing is sent.
int friendGiftSlot = 0;

namespace {
// found tells a missing table row from a row whose texts are empty. itemKind is filled from the
// item table only and stays 0 for weapons and skills.
struct ItemCard {
    bool found = false;
    std::string name;
    std::string icon;
    std::string description;
    int itemKind = 0;
};

// The table row of a backpack entry by its kind: 1 weapon, 2 skill, 3 to 5 item.
ItemCard friendItemCard(int kind, int id)
{
    // A kind outside 1 to 5, or an id its table lacks, comes back as this untouched card with
    // found false.
    ItemCard card;
    TablesManager* t = TablesManager::getInstance();
    if (kind == 1) {
        if (const _weapon_data_Info* w = t->GetWeaponDataInfo(id))
            card = {true, w->name, w->iconImage, w->description, 0};
    } else if (kind == 2) {
        if (const _skill_data_Info* s = t->GetSkillDataInfo(id))
            card = {true, s->name, s->iconImage, s->description, 0};
    } else if (kind >= 3 && kind <= 5) {
        if (const _item_data_Info* i = t->GetItemDataInfo(id))
            card = {true, i->name, i->iconImage, i->description, i->category};
    }
    return card;
}

// Whether a backpack entry's kind belongs on the tab (and which table row it reads).
bool friendEntryFitsTab(int tab, int kind)
{
    // Kind 5 fits none of the tabs, although friendItemCard can look it up.
    switch (tab) {
    case FriendLayer::kTabSkill: return kind == 2;
    case FriendLayer::kTabDress: return kind == 4;
    case FriendLayer::kTabWeapon: return kind == 1;
    case FriendLayer::kTabItem: return kind == 3;
    default: return false;
    }
}

// Holds the backpack size between 0 and kProductSlots, so a loop up to it stays within the product
// slots: a size of -1 gives 0.
int backpackSlots()
{
    int n = playerInfo.values[_PlayerInfo::kValueBackpackSize];
    if (n > _PlayerInfo::kProductSlots) n = _PlayerInfo::kProductSlots;
    return n < 0 ? 0 : n;
}
} // namespace

Scene* FriendLayer::createScene()
{
    return createSceneWith<FriendLayer>(kScreenFriends, false);
}

bool FriendLayer::init()
{
    if (!initWindow(true)) return false;
    setTag(kScreenFriends);
    addBackground("comm/friend/friend.png");
    addCloseButton(342, 220, 10);
    addButton("comm/backpack/backpack_weapon1.png", "comm/backpack/backpack_weapon2.png",
              "comm/backpack/backpack_weapon2.png", kTabWeapon, fromCentre(-52, 160), 2);
    addButton("comm/backpack/backpack_dress1.png", "comm/backpack/backpack_dress2.png",
              "comm/backpack/backpack_dress2.png", kTabDress, fromCentre(27, 160), 2);
    addButton("comm/backpack/backpack_item1.png", "comm/backpack/backpack_item2.png",
              "comm/backpack/backpack_prop2.png", kTabItem, fromCentre(106, 160), 2);
    addButton("comm/backpack/backpack_skill1.png", "comm/backpack/backpack_skill2.png",
              "comm/backpack/backpack_skill2.png", kTabSkill, fromCentre(185, 160), 2);
    addButton("comm/friend/friend_delete.png", "comm/backpack/friend_delete.png", "comm/backpack/friend_delete.png",
              kActionDelete, fromCentre(-236, -213), 2);
    addButton("comm/friend/friend_get.png", "comm/backpack/friend_get.png", "comm/backpack/friend_get.png",
              kActionGive, fromCentre(250, -213), 2);
    if (challengeEnabled == 1)
        addButton("comm/friend/friend_challenge.png", "comm/backpack/friend_challenge.png",
                  "comm/backpack/friend_challenge.png", kActionChallenge, fromCentre(100, -213), 2);
    // The window's own control for the add-friend dialog, between delete and challenge.
    addButton("comm/friend/friend_add.png", "comm/friend/friend_add.png", "comm/friend/friend_add.png",
              kActionAddFriend, fromCentre(-90, -213), 2);

    _grid = CellListCtronller::create(Size(379, 289));
    if (!_grid) return false;
    _grid->setupTable(22, CellListCtronller::kDirectionVertical, 73, 75, 5);
    _grid->setWindowId(kGridWindowId);
    // The grid alone gets this window as its owner here, for the detail of a touched cell; the
    // friend list is read through pickedSlot when a button is pressed.
    _grid->owner = this;
    _grid->setAnchorPoint(Vec2::ZERO);
    _grid->setPosition(fromCentre(-73, -152));
    addChild(_grid, 5);
    addScaledList(_grid);

    Size rowSize(190, 56);
    if (Sprite* probe = Sprite::create("comm/chat/dialog_friend_box.png")) rowSize = probe->getContentSize();
    _friendList = CellListCtronller::create(Size(200, 360));
    if (!_friendList) return false;
    _friendList->setupTable(22, CellListCtronller::kDirectionVertical, rowSize.width, rowSize.height + 5, 1);
    _friendList->setWindowId(kFriendListWindowId);
    _friendList->setAnchorPoint(Vec2::ZERO);
    _friendList->setPosition(fromCentre(-317, -166));
    addChild(_friendList, 5);
    addScaledList(_friendList);

    if (ButtonSprite* weapon = getButton(kTabWeapon)) weapon->setState(1);
    scheduleUpdate();
    // Both fills write into lists made above, so they come after the last early return for a list
    // that couldn't be created.
    showFriendItems(kTabWeapon);
    showFriendList();
    return true;
}

void FriendLayer::onExit()
{
    // Set before the grid is emptied, so that onTouchEnded doesn't fill it again while the window
    // goes away.
    _closed = true;
    if (_grid) _grid->clearItems();
    unscheduleUpdate();
    WindowLayer::onExit();
}

void FriendLayer::setPopupScale(float scale)
{
    WindowLayer::setPopupScale(scale);
}

void FriendLayer::showWaiting()
{
    showHostWaiting();
}

void FriendLayer::askOverlayForChallengeWaiting()
{
    // The waiting sign for a challenge belongs to the town overlay; when there is none, no sign is
    // shown, yet the caller still sends the request.
    if (auto* overlay = findOnScreen<WindowLayer>(kTagTownOverlay)) overlay->showChallengeWaiting(kChallengeWaitingKind);
}

void FriendLayer::showFriendList()
{
    FriendRows::fill(_friendList);
}

// Fills the grid with the backpack entries of one tab. Equipped entries, empty slots and kinds of
// other tabs are passed over, while a box picture that can't be loaded ends the loop.
void FriendLayer::showFriendItems(int tab)
{
    _shownTab = tab;
    _grid->clearItems();
    _pad.showTab({kTabItem, kTabSkill, kTabDress, kTabWeapon}, tab);
    // This test needs kTabItem to stay the lowest and kTabWeapon the highest of the four tab
    // numbers; for a tab outside them the grid stays empty.
    if (tab < kTabItem || tab > kTabWeapon) return;
    const int slots = backpackSlots();
    for (int slot = 0; slot < slots; ++slot) {
        const _PlayerProductInfo& p = playerInfo.products[slot];
        // The kind is tested before the table lookup, so a missing row for an entry of another tab
        // can't cut this tab's listing short.
        if (p.equipped == 1 || p.productId == 0 || !friendEntryFitsTab(tab, p.kind)) continue;
        const ItemCard card = friendItemCard(p.kind, p.productId);
        // A row the tables lack ends the listing.
        if (!card.found) break;
        if (tab == kTabItem && card.itemKind == 4) continue;
        Sprite* box = Sprite::create("comm/backpack/backpack_box1.png");
        if (!box) break;
        const Vec2 middle(box->getContentSize().width / 2, box->getContentSize().height / 2);
        // An entry whose icon can't be loaded is still listed, as a box without a picture.
        if (Sprite* icon = Sprite::create(resolveIconPath(card.icon + ".png"))) {
            icon->setScale(tab == kTabSkill ? 1.0f : 0.72f);
            icon->setPosition(middle);
            box->addChild(icon, 1);
        }
        CellListCtronller::addSelectionFrame(box, "SandUIMore/backpack_box2_0.png", "comm/backpack/backpack_box2.png",
                                             "", middle, tab == kTabSkill ? 15 : 10);
        auto* item = new _CellInfo();
        // The slot, not the product id, goes into the item and the tag: the detail and the gift
        // both find the entry through it, and two slots may hold the same product.
        item->itemId = slot;
        box->setTag(slot);
        // The reference taken here keeps the autoreleased box alive while the item refers to it.
        box->retain();
        item->node = box;
        _grid->addItem(item);
    }
}

int FriendLayer::onListCellTouched(int tag)
{
    showItemDetail(tag);
    return 0;
}

void FriendLayer::showItemDetail(int slot)
{
    // The old detail goes first, so at most one is open, and a touch on an entry that can't be
    // described still closes it.
    closeItemDetail();
    // The slot arrives as a bare cell tag, so it is checked against the array's range before it is
    // used as an index.
    if (slot < 0 || slot >= _PlayerInfo::kProductSlots) return;
    const _PlayerProductInfo& p = playerInfo.products[slot];
    if (p.kind < 1 || p.kind > 5) return;
    const ItemCard card = friendItemCard(p.kind, p.productId);
    if (!card.found || card.name.empty() || card.description.empty()) return;
    DialogLayer* detail = DialogLayer::create(Size(230, 233));
    if (!detail) return;
    detail->setSwallowAll(false);
    detail->setBackground("comm/backpack/backpack_detail.png", false);
    detail->setPosition(Vec2(_winSize.width / 2 - 115, _winSize.height / 2 - 136.5f));
    const Color4B brown(142, 73, 53, 255);
    Label* title = Label::createWithSystemFont(card.name + "  x" + std::to_string(p.count), "", 23, Size(180, 30));
    title->setTextColor(brown);
    title->setAnchorPoint(Vec2(0, 1));
    title->setPosition(Vec2(15, 213));
    detail->addChild(title, 5);
    Label* text = Label::createWithSystemFont(card.description, "", 20, Size(194, 150));
    text->setTextColor(brown);
    text->setAnchorPoint(Vec2(0, 1));
    text->setPosition(Vec2(20, 178));
    detail->addChild(text, 5);
    if (auto* close = MenuItemImage::create("comm/backpack/backpack_detail_out.png", "comm/backpack/backpack_detail_out.png",
                                            [this](Ref*) { closeItemDetail(); })) {
        close->setTag(10);
        detail->addMenuItem(close, Vec2(210, 213));
    }
    addChild(detail, 10);
    // The pointer and the flag are set together here and cleared together in closeItemDetail,
    // which does nothing unless both are set.
    _detail = detail;
    _detailOpen = 1;
}

void FriendLayer::closeItemDetail()
{
    if (!_detailOpen || !_detail) return;
    _detail->removeAllChildrenWithCleanup(true);
    _detail->removeFromParentAndCleanup(true);
    _detail = nullptr;
    _detailOpen = 0;
}

AddNewFriendLayer* FriendLayer::getAddFriendDialog() const
{
    // The dialog removes itself on a no press, so it is looked up by tag each time; a kept pointer
    // would be left dangling. Null means that it isn't open.
    return dynamic_cast<AddNewFriendLayer*>(getChildByTag(kAddFriendTag));
}

void FriendLayer::onFriendListSync()
{
    showFriendList();
    // This is the offset from the latest delete press, set after the refill so that it applies to
    // the new rows.
    _friendList->setContentOffset(_savedFriendOffset);
}

void FriendLayer::onFriendGiftAck()
{
    // A gift can change what the slots hold, so the cells are made anew from playerInfo before the
    // offset saved by the give press is put back.
    showFriendItems(_currentTab);
    _grid->setContentOffset(_savedGridOffset);
}

void FriendLayer::onTouchEnded(Touch* touch, Event* event)
{
    WindowLayer::onTouchEnded(touch, event);
    if (_closed) return;
    _pad.showTab({kTabItem, kTabSkill, kTabDress, kTabWeapon}, _currentTab);
    // The tab lights are set after every touch, but the grid is refilled only on a real change:
    // new cells on each touch would lose the pick that the give button reads.
    if (_currentTab != _shownTab) showFriendItems(_currentTab);
}

void FriendLayer::tellToPick(const char* key)
{
    // Without a pick the button would do nothing at all: the player is told what it needs.
    showMessageOnScreen(getLocalizedText(key));
}

void FriendLayer::onButton(int actionId)
{
    MessageCommand* send = MessageCommand::getInstance();
    switch (actionId) {
    case kActionClose:
        // Set before the overlay is asked, because closing its popups may take this window away.
        _closed = true;
        if (auto* overlay = findOnScreen<WindowLayer>(kTagTownOverlay)) overlay->closePopups();
        break;
    case kTabItem:
    case kTabSkill:
    case kTabDress:
    case kTabWeapon: _currentTab = actionId; break;
    case kActionDelete: {
        // Saved now because the answer refills the list through onFriendListSync, when the old
        // place can no longer be read.
        _savedFriendOffset = _friendList->getSavedOffset();
        const int slot = FriendRows::pickedSlot(_friendList);
        if (slot < 0) {
            tellToPick("FriendPickFirst");
            break;
        }
        _pickedFriendSlot = slot;
        // Requests go out for slots 0 to 49; a higher one is remembered in _pickedFriendSlot but
        // sends nothing.
        if (slot <= 49) {
            showWaiting();
            send->SendDeleteFriendRequest(playerInfo.friends[slot].playerId);
        }
        break;
    }
    case kActionGive: {
        _savedGridOffset = _grid->getSavedOffset();
        const _CellInfo* item = _grid->getSelectedItem();
        // A gift needs two picks and the item is asked for first: with neither made, the player
        // reads the item hint, and the friend hint only on a later press.
        if (!item || _currentTab < kTabItem || _currentTab > kTabWeapon) {
            tellToPick("FriendGiftPickItem");
            break;
        }
        // The request names a place in the backpack, so the grid must still match
        // playerInfo.products when give is pressed.
        friendGiftSlot = item->itemId;
        const int slot = FriendRows::pickedSlot(_friendList);
        if (slot < 0) {
            tellToPick("FriendPickFirst");
            break;
        }
        _pickedFriendSlot = slot;
        if (slot <= 49 && friendGiftSlot <= 99) {
            showWaiting();
            send->SendPlayerFriendGift(friendGiftSlot, playerInfo.friends[slot].playerId);
        }
        break;
    }
    case kActionChallenge: {
        const int slot = FriendRows::pickedSlot(_friendList);
        if (slot < 0) {
            tellToPick("FriendPickFirst");
            break;
        }
        _pickedFriendSlot = slot;
        if (slot <= 49) {
            // The sign is asked for before the request goes out, and from the overlay, unlike
            // delete and give, which use showWaiting.
            askOverlayForChallengeWaiting();
            send->SendPlayerChallengeReq(playerInfo.friends[slot].playerId);
        }
        break;
    }
    case kActionAddFriend:
        // One dialog at a time: while it is open, another press does nothing. The tag given to
        // addChild is what this lookup finds.
        if (getAddFriendDialog()) break;
        if (AddNewFriendLayer* dialog = AddNewFriendLayer::create()) addChild(dialog, 10, kAddFriendTag);
        break;
    default: break;
    }
}
