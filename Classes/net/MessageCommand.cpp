/*
 * Builds the client's requests to the account and game servers and queues them as framed messages;
 * battle control events and the heartbeat's echo also leave as UDP datagrams. Most senders take
 * one path: return -1 on a closed connection, fill the numbered fields from arguments and shared
 * state, then serialise, frame and queue through queueMessage. None waits for an answer, so a
 * result speaks of queueing, not of what the server did. The log-in reply handlers work the other
 * way: they end the account loop and report the outcome as a local event.
 */
#include "net/MessageCommand.h"

#include <atomic>

#include "Game.pb.h"
#include "Login.pb.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"
#include "common/FixedText.h"
#include "net/GameGlobals.h"
#include "net/LocalNetEvent.h"
#include "net/NetFrameHeader.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "net/SocketManager.h"
#include "net/UdpDatagram.h"
#include "net/WordPacking.h"
#include "tables/BattleRoomInfo.h"
#include "tables/ServerListGlobals.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;
using google::protobuf::MessageLite;

namespace {
constexpr int kUdpToServer = 1;
constexpr int kUdpToServerAndPeers = 2;
// Shown for every refused account log-in, whatever the server said.
const char* const kLoginRefusedText = "密码错误";

// A negative value means closed; 0 counts as open. The answer can be out of date at once, which is
// why queueMessage loads the connection again.
bool isClosed(const std::atomic<int>& connection)
{
    return connection.load() < 0;
}

// Many senders below have a parameter also called roomId, which hides this function inside them:
// there the caller's room is sent, and elsewhere roomId() reads the current battle room.
int roomId()
{
    return battleRoomInfo.roomId;
}

// Serialises the message (a message missing a required field is refused and logged by the
// codec), frames it and queues it on the connection as it is now: a connection that closed
// since the sender's first look gets nothing.
int queueMessage(const std::atomic<int>& connection, int msgId, int roomWord, const MessageLite& message)
{
    std::string body;
    if (!ProtocolCodec::Serialize(message, &body)) return -1;
    return SocketManager::GetInstance()->QueueFrame(connection.load(), NetFrameHeader::frame(msgId, roomWord, body));
}

int queueGame(int msgId, int roomWord, const MessageLite& message)
{
    // The atomic itself is passed on, not a loaded value, so queueMessage sees the connection as
    // it is after serialising.
    return queueMessage(gameSocket, msgId, roomWord, message);
}

// SendUdp itself sends nothing while UDP sending is switched off.
void sendDatagram(uint8_t kind, const std::string& body, int mode)
{
    SocketManager::GetInstance()->SendUdp(udpSocket.load(), UdpDatagram::make(kind, body), mode);
}
} // namespace

// --- relays, heartbeat, control events ---------------------------------------------------

int MessageCommand::SendMonsterShowEvent(const game::ProtocolMonsterShowEvent_2510& message)
{
    // This first look, repeated in the senders below, saves building a message for a closed
    // connection. It is no guarantee that the connection is still open when the frame is queued.
    if (isClosed(gameSocket)) return -1;
    return queueGame(ID_ProtocolMonsterShowEvent_2510, 0, message);
}

int MessageCommand::SendMonsterCtrlEvent(const game::ProtocolMonsterCtrlEvent_2500& message)
{
    if (isClosed(gameSocket)) return -1;
    return queueGame(ID_ProtocolMonsterCtrlEvent_2500, 0, message);
}

