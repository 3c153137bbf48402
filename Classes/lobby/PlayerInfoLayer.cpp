/*
 * Shows one seated player's details and turns its buttons into requests to the server. init makes
 * empty labels, and setPlayerInfo then fills them, adds the buttons that suit the viewer and keeps
 * the values that onButton later sends. Closing is left to the battle room.
 */
#include "lobby/PlayerInfoLayer.h"

#include "common/ScreenId.h"
#include "lobby/CreateRoomLayer.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "shell/ScreenLookup.h"
#include "tables/BattleRoomInfo.h"

USING_NS_CC;

bool PlayerInfoLayer::init()
{
    if (!initWindow(false)) return false;
    _pad.setClaim(ButtonPad::Claim::kOnButton);
    if (Sprite* bk = Sprite::create("comm/friend/pvp_add_friend.png")) {
        bk->setPosition(fromCentre(0, 0));
        addChild(bk, 0);
    }
    addCloseButton(214, 164);
    // Same order as _labels: name, sex, second, first, third, fourth.
    const Vec2 at[6] = {{-99, 105}, {-99, 56}, {-99, 7}, {127, 7}, {-127, -40}, {58, -40}};
    for (int i = 0; i < 6; ++i) {
        _labels[i] = Label::createWithSystemFont("", "", 22);
        _labels[i]->setAnchorPoint(Vec2(0, 0.5f));
        _labels[i]->setColor(Color3B(142, 73, 53));
        _labels[i]->setPosition(fromCentre(at[i].x, at[i].y) + _visibleOrigin);
        addChild(_labels[i], 5);
    }
    return true;
}

void PlayerInfoLayer::setPlayerInfo(int64_t playerId, const std::string& name, int first, int second, int sex,
                                    int hidden, int seat, int third, int fourth)
{
    // The local player's own card gets no buttons besides close. For anyone else the viewer's seat
    // decides: the room owner gets add and kick side by side at -99 and 99, others only add,
    // centred at 0. A viewer without a seat gives own = -1 and counts as no owner.
    if (playerId != playerInfo.playerId) {
        const int own = battleRoomInfo.seatOfPlayer(playerInfo.playerId);
        const bool owner = own >= 0 && battleRoomInfo.seats[own].isOwner == 1;
        const char* add = "comm/friend/pvp_add_friend_add.png";
        const char* out = "comm/friend/pvp_add_friend_out.png";
        if (owner) {
            addButton(add, add, add, kAddFriend, fromCentre(-99, -103), 10);
            addButton(out, out, out, kKick, fromCentre(99, -103), 10);
        } else {
            addButton(add, add, add, kAddFriend, fromCentre(0, -103), 10);
        }
    }
    _playerId = playerId;
    _name = name;
    _sex = sex;
    _first = first;
    _second = second;
    _third = third;
    _fourth = fourth;
    _hidden = hidden;
    _seat = seat;
    _labels[0]->setString(name);
    _labels[1]->setString(sex != 0 ? "女" : "男");
    // The second value stands above the first on the card, while the friend request sends them as
    // first, second.
    _labels[2]->setString(std::to_string(second));
    _labels[3]->setString(std::to_string(first));
    _labels[4]->setString(std::to_string(third));
    _labels[5]->setString(std::to_string(fourth));
}

void PlayerInfoLayer::onButton(int actionId)
{
    switch (actionId) {
    case kClose:
        if (auto* room = findOnScreen<CreateRoomLayer>(kScreenPvpRoom)) room->closePopups();
        return;
    case kAddFriend:
        MessageCommand::getInstance()->SendAddNewFriendRequest(_playerId, _name, _first, _second, _sex, _hidden);
        return;
    case kKick:
        // The server is told the seat, not the player id, so _seat must be the one passed in with
        // this player.
        MessageCommand::getInstance()->SendRoomKickPlayerOut(battleRoomInfo.roomId, _seat);
        return;
    default:
        return;
    }
}
