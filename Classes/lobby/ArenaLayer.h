// The arena room list (screen 19): the open PvP rooms of the game server in two columns,
// filtered by game mode on the client, joined by a touch (with the password dialog for a
// password room), found by number, joined by the server's choice (quick join) or created. The
// list is asked for 0.5 s after the screen opens and then every 30 seconds. The town's shop,
// skill shop, backpack and chat windows open over it.
#pragma once
#include <vector>

#include "lobby/RoomRules.h"
#include "windows/WindowLayer.h"

class CellListCtronller;
class RoomEntryDialog;

class ArenaLayer : public WindowLayer {
public:
    enum Action {
        kBack = 0,
        kCreateRoom = 6,
        kFindRoom = 7,
        kQuickJoin = 8,
        kBackpack = 12,
        kSkillShop = 13,
        kShop = 14,
        kPageDown = 15,
        kPageUp = 16,
        kChatSend = 17,
        kFilterAll = 18,
        kFilterShooting = 19,
        kFilterBurst = 20,
    };
    static constexpr int kPopupZ = 50;
    static constexpr int kDialogZ = 10;
    static constexpr int kListZ = 5;
    static constexpr double kFirstRequestSeconds = 0.5;

    static cocos2d::Scene* createScene();
    CREATE_FUNC(ArenaLayer);
    bool init() override;
    void onExit() override;
    void update(float dt) override;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;

    void requestRoomList();
    void clearRoomList() { _rooms.clear(); }
    void addRoomInfo(const _pvp_room_info& row) { _rooms.push_back(row); }
    void refreshRoomList();
    int onListCellTouched(int tag) override;
    void enterRoomAt(int index);
    void openPopup(int id);

    const std::vector<_pvp_room_info>& getRooms() const { return _rooms; }
    int getModeFilter() const { return _modeFilter; }
    CellListCtronller* getRoomList() const { return _list; }
    RoomEntryDialog* getDialog() const { return _dialog; }

protected:
    bool pressesButton(int actionId) const override;
    void onButton(int actionId) override;

private:
    ArenaLayer() = default;
    void buildScreen();
    void openDialog(RoomEntryDialog* dialog);
    cocos2d::Node* makeRow(const _pvp_room_info& row, int index) const;

    std::vector<_pvp_room_info> _rooms;
    int _modeFilter = RoomRules::kFilterAll;
    double _lastListRequest = 0;
    int _page = 0;
    CellListCtronller* _list = nullptr;
    RoomEntryDialog* _dialog = nullptr; // a child while open
};