// Sends the local time, the sequence number and the measured average delay.
// HeartbeatTiming::applyReply later subtracts the time echoed in the reply from the same clock, so
// both must keep using wall time.
int MessageCommand::SendHeartBeat()
{
    if (isClosed(gameSocket)) return -1;
    int64_t now = _clock.wallMicros();
    game::ProtocolPlayerHeartBeat_100 beat;
    beat.set_field1(playerInfo.playerId);
    // The time is split so that each part fits 32 bits: 5000250 us becomes 5 s and 250 us.
    beat.set_field2(static_cast<int32_t>(now / 1000000));
    beat.set_field3(static_cast<int32_t>(now % 1000000));
    // The number is read here, not advanced. applyReply accepts a reply only if it carries the
    // value heartbeatSeq holds when the reply is handled, so advancing it makes earlier
    // heartbeats' replies stale.
    beat.set_field4(heartbeatSeq.load());
    beat.set_field5(averageDelay);
    beat.set_field6(roomId());
    int queued = queueGame(ID_ProtocolPlayerHeartBeat_100, roomId(), beat);

    // The echo goes out whether or not the heartbeat was queued, and its own outcome is not
    // reported: the returned value speaks for the heartbeat alone.
    game::ProtocolEchoPacket_4000 echo;
    echo.set_field1(playerInfo.playerId);
    std::string body;
    if (ProtocolCodec::Serialize(echo, &body)) sendDatagram(UdpDatagram::kEcho, body, kUdpToServer);
    return queued;
}

// The common path of all SendUserCtrlEvent methods: packs the event once and sends it over UDP and
// TCP, each only if its socket is open. Every path returns 0, even when serialising fails or both
// sockets are closed, so callers cannot learn from the result that an event went nowhere.
int MessageCommand::sendControlEvent(int kind, int seat, int x, int y, int code, int facing, int lowBits,
                                     const int32_t* values, int valueCount, int udpMode)
{
    ControlEvent parts;
    parts.kind = kind;
    parts.seat = seat;
    parts.x = x;
    parts.y = y;
    parts.roomId = roomId();
    parts.value = code;
    // Taken once per call, so the UDP and TCP copies of one event carry the same sequence number.
    // The number is used up even if nothing can be sent.
    parts.sequence = takeCtrlEventSeq();
    parts.facing = facing;
    parts.low = lowBits;
    const ControlEventWords words = packControlEvent(parts);
    game::ProtocolUserCtrlEvent_1039 event;
    event.set_field1(words.word);
    event.set_field2(words.field2);
    event.set_field3(words.field3);
    for (int i = 0; i < valueCount; ++i) event.add_field4(values[i]);
    std::string body;
    // Serialised before field 5 is set below: this order keeps the ticket out of the TCP copy.
    if (!ProtocolCodec::Serialize(event, &body)) return 0;
    if (!isClosed(udpSocket)) {
        // The datagram carries the seat's ticket (the TCP frame needs none: its connection says
        // who sent it).
        std::string datagramBody;
        // A ticket of 0 means there is none; datagramBody then stays empty and the datagram
        // carries the same body as the TCP frame.
        if (const int ticket = battleDatagramTicket.load()) {
            event.set_field5(ticket);
            ProtocolCodec::Serialize(event, &datagramBody);
        }
        sendDatagram(UdpDatagram::kControlEvent, datagramBody.empty() ? body : datagramBody, udpMode);
    }
    // Checked apart from the UDP socket, so losing one of the two still lets the event leave by
    // the other.
    if (!isClosed(gameSocket))
        SocketManager::GetInstance()->QueueFrame(gameSocket.load(),
                                                 NetFrameHeader::frame(ID_ProtocolUserCtrlEvent_1039, roomId(), body));
    return 0;
}

// Three senders share kBattleEventDestroyed and differ in the code: 0 for a player, 1 for a
// monster, 2 for a block. A block is named by its cell, with column as x and row as y. The null
// values pointer is fine because the count is 0 and it is never read.
int MessageCommand::SendUserCtrlEventBlock(int column, int row, int seat)
{
    return sendControlEvent(kBattleEventDestroyed, seat, column, row, 2, 0, 0, nullptr, 0, kUdpToServer);
}

// The cell stays 0, 0, since the two values identify what happened. The array may live on the
// stack because sendControlEvent copies its entries into the message before it returns.
int MessageCommand::SendUserCtrlEventPlayerDeath(int value, int seat, int extra)
{
    const int32_t values[] = {value, extra};
    return sendControlEvent(kBattleEventDestroyed, seat, 0, 0, 0, 0, 0, values, 2, kUdpToServerAndPeers);
}

// Only code 1 tells this from a player's death; value order, cell and receivers are the same.
int MessageCommand::SendUserCtrlEventMonsterDeath(int monsterId, int seat, int extra)
{
    const int32_t values[] = {monsterId, extra};
    return sendControlEvent(kBattleEventDestroyed, seat, 0, 0, 1, 0, 0, values, 2, kUdpToServerAndPeers);
}

