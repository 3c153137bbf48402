/*
 * Runs a paged room lobby whose differences come from the Design passed to the constructor. init
 * sets the global game type, asks for page 0 and then builds the window around an empty list. The
 * page buttons go from onButton through changePage, which moves _page and calls requestPage, the
 * one place that puts up the waiting box and sends the list request.
 */
#include "lobby/WarLobbyLayer.h"

#include "common/ScreenId.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "shell/CellListCtronller.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"

USING_NS_CC;

namespace {
// Two cells of 289 take 578 of the 585 width, and four rows of 90 take 360 of the 366 height.
const Size kRoomListSize(585, 366);
constexpr float kRoomCellWidth = 289;
constexpr float kRoomCellHeight = 90;
constexpr int kButtonZ = 2;
constexpr int kCloseZ = 10;
constexpr int kRoomListZ = 5;
} // namespace

bool WarLobbyLayer::init()
{
    // Set before the window is built, so the game type changes even when init then fails.
    GameType = _design.gameType;
    if (!initWindow(true)) return false;
    setTag(_design.featureTag);
    setButtonsAdvanceGuide(true);
    // Needs _design and _page only, so it can go out before the list exists.
    requestPage();

    addBackground(_design.background);
    addCloseButton(342, 220, kCloseZ);
    // Both lobbies use the friend war's page pictures.
    addButton("comm/friends_war/friends_war_left1.png", "comm/friends_war/friends_war_left2.png",
              "comm/friends_war/friends_war_left2.png", kActionPreviousPage, fromCentre(-304, 11), kButtonZ);
    addButton("comm/friends_war/friends_war_right1.png", "comm/friends_war/friends_war_right2.png",
              "comm/friends_war/friends_war_right2.png", kActionNextPage, fromCentre(304, 11), kButtonZ);
    const char* fast = "comm/pvp_room/pvp_room_fast.png";
    const char* create = "comm/pvp_room/pvp_room_create_room.png";
    const char* find = "comm/pvp_room/pvp_room_find_room.png";
    addButton(fast, fast, fast, kActionQuickJoin, fromCentre(-250, -212), kButtonZ);
    addButton(create, create, create, kActionCreateRoom, fromCentre(-108, -212), kButtonZ);
    addButton(find, find, find, kActionFindRoom, fromCentre(34, -212), kButtonZ);

    _roomList = CellListCtronller::create(kRoomListSize);
    if (!_roomList) return false;
    _roomList->setWindowId(kScreenArenaRoomList);
    _roomList->setupTable(22, CellListCtronller::kDirectionVertical, kRoomCellWidth, kRoomCellHeight, 2);
    _roomList->setAnchorPoint(Vec2::ZERO);
    // With its anchor at the lower left corner, the list reaches from -285.5 to 299.5 across and
    // from -173 to 193 up, measured from the window centre.
    _roomList->setPosition(fromCentre(-285.5f, -173));
    _roomList->owner = this;
    addChild(_roomList, kRoomListZ);
    addScaledList(_roomList);
    scheduleUpdate();
    return true;
}

void WarLobbyLayer::onExit()
{
    unscheduleUpdate();
    WindowLayer::onExit();
}

void WarLobbyLayer::showWaiting()
{
    showHostWaiting();
}

void WarLobbyLayer::requestPage()
{
    showWaiting();
    MessageCommand::getInstance()->SendGetRoomList(_page, _design.roomListType);
}

void WarLobbyLayer::changePage(int direction)
{
    // The directions are the page buttons' own action ids, which lets onButton pass its id
    // straight on.
    if (direction == kActionNextPage) {
        ++_page;
    } else if (direction == kActionPreviousPage) {
        // On page 0 this returns before requestPage, so neither a request nor a waiting box
        // appears; from page 2 the request would be for page 1.
        if (_page == 0) return;
        --_page;
    } else {
        return;
    }
    requestPage();
}

void WarLobbyLayer::onButton(int actionId)
{
    switch (actionId) {
    case kActionClose:
        closeTownPopups();
        break;
    case kActionPreviousPage:
    case kActionNextPage:
        changePage(actionId);
        break;
    case kActionCreateRoom:
    case kActionFindRoom:
    case kActionQuickJoin:
        showMessageOnScreen(getLocalizedText("PhysicalEnough"));
        break;
    default:
        break;
    }
}
