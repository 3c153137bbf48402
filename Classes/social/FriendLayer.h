// The friend window (feature and screen 33): the friends on the left, the player's own backpack
// on the right in four tabs (item, skill, dress, weapon). With a friend picked the player
// deletes the friend, gives the item picked in the grid, or challenges the friend (when
// challenges are on); a grid touch opens the item's detail card; the add button opens the
// add-friend dialog.
//
// What a button acts on is always a row the player picked in the list as it is shown: a
// rebuilt list forgets the picked row, so a reply that reorders the friends can never turn a
// delete, gift or challenge onto another friend.
#pragma once
#include "cocos2d.h"
#include "windows/WindowLayer.h"

class AddNewFriendLayer;
class CellListCtronller;
class DialogLayer;

// The backpack slot of the last gift.
extern int friendGiftSlot;

class FriendLayer : public WindowLayer {
public:
    static constexpr int kActionClose = 0;
    static constexpr int kTabItem = 1;
    static constexpr int kTabSkill = 2;
    static constexpr int kTabDress = 3;
    static constexpr int kTabWeapon = 4;
    static constexpr int kActionDelete = 5;
    static constexpr int kActionGive = 6;
    static constexpr int kActionChallenge = 7;
    static constexpr int kActionAddFriend = 8;
    static constexpr int kGridWindowId = 33;
    static constexpr int kFriendListWindowId = 34;
    static constexpr int kAddFriendTag = 8;
    // The town overlay's wait for a challenged friend.
    static constexpr int kChallengeWaitingKind = 1;

    CREATE_FUNC(FriendLayer);
    static cocos2d::Scene* createScene();
    bool init() override;
    void onExit() override;
    void update(float) override {}

    void setPopupScale(float scale) override;
    void showWaiting() override;
    void showFriendList();
    void showFriendItems(int tab);
    int onListCellTouched(int tag) override;
    void showItemDetail(int slot);
    void closeItemDetail();
    void onFriendListSync();
    void onFriendGiftAck();
    void askOverlayForChallengeWaiting();

    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    int getCurrentTab() const { return _currentTab; }
    int getShownTab() const { return _shownTab; }
    CellListCtronller* getItemGrid() const { return _grid; }
    CellListCtronller* getFriendList() const { return _friendList; }
    DialogLayer* getItemDetail() const { return _detail; }
    AddNewFriendLayer* getAddFriendDialog() const;
    // Says what a friend button needs picked first (a key of the language table).
    void tellToPick(const char* key);

protected:
    void onButton(int actionId) override;

private:
    FriendLayer() = default;

    CellListCtronller* _grid = nullptr;
    CellListCtronller* _friendList = nullptr;
    int _currentTab = kTabWeapon;
    int _shownTab = 0;
    int _pickedFriendSlot = -1;
    cocos2d::Vec2 _savedGridOffset;
    cocos2d::Vec2 _savedFriendOffset;
    DialogLayer* _detail = nullptr; // a child while open
    unsigned char _detailOpen = 0;
    bool _closed = false;
};