// The values go out as first, then second, although the parameters come the other way round:
// SendUserCtrlEventItem(3, 20, 1, 10) sends code 3 for seat 1 with the values 10, 20.
int MessageCommand::SendUserCtrlEventItem(int code, int second, int seat, int first)
{
    const int32_t values[] = {first, second};
    return sendControlEvent(kBattleEventItemPicked, seat, 0, 0, code, 0, 0, values, 2, kUdpToServer);
}

// Packs two pairs into one word each. The second word is sent only if both c and d are 0 or more:
// with c = 5 and d = -1 the receiver gets the a, b word alone. index travels as the event's value
// and subKind in its low part.
int MessageCommand::SendUserCtrlEventHit(int subKind, int a, int b, int index, int seat, int c, int d)
{
    const int32_t values[] = {packHalfWords(a, b), packHalfWords(c, d)};
    int count = (c >= 0 && d >= 0) ? 2 : 1;
    return sendControlEvent(kBattleEventStateSync, seat, 0, 0, index, 0, subKind, values, count, kUdpToServer);
}

// The choice of receivers is a range test, so the kinds from kBattleEventStop to
// kBattleEventMoveDown must stay contiguous and hold only moves; another kind numbered between
// them would go to the peers as well. speed travels in the low part, where a hit puts its subKind.
// An empty argument list is fine: the count is 0.
int MessageCommand::SendUserCtrlEventCommand(int kind, int seat, int x, int y, int value, int facing, int speed,
                                             const std::vector<int32_t>& arguments)
{
    // Every client steps moves itself, so they go to the peers too; actions wait for the server.
    int mode = kind >= kBattleEventStop && kind <= kBattleEventMoveDown ? kUdpToServerAndPeers : kUdpToServer;
    return sendControlEvent(kind, seat, x, y, value, facing, speed, arguments.data(),
                            static_cast<int>(arguments.size()), mode);
}

// --- account server ------------------------------------------------------------------------

int MessageCommand::SendServerPlayerLogin(const std::string& userName, const std::string& password)
{
    if (isClosed(accountSocket)) return -1;
    login::ProtocolServerPlayerLogin_50002 request;
    request.set_field1(userName);
    request.set_field2(password);
    // Set although empty: a field given an empty text counts as present, while a required field
    // left out makes the codec refuse the whole message.
    request.set_field3(std::string());
    return queueMessage(accountSocket, ID_ProtocolServerPlayerLogin_50002, 0, request);
}

int MessageCommand::SendServerPlayerRegister(const std::string& userName, const std::string& password,
                                             const std::string& third)
{
    if (isClosed(accountSocket)) return -1;
    login::ProtocolServerPlayerRegister_50000 request;
    request.set_field1(userName);
    request.set_field2(password);
    request.set_field3(third);
    // Fields 5 and 6 are sent as explicit zeros, which is not the same as leaving them unset.
    request.set_field5(0);
    request.set_field6(0);
    return queueMessage(accountSocket, ID_ProtocolServerPlayerRegister_50000, 0, request);
}

int MessageCommand::SendServerOneKeyRegister()
{
    if (isClosed(accountSocket)) return -1;
    login::ProtocolServerOneKeyRegister_50008 request;
    request.set_field1(1);
    return queueMessage(accountSocket, ID_ProtocolServerOneKeyRegister_50008, 0, request);
}

// Takes the raw reply. Once parsed, everything is left to the overload below; if parsing fails,
// this one must itself stop the loop and push the refusal, or the log-in would end without any
// event.
int MessageCommand::HandleServerPlayerLoginAck(const std::string& body)
{
    login::ProtocolServerPlayerLoginAck_50003 ack;
    if (!ProtocolCodec::Parse(body, &ack)) {
        // The account connection carries one reply: this one ends its loop.
        netRunning.store(0);
        // Read as an acceptance, an unreadable answer would log in with an empty open id.
        cocos2d::log("account login reply unreadable (%zu bytes): treated as a refusal", body.size());
        pushLocalNetEvent(kLocalNetEventAccountLoginRefused, 0, kLoginRefusedText);
        return 0;
    }
    return HandleServerPlayerLoginAck(ack);
}

