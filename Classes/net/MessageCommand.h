// The one place where the client turns a request into bytes for the servers: one sender per
// request message. Each sender fills its message from its arguments and the global game state,
// writes the 12-byte frame header in front of the body and queues the frame for its
// connection (the game server, or the account server for the three account requests). The
// battle control events also go at once as a UDP datagram.
//
// Senders return 0 when the frame was queued and -1 when nothing was: the connection is not
// open (nothing is built then), a check of the sender's own failed, the message could not be
// serialised (a required field unset; logged), or the send ring refused the frame. The
// control-event senders always build their event, use up a sequence number and return 0.
//
// Main thread only. One instance: Singleton<MessageCommand>::getInstance().
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/Clock.h"
#include "common/Singleton.h"

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolMonsterCtrlEvent_2500;
class ProtocolMonsterShowEvent_2510;
} // namespace game
namespace login {
class ProtocolServerPlayerLoginAck_50003;
} // namespace login
} // namespace protocol
} // namespace Qandorix
} // namespace com

class MessageCommand : public Singleton<MessageCommand> {
public:
    // The clock the senders read (heartbeat time, the leaderboard's day).
    void setClock(Clock clock) { _clock = std::move(clock); }
    const Clock& clock() const { return _clock; }

    // --- relays of messages the battle built, heartbeat and battle control events ---
    int SendMonsterShowEvent(const com::Qandorix::protocol::game::ProtocolMonsterShowEvent_2510& message);
    int SendMonsterCtrlEvent(const com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500& message);
    // The TCP heartbeat (room id in the header), then the UDP echo.
    int SendHeartBeat();
    // A destroyed map block at (column, row).
    int SendUserCtrlEventBlock(int column, int row, int seat);
    // A dead player tank (value: its seat) or monster, reported by the player in `seat`.
    int SendUserCtrlEventPlayerDeath(int value, int seat, int extra);
    int SendUserCtrlEventMonsterDeath(int monsterId, int seat, int extra);
    // A picked map item: code travels in field 2, then field 4 = [first, second].
    int SendUserCtrlEventItem(int code, int second, int seat, int first);
    // A tank's state: field 4 = [b:a] and, when neither c nor d is negative, [d:c].
    int SendUserCtrlEventHit(int subKind, int a, int b, int index, int seat, int c, int d);
    // A command of the local player (kinds 1 to 10) at (x, y) in design units: the value (a
    // weapon, skill or item id) in field 2, the facing and the speed in field 3, the arguments
    // in field 4. Moves and stops also go straight to the room's peers.
    int SendUserCtrlEventCommand(int kind, int seat, int x, int y, int value, int facing, int speed,
                                 const std::vector<int32_t>& arguments);

    // --- account server ---
    int SendServerPlayerLogin(const std::string& userName, const std::string& password);
    int SendServerPlayerRegister(const std::string& userName, const std::string& password, const std::string& third);
    int SendServerOneKeyRegister();
    // The account server's answer to the log-in: ends the account connection's loop, stores the
    // open id of an accepted log-in and pushes local event 1 (accepted) or 4 (refused, also for
    // an answer that cannot be read). Returns 0.
    int HandleServerPlayerLoginAck(const std::string& body);
    // The same for an answer the dispatcher has already parsed.
    int HandleServerPlayerLoginAck(const com::Qandorix::protocol::login::ProtocolServerPlayerLoginAck_50003& ack);

    // --- game server: log-in and role creation ---
    int SendUserLogin();
    int SendUserRegister(const std::string& roleName, const std::string& otherText, int heroId, int sex);
    // The same without the second text, which the request does not carry.
    int SendUserRegister(const std::string& roleName, int heroId, int sex);

    // --- rooms and lobby ---
    int SendUserCreateRoom(const std::string& firstText, const std::string& password, int value);
    int SendUserEnterRoom(int roomId, const std::string& password);
    int SendUserExitRoom(int roomId, int seat);
    int SendGetRoomList(int page, int listType);
    int SendGetRoomPlayerInfo(int roomId);
    int SendPlayerQuickEnterRoom(int first, int filter);
    int SendPlayerRoomHeart(int roomId);

    // --- the room owner's settings and the start ---
    int SendChangeRoomType(int roomId, int type);
    int SendPlayerSwitchRoomGameMode(int roomId, int mode);
    int SendArenaSeatLock(int seat, int lock, int roomId);
    int SendPlayerPvpSelectMap(int mapId, int roomId);
    // The room id comes from the room record; the third argument is not sent.
    int SendCreateRoomChangeHero(int seat, int heroId, int unused = 0);
    int SendCreateRoomHeroReady(int seat, int roomId, int ready);
    int SendPlayGame(int roomId, int kind, int levelId, int extra);
    int SendMatchRoomRequest(int roomId, int value);
    int SendCloseMatchRoomRequest(int roomId, int value);
    int SendRoomKickPlayerOut(int roomId, int seat);

    // --- battle flow and the map editor ---
    int SendPVPStartPacket(int roomId, int value);
    int SendGameStart(int value);
    int SendGameChat(int roomId, int phraseId, int seat);
    // fifth and sixth are sent only when 0 or more; the offline game types add the player's
    // three item-slot values.
    int SendBattleReport(int first, int levelId, int roomId, int fifth, int sixth);
    int SendCreateMap(int mapId, const std::string& name, int editedMapId, const std::string& mapText);

    // --- items and heroes ---
    int SendBuyProduct(int productId);
    // roomWord is sent only when it is 1 or more.
    int SendPlayerEquipItem(int slot, int roomWord);
    int SendPlayerTakeOffEquipItem(int position, int roomWord);
    int SendPlayerSaleItem(int slot);
    int SendPlayerEquipHero(int heroId);
    int SendHeroRecruit(int heroId);

    // --- chat, friends and challenges ---
    // The room id is the room record's; the fourth argument is not sent.
    int SendPlayerChatMessage(const std::string& text, int channel, int64_t firstId, int unused, const std::string& name,
                              int64_t secondId);
    // -1 without sending for the player's own id, even while connected.
    int SendAddNewFriendRequest(int64_t targetId, const std::string& name, int vipLevel, int level, int sex, int heroId);
    int SendDeleteFriendRequest(int64_t friendId);
    int SendPlayerFriendGift(int slot, int64_t friendId);
    int SendPlayerAddFriendByName(const std::string& name);
    int SendPlayerChallengeReq(int64_t friendId);
    int SendPlayerChallengeEchoServer(int64_t challengerId);

    // --- mail, settings, guide, rewards, leaderboard and codes ---
    int SendOpenMail(int mailId);
    int SendDeleteMail(int mailId);
    // Packs the option globals into the options word.
    int SendPlayerSaveConfig();
    int SendPlayerSaveUserGuide(int stepId);
    int SendSignIn(int value);
    int SendGetWeekGift(int value);
    int SendGetActiveGift(int value);
    int SendBuyEveryDaySpacilProduct(int offerId);
    int SendExchangeProduct(int goodsId);
    // -1 without sending while both cached leaderboard texts are filled and were taken today
    // (the local day of hoursWestOfUtc).
    int SendGetGameBillBoard();
    int SendGetBillBoardGift(int board);
    int SendPlayerGameCode(const std::string& code);

private:
    Clock _clock;

    int sendControlEvent(int kind, int seat, int x, int y, int code, int facing, int lowBits, const int32_t* values,
                         int valueCount, int udpMode);
};