int MessageCommand::HandleServerPlayerLoginAck(const login::ProtocolServerPlayerLoginAck_50003& ack)
{
    // Cleared before the flag is examined, so the account loop ends after a refusal as well as
    // after an acceptance.
    netRunning.store(0);
    // The open id is an account credential: only the flag reaches the log.
    if (ack.ackflag() != 0) {
        cocos2d::log("account login reply: ackflag %d", ack.ackflag());
        // The server's flag goes to the log only; the event carries the fixed text and no reason.
        pushLocalNetEvent(kLocalNetEventAccountLoginRefused, 0, kLoginRefusedText);
        return 0;
    }
    cocos2d::logDebug("account login reply: ackflag 0");
    // The id must be stored before the acceptance is pushed, because SendUserLogin and
    // SendUserRegister send whatever openId holds. sizeof gives the right limit only while openId
    // is an array; for a pointer it would be the pointer's size.
    setFixedText(openId, ack.field2(), sizeof openId - 1);
    pushLocalNetEvent(kLocalNetEventAccountLoginAccepted, 5);
    return 0;
}

// --- game server: log-in and role creation -------------------------------------------------

int MessageCommand::SendUserLogin()
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolUserLogin_1003 request;
    // This is the id kept from the account server's reply, so that reply has to be handled before
    // this request is sent.
    request.set_field1(fixedText(openId));
    // The package values go in reverse order: value 2 in field 3, value 1 in field 4.
    request.set_field3(fixedText(packageValue2));
    request.set_field4(fixedText(packageValue1));
    request.set_field5(serverId.load());
    request.set_field6(std::string());
    return queueGame(ID_ProtocolUserLogin_1003, 0, request);
}

// Creates the role under the same open id and server id that SendUserLogin sends, so neither may
// change between the two requests. Package value 2 travels here in field 7, not in field 3 as at
// log-in.
int MessageCommand::SendUserRegister(const std::string& roleName, const std::string& otherText, int heroId, int sex)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolUserRegister_1001 request;
    request.set_field1(fixedText(openId));
    request.set_field3(roleName);
    request.set_field4(heroId);
    request.set_field5(serverId.load());
    request.set_field6(sex);
    request.set_field7(fixedText(packageValue2));
    request.set_field8(std::string());
    request.set_field11(std::string());
    return queueGame(ID_ProtocolUserRegister_1001, 0, request);
}

int MessageCommand::SendUserRegister(const std::string& roleName, int heroId, int sex)
{
    return SendUserRegister(roleName, std::string(), heroId, sex);
}

// --- rooms and lobby -----------------------------------------------------------------------

int MessageCommand::SendUserCreateRoom(const std::string& firstText, const std::string& password, int value)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolUserCreateRoom_1014 request;
    request.set_field1(playerInfo.playerId);
    request.set_field2(value);
    // The seat layout and the arena mode come from shared state, not from arguments: the caller
    // must have set both before asking for the room.
    request.set_field3(battleRoomInfo.seatLayout);
    request.set_field4(arenaModeValue);
    request.set_field5(0);
    request.set_field6(firstText);
    request.set_field7(password);
    return queueGame(ID_ProtocolUserCreateRoom_1014, 0, request);
}

// The room is named twice, in the message and in the frame's room word. The hero is whichever
// currentHeroId holds at this moment, so a change of hero must come before the call.
int MessageCommand::SendUserEnterRoom(int roomId, const std::string& password)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolUserEnterRoom_1010 request;
    request.set_field1(0);
    request.set_field2(roomId);
    request.set_field3(currentHeroId);
    request.set_field4(password);
    return queueGame(ID_ProtocolUserEnterRoom_1010, roomId, request);
}

// The message takes the seat first and the room second, the reverse of the parameters. The frame's
// room word stays 0, so only the body names the room.
int MessageCommand::SendUserExitRoom(int roomId, int seat)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolUserExitRoom_1012 request;
    request.set_field1(seat);
    request.set_field2(roomId);
    return queueGame(ID_ProtocolUserExitRoom_1012, 0, request);
}

int MessageCommand::SendGetRoomList(int page, int listType)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolGetRoomList_1023 request;
    request.set_field1(playerInfo.playerId);
    request.set_field2(page);
    request.set_field3(listType);
    // The same request tag goes into field 2 of a chat message.
    request.set_field4(playerInfo.values[_PlayerInfo::kValueRequestTag]);
    return queueGame(ID_ProtocolGetRoomList_1023, 0, request);
}

int MessageCommand::SendGetRoomPlayerInfo(int roomId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolGetRoomPlayerInfo_1026 request;
    request.set_field1(roomId);
    return queueGame(ID_ProtocolGetRoomPlayerInfo_1026, roomId, request);
}

int MessageCommand::SendPlayerQuickEnterRoom(int first, int filter)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerQuickEnterRoom_5017 request;
    request.set_field1(first);
    request.set_field2(filter);
    return queueGame(ID_ProtocolPlayerQuickEnterRoom_5017, 0, request);
}

int MessageCommand::SendPlayerRoomHeart(int roomId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerRoomHeart_2531 request;
    request.set_field1(roomId);
    return queueGame(ID_ProtocolPlayerRoomHeart_2531, 0, request);
}

// --- the room owner's settings and the start -----------------------------------------------

int MessageCommand::SendChangeRoomType(int roomId, int type)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolChangeRoomType_1031 request;
    request.set_field1(roomId);
    request.set_field2(type);
    // The room word differs from request to request: it carries the room here but is 0 in
    // SendPlayerSwitchRoomGameMode, although both have the same two fields. Do not copy it from a
    // neighbouring sender.
    return queueGame(ID_ProtocolChangeRoomType_1031, roomId, request);
}

int MessageCommand::SendPlayerSwitchRoomGameMode(int roomId, int mode)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerSwitchRoomGameMode_1068 request;
    request.set_field1(roomId);
    request.set_field2(mode);
    return queueGame(ID_ProtocolPlayerSwitchRoomGameMode_1068, 0, request);
}

// Seat, lock and room go out in parameter order; here the room comes last, while the ready request
// puts it first.
int MessageCommand::SendArenaSeatLock(int seat, int lock, int roomId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolArenaSeatLock_1200 request;
    request.set_field1(seat);
    request.set_field2(lock);
    request.set_field3(roomId);
    return queueGame(ID_ProtocolArenaSeatLock_1200, 0, request);
}

int MessageCommand::SendPlayerPvpSelectMap(int mapId, int roomId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerPvpSelectMap_2529 request;
    request.set_field1(mapId);
    request.set_field2(roomId);
    return queueGame(ID_ProtocolPlayerPvpSelectMap_2529, 0, request);
}

int MessageCommand::SendCreateRoomChangeHero(int seat, int heroId, int)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolCreateRoomChangeHero_2520 request;
    // The room is the current one in battleRoomInfo, not the caller's choice, so this must be sent
    // while that record still describes the room meant.
    request.set_field1(roomId());
    request.set_field2(seat);
    request.set_field3(heroId);
    return queueGame(ID_ProtocolCreateRoomChangeHero_2520, 0, request);
}

// Unlike the change of hero, this takes the room from the caller, and it puts the room before the
// seat in the message.
int MessageCommand::SendCreateRoomHeroReady(int seat, int roomId, int ready)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolCreateRoomHeroReady_2522 request;
    request.set_field1(roomId);
    request.set_field2(seat);
    request.set_field3(ready);
    return queueGame(ID_ProtocolCreateRoomHeroReady_2522, 0, request);
}

// levelId and kind swap places on the wire: SendPlayGame(7, 1, 30, 0) fills fields 1 to 3 with 7,
// 30, 1. The arena mode is read from shared state and must be set beforehand.
int MessageCommand::SendPlayGame(int roomId, int kind, int levelId, int extra)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayGame_1037 request;
    request.set_field1(roomId);
    request.set_field2(levelId);
    request.set_field3(kind);
    request.set_field4(arenaModeValue);
    request.set_field5(extra);
    return queueGame(ID_ProtocolPlayGame_1037, roomId, request);
}

int MessageCommand::SendMatchRoomRequest(int roomId, int value)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolMatchRoomRequest_1114 request;
    request.set_field1(roomId);
    request.set_field2(value);
    return queueGame(ID_ProtocolMatchRoomRequest_1114, 0, request);
}

// Takes the same two fields as SendMatchRoomRequest; only the message id tells closing a match
// from asking for one.
int MessageCommand::SendCloseMatchRoomRequest(int roomId, int value)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolCloseMatchRoomRequest_1116 request;
    request.set_field1(roomId);
    request.set_field2(value);
    return queueGame(ID_ProtocolCloseMatchRoomRequest_1116, 0, request);
}

// The seat goes into field 1 and the room into field 2. Both are plain ints, so swapping them
// would still compile and name the wrong seat.
int MessageCommand::SendRoomKickPlayerOut(int roomId, int seat)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolRoomKickPlayerOutPacket_5008 request;
    request.set_field1(seat);
    request.set_field2(roomId);
    return queueGame(ID_ProtocolRoomKickPlayerOutPacket_5008, 0, request);
}

// --- battle flow and the map editor --------------------------------------------------------

int MessageCommand::SendPVPStartPacket(int roomId, int value)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPVPStartPacket_1064 request;
    request.set_field1(roomId);
    request.set_field2(value);
    return queueGame(ID_ProtocolPVPStartPacket_1064, roomId, request);
}

int MessageCommand::SendGameStart(int value)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolGameStartPacket_5000 request;
    request.set_field1(playerInfo.playerId);
    request.set_field2(value);
    return queueGame(ID_ProtocolGameStartPacket_5000, 0, request);
}

int MessageCommand::SendGameChat(int roomId, int phraseId, int seat)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolGameChat_2526 request;
    request.set_field1(roomId);
    request.set_field2(phraseId);
    request.set_field3(seat);
    return queueGame(ID_ProtocolGameChat_2526, roomId, request);
}

// levelId and roomId are swapped between the parameters and the fields: the room goes into field
// 2, the level into field 3.
int MessageCommand::SendBattleReport(int first, int levelId, int roomId, int fifth, int sixth)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolBattleReport_2524 request;
    request.set_field1(first);
    request.set_field2(roomId);
    request.set_field3(levelId);
    // The offline game types report the player's three item-slot values.
    if (isOfflineGameType(GameType)) {
        // The receiver can tell the slots apart only by position, so the order 1, 2, 3 matters and
        // values of 0 are sent too.
        for (int entry : {_PlayerInfo::kValueItemSlot1, _PlayerInfo::kValueItemSlot2, _PlayerInfo::kValueItemSlot3})
            request.add_field4(playerInfo.values[entry]);
    }
    // A negative value leaves the optional field out; 0 is a real value and is sent.
    if (fifth >= 0) request.set_field5(fifth);
    if (sixth >= 0) request.set_field6(sixth);
    return queueGame(ID_ProtocolBattleReport_2524, 0, request);
}

// Two map ids travel side by side, mapId in field 1 and editedMapId in field 3, with the name
// between them; both are ints, so the compiler will not notice a swap.
int MessageCommand::SendCreateMap(int mapId, const std::string& name, int editedMapId, const std::string& mapText)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolCreateMap_1041 request;
    request.set_field1(mapId);
    request.set_field2(name);
    request.set_field3(editedMapId);
    request.set_field4(mapText);
    return queueGame(ID_ProtocolCreateMap_1041, 0, request);
}

// --- items and heroes ----------------------------------------------------------------------

int MessageCommand::SendBuyProduct(int productId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolBuyProduct_2000 request;
    request.set_field1(productId);
    return queueGame(ID_ProtocolBuyProduct_2000, 0, request);
}

int MessageCommand::SendPlayerEquipItem(int slot, int roomWord)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerEquipItemPacket_1046 request;
    request.set_field1(slot);
    // A value below 1 leaves field 2 unset. Despite its name, roomWord goes into the message only:
    // the frame's room word is 0 either way.
    if (roomWord >= 1) request.set_field2(roomWord);
    return queueGame(ID_ProtocolPlayerEquipItemPacket_1046, 0, request);
}

int MessageCommand::SendPlayerTakeOffEquipItem(int position, int roomWord)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerTakeOffEquipItemPacket_1048 request;
    request.set_field1(position);
    // The same rule as for equipping: 1 or more is sent in field 2, anything lower is left out.
    if (roomWord >= 1) request.set_field2(roomWord);
    return queueGame(ID_ProtocolPlayerTakeOffEquipItemPacket_1048, 0, request);
}

int MessageCommand::SendPlayerSaleItem(int slot)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerSaleItemPacket_1050 request;
    request.set_field1(slot);
    return queueGame(ID_ProtocolPlayerSaleItemPacket_1050, 0, request);
}

int MessageCommand::SendPlayerEquipHero(int heroId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerEquipHeroPacket_1066 request;
    request.set_field1(heroId);
    return queueGame(ID_ProtocolPlayerEquipHeroPacket_1066, 0, request);
}

int MessageCommand::SendHeroRecruit(int heroId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolHeroRecruit_2004 request;
    request.set_field1(heroId);
    return queueGame(ID_ProtocolHeroRecruit_2004, 0, request);
}

// --- chat, friends and challenges ----------------------------------------------------------

int MessageCommand::SendPlayerChatMessage(const std::string& text, int channel, int64_t firstId, int,
                                          const std::string& name, int64_t secondId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerChatMessage_1070 request;
    request.set_field1(channel);
    request.set_field2(playerInfo.values[_PlayerInfo::kValueRequestTag]);
    request.set_field3(roomId());
    // The current room goes into the message and again into the frame, whatever the channel.
    request.set_field4(firstId);
    request.set_field5(secondId);
    request.set_field6(name);
    request.set_field7(text);
    return queueGame(ID_ProtocolPlayerChatMessage_1070, roomId(), request);
}

// The profile values change order on the wire: sex goes into field 3, ahead of vipLevel and level,
// though it follows them in the parameters. A request to oneself returns -1 just as a closed
// connection does, so callers cannot tell the two apart.
int MessageCommand::SendAddNewFriendRequest(int64_t targetId, const std::string& name, int vipLevel, int level, int sex,
                                            int heroId)
{
    // A player cannot befriend himself.
    if (targetId == playerInfo.playerId) return -1;
    if (isClosed(gameSocket)) return -1;
    game::ProtocolAddNewFriendRequest_1112 request;
    request.set_field1(targetId);
    request.set_field2(name);
    request.set_field3(sex);
    request.set_field4(vipLevel);
    request.set_field5(level);
    request.set_field6(heroId);
    return queueGame(ID_ProtocolAddNewFriendRequest_1112, 0, request);
}

int MessageCommand::SendDeleteFriendRequest(int64_t friendId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolDeleteFriendRequest_1118 request;
    request.set_field1(friendId);
    return queueGame(ID_ProtocolDeleteFriendRequest_1118, 0, request);
}

int MessageCommand::SendPlayerFriendGift(int slot, int64_t friendId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerFriendGiftPacket_1055 request;
    request.set_field1(slot);
    request.set_field2(friendId);
    return queueGame(ID_ProtocolPlayerFriendGiftPacket_1055, 0, request);
}

int MessageCommand::SendPlayerAddFriendByName(const std::string& name)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerAddFriendByNamePacket_5012 request;
    request.set_field1(name);
    return queueGame(ID_ProtocolPlayerAddFriendByNamePacket_5012, 0, request);
}

// The player is the challenger here, so the player's own id comes first and the friend's second.
int MessageCommand::SendPlayerChallengeReq(int64_t friendId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerChallengePacketReq_5013 request;
    request.set_field1(playerInfo.playerId);
    request.set_field2(friendId);
    return queueGame(ID_ProtocolPlayerChallengePacketReq_5013, 0, request);
}

// Answers a challenge. The challenger's id stays in field 1 and the player's own moves to field 2,
// so both challenge messages name the two sides in the same order.
int MessageCommand::SendPlayerChallengeEchoServer(int64_t challengerId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerChallengePacketEchoServer_5015 request;
    request.set_field1(challengerId);
    request.set_field2(playerInfo.playerId);
    return queueGame(ID_ProtocolPlayerChallengePacketEchoServer_5015, 0, request);
}

// --- mail, settings, guide, rewards, leaderboard and codes ---------------------------------

int MessageCommand::SendOpenMail(int mailId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolOpenMailPacket_3100 request;
    request.set_field1(mailId);
    return queueGame(ID_ProtocolOpenMailPacket_3100, 0, request);
}

int MessageCommand::SendDeleteMail(int mailId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolDeleteMailPacket_3102 request;
    request.set_field1(mailId);
    return queueGame(ID_ProtocolDeleteMailPacket_3102, 0, request);
}

// Packs five settings into one word, read from the globals at the time of the call: a changed
// setting must be stored there first, or the old value is saved.
int MessageCommand::SendPlayerSaveConfig()
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerSaveConfig_1210 request;
    request.set_field1(
        packPlayerConfigWord(musicVolume, effectsVolume, joystickSizePercent, joystickStyle, floatingJoystick));
    return queueGame(ID_ProtocolPlayerSaveConfig_1210, 0, request);
}

int MessageCommand::SendPlayerSaveUserGuide(int stepId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerSaveUserGuide_1076 request;
    request.set_field1(stepId);
    return queueGame(ID_ProtocolPlayerSaveUserGuide_1076, 0, request);
}

int MessageCommand::SendSignIn(int value)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolSignIn_2100 request;
    request.set_field1(value);
    return queueGame(ID_ProtocolSignIn_2100, 0, request);
}

int MessageCommand::SendGetWeekGift(int value)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolGetWeekGift_2102 request;
    request.set_field1(value);
    return queueGame(ID_ProtocolGetWeekGift_2102, 0, request);
}

int MessageCommand::SendGetActiveGift(int value)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolGetActiveGift_2104 request;
    request.set_field1(value);
    return queueGame(ID_ProtocolGetActiveGift_2104, 0, request);
}

int MessageCommand::SendBuyEveryDaySpacilProduct(int offerId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolBuyEveryDaySpacilProduct_2110 request;
    request.set_field1(offerId);
    return queueGame(ID_ProtocolBuyEveryDaySpacilProduct_2110, 0, request);
}

int MessageCommand::SendExchangeProduct(int goodsId)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolExchangeProduct_2106 request;
    request.set_field1(goodsId);
    return queueGame(ID_ProtocolExchangeProduct_2106, 0, request);
}

int MessageCommand::SendGetGameBillBoard()
{
    if (isClosed(gameSocket)) return -1;
    // Both texts must be present to count as cached; if either is empty, the request is sent
    // whatever the day.
    if (!billboardFirstText.empty() && !billboardSecondText.empty()) {
        int64_t seconds = _clock.wallSeconds();
        // Counts local days, so the limit turns over at local midnight. With hoursWestOfUtc = -8
        // and seconds = 57600, (57600 + 28800) / 86400 = 1: the new day has begun although UTC is
        // still in day 0. billboardDay is compared here but not updated, so merely asking does not
        // use up the day.
        int64_t today = (seconds - static_cast<int64_t>(hoursWestOfUtc) * 3600) / 86400;
        // Asked for at most once a local day: the window shows the cached texts.
        if (today == billboardDay) return -1;
    }
    game::ProtocolGetGameBillBoardPacket_5004 request;
    // The whole id: a player id past 32 bits would name another player.
    request.set_field1(playerInfo.playerId);
    return queueGame(ID_ProtocolGetGameBillBoardPacket_5004, 0, request);
}

int MessageCommand::SendGetBillBoardGift(int board)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolGetBillBoardGiftPacket_5006 request;
    request.set_field1(board);
    return queueGame(ID_ProtocolGetBillBoardGiftPacket_5006, 0, request);
}

// The code goes out exactly as passed, without trimming or a check for an empty text, so any
// tidying belongs to the caller.
int MessageCommand::SendPlayerGameCode(const std::string& code)
{
    if (isClosed(gameSocket)) return -1;
    game::ProtocolPlayerGameCode_7002 request;
    request.set_field1(code);
    return queueGame(ID_ProtocolPlayerGameCode_7002, 0, request);
}
