#include "RoomService.h"

#include <arpa/inet.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "PlayDatabase.h"
#include "PlayServer.h"
#include "PlayerRecord.h"
#include "PlayerStore.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"
#include "common/PlayerRecordLayout.h"
#include "net/NetFrameHeader.h"
#include "net/UdpDatagram.h"
#include "net/WordPacking.h"
#include "tables/CStaticDataLoader.h"

namespace game = com::Qandorix::protocol::game;

namespace {
constexpr int kHalf = 4;
constexpr int kPlayKindPvp = 0;
constexpr float kSeatSpeedFactor = 1.0f;

int halfOf(int seat)
{
    return seat < kHalf ? 0 : 1;
}

bool validSeat(int seat)
{
    return seat >= 0 && seat < RoomService::kSeats;
}

uint32_t ipv4Of(const std::string& text)
{
    in_addr a{};
    return inet_pton(AF_INET, text.c_str(), &a) == 1 ? a.s_addr : 0;
}
} // namespace

int RoomService::Room::occupied() const
{
    int n = 0;
    for (const Seat& s : seats) n += s.connection != 0;
    return n;
}

RoomService::RoomService(PlayServer& server, PlayDatabase& database, PlayerStore& store, std::string bundleFolder)
    : _server(server)
    , _database(database)
    , _store(store)
    , _bundleFolder(std::move(bundleFolder))
{
}

int64_t RoomService::nowMs() const
{
    return _server.clock().steadyMillis();
}

ServerConnection* RoomService::seatConnection(const Seat& seat)
{
    return seat.connection ? _server.findConnection(seat.connection) : nullptr;
}

RoomService::Place RoomService::placeOf(const ServerConnection& c)
{
    auto it = _roomOfConnection.find(c.id);
    if (it == _roomOfConnection.end()) return {};
    auto room = _rooms.find(it->second);
    if (room == _rooms.end()) return {};
    for (int s = 0; s < kSeats; ++s)
        if (room->second.seats[s].connection == c.id) return {&room->second, s};
    return {};
}

const RoomService::Room* RoomService::findRoom(int id) const
{
    auto it = _rooms.find(id);
    return it == _rooms.end() ? nullptr : &it->second;
}

// The room the connection sits in when it is the one the request names; ownerOnly refuses
// anyone but its owner. Null with the refusal code otherwise.
RoomService::Room* RoomService::roomFor(ServerConnection& c, int requestedRoom, bool ownerOnly, int* code)
{
    Place place = placeOf(c);
    if (!place.room || place.room->id != requestedRoom) {
        *code = kNotInRoom;
        cocos2d::log("client %llu: room %d request refused: not seated there", clientId(c), requestedRoom);
        return nullptr;
    }
    if (ownerOnly && place.room->owner != place.seat) {
        *code = kNotOwner;
        cocos2d::log("client %llu: room %d request refused: only the owner may", clientId(c), requestedRoom);
        return nullptr;
    }
    *code = 0;
    return place.room;
}

int RoomService::freeSeat(const Room& room, int half) const
{
    const int seats = room.layout == 0 ? kHalf : kSeats;
    // Fill the smaller side first, so both sides have a player as soon as two are in.
    int best = -1, bestCount = kSeats + 1;
    for (int h = 0; h < seats / kHalf; ++h) {
        if (half >= 0 && h != half) continue;
        int count = 0, first = -1;
        for (int s = h * kHalf; s < h * kHalf + kHalf; ++s) {
            if (room.seats[s].connection) ++count;
            else if (!room.seats[s].locked && first < 0) first = s;
        }
        if (first >= 0 && count < bestCount) {
            best = first;
            bestCount = count;
        }
    }
    return best;
}

int RoomService::newRoomId()
{
    for (int tries = 0; tries <= kLastRoomId - kFirstRoomId; ++tries) {
        const int id = _nextRoomId;
        _nextRoomId = _nextRoomId >= kLastRoomId ? kFirstRoomId : _nextRoomId + 1;
        if (!_rooms.count(id)) return id;
    }
    return 0;
}

void RoomService::sendToRoom(const Room& room, int msgId, const google::protobuf::MessageLite& message)
{
    // One frame for every seat: the relay sends each event eight times.
    std::string body;
    if (!ProtocolCodec::Serialize(message, &body)) return;
    const std::string frame = NetFrameHeader::frame(msgId, room.id, body);
    for (const Seat& s : room.seats)
        if (ServerConnection* to = seatConnection(s)) _server.sendBytes(*to, frame);
}

void RoomService::seatPlayer(ServerConnection& c, Room& room, int seat)
{
    Seat& s = room.seats[seat];
    s = Seat();
    s.connection = c.id;
    s.playerId = c.player->playerId;
    s.lastHeartMs = nowMs();
    _roomOfConnection[c.id] = room.id;
}

// --- the list, creating and joining --------------------------------------------------------

void RoomService::onGetRoomList(ServerConnection& c, const game::ProtocolGetRoomList_1023& request)
{
    if (!c.player) return;
    game::ProtocolGetRoomListAck_1024 ack;
    ack.set_field1(0);
    ack.set_field2(request.field3());
    // PvP rooms only; a list of another kind is answered empty.
    if (request.field3() == 0) {
        for (const auto& [id, room] : _rooms) {
            if (room.kind != 0) continue;
            game::ProtocolRoomDataInfo* row = ack.add_field3();
            row->set_field1(id);
            row->set_field2(room.layout);
            row->set_field3(0);
            row->set_field4(room.layout == 0 ? kHalf : kSeats);
            row->set_field5(room.occupied());
            row->set_field6(room.state);
            row->set_field7(room.password.empty() ? 0 : 1);
            row->set_field8(room.pvpId);
            row->set_field9(room.mode);
        }
    }
    _server.sendFrame(c, ID_ProtocolGetRoomListAck_1024, ack);
}

void RoomService::onCreateRoom(ServerConnection& c, const game::ProtocolUserCreateRoom_1014& request)
{
    if (!c.player) return;
    game::ProtocolUserCreateRoomAck_1015 ack;
    ack.set_field2(0);
    ack.set_field3(0);
    const std::string password = request.has_field7() ? request.field7() : std::string();
    const int layout = request.has_field3() ? request.field3() : 1;
    int code = 0;
    if (placeOf(c).room) code = kNotAllowed;
    else if (password.size() > kMaxPasswordBytes) code = kNotAllowed;
    else if (layout != 0 && layout != 1) code = kNotAllowed;
    const int id = code ? 0 : newRoomId();
    if (!code && id == 0) code = kNotAllowed;
    if (code) {
        cocos2d::log("client %llu: room creation refused (%d)", clientId(c), code);
        ack.set_field1(code);
        _server.sendFrame(c, ID_ProtocolUserCreateRoomAck_1015, ack);
        return;
    }
    Room& room = _rooms[id];
    room.id = id;
    room.password = password;
    room.layout = layout;
    room.owner = 0;
    seatPlayer(c, room, 0);
    cocos2d::log("client %llu: room %d created%s", clientId(c), id, password.empty() ? "" : " with a password");
    ack.set_field1(0);
    ack.set_field2(id);
    ack.set_field3(room.kind);
    ack.set_field4(room.layout);
    ack.set_field5(0);
    ack.set_field8(room.mode);
    _server.sendFrame(c, ID_ProtocolUserCreateRoomAck_1015, ack, id);
}

void RoomService::sendEnterAck(ServerConnection& c, int code, const Room* room)
{
    game::ProtocolUserEnterRoomAck_1011 ack;
    ack.set_field1(code);
    ack.set_field2(room ? room->kind : 0);
    ack.set_field3(room ? room->layout : 0);
    ack.set_field4(room ? room->id : 0);
    ack.set_field10(room ? room->pvpId : 0);
    if (room) {
        for (const Seat& s : room->seats) ack.add_field9(s.locked ? 1 : 0);
        ack.set_field11(room->mode);
    }
    _server.sendFrame(c, ID_ProtocolUserEnterRoomAck_1011, ack, room ? room->id : 0);
}

void RoomService::onEnterRoom(ServerConnection& c, const game::ProtocolUserEnterRoom_1010& request)
{
    if (!c.player) return;
    auto it = _rooms.find(request.field2());
    int code = 0;
    if (placeOf(c).room) code = kNotAllowed;
    else if (it == _rooms.end()) code = kNoRoom;
    else if (it->second.state != kStateWaiting) code = kRoomFighting;
    else if (it->second.password != request.field4()) code = kWrongPassword;
    else if (freeSeat(it->second) < 0) code = kRoomFull;
    if (code) {
        cocos2d::log("client %llu: joining room %d refused (%d)", clientId(c), request.field2(), code);
        sendEnterAck(c, code, nullptr);
        return;
    }
    Room& room = it->second;
    seatPlayer(c, room, freeSeat(room));
    sendEnterAck(c, 0, &room);
    broadcastRoomPlayers(room);
}

void RoomService::onQuickEnterRoom(ServerConnection& c, const game::ProtocolPlayerQuickEnterRoom_5017& request)
{
    if (!c.player) return;
    game::ProtocolPlayerQuickEnterRoomAck_5018 ack;
    Room* chosen = nullptr;
    if (!placeOf(c).room) {
        for (auto& [id, room] : _rooms) {
            const bool modeFits = request.field2() == 2 || request.field2() == room.mode;
            if (room.kind == 0 && room.state == kStateWaiting && room.password.empty() && modeFits &&
                freeSeat(room) >= 0) {
                chosen = &room;
                break;
            }
        }
    }
    if (!chosen) {
        ack.set_field1(kNoRoom);
        ack.set_field2(0);
        ack.set_field3(0);
        ack.set_field4(0);
        ack.set_field5(0);
        ack.set_field6(0);
        _server.sendFrame(c, ID_ProtocolPlayerQuickEnterRoomAck_5018, ack);
        return;
    }
    seatPlayer(c, *chosen, freeSeat(*chosen));
    ack.set_field1(0);
    ack.set_field2(chosen->id);
    ack.set_field3(chosen->kind);
    ack.set_field4(0);
    ack.set_field5(chosen->layout);
    ack.set_field6(chosen->pvpId);
    ack.set_field7(chosen->mode);
    _server.sendFrame(c, ID_ProtocolPlayerQuickEnterRoomAck_5018, ack, chosen->id);
    broadcastRoomPlayers(*chosen);
}

int RoomService::openChallengeRoom(ServerConnection& challenger, ServerConnection& guest, int pvpId)
{
    if (!challenger.player || !guest.player || &challenger == &guest) return 0;
    if (placeOf(challenger).room || placeOf(guest).room) {
        cocos2d::log("challenge room for clients %llu and %llu refused: one sits in a room", clientId(challenger),
                     clientId(guest));
        return 0;
    }
    const int id = newRoomId();
    if (id == 0) return 0;
    Room& room = _rooms[id];
    room.id = id;
    room.pvpId = pvpId;
    room.owner = 0;
    for (Seat& s : room.seats) s.locked = true;
    seatPlayer(challenger, room, 0);
    seatPlayer(guest, room, kHalf);
    cocos2d::log("room %d opened for a challenge of clients %llu and %llu", id, clientId(challenger), clientId(guest));
    return id;
}

std::vector<ServerConnection*> RoomService::seatedWith(const ServerConnection& c, int roomId)
{
    std::vector<ServerConnection*> out;
    const Place place = placeOf(c);
    if (!place.room || place.room->id != roomId) return out;
    for (const Seat& s : place.room->seats)
        if (ServerConnection* to = seatConnection(s)) out.push_back(to);
    return out;
}

// --- in the room ---------------------------------------------------------------------------

void RoomService::fillPlayer(game::ProtocolPlayGamPlayerInfo* info, const Room& room, int seat, bool forBattle)
{
    const Seat& s = room.seats[seat];
    const ServerConnection* c = _server.findConnection(s.connection);
    const PlayerRecord* p = c ? c->player.get() : nullptr;
    info->set_field1(s.playerId);
    info->set_field2(p ? p->heroId : 0);
    info->set_field3(seat);
    info->set_field4(forBattle ? startCell(room.pvpId, seat) : 0);
    // The peers' addresses stay 0: datagrams go through the server, which knows who sent them.
    info->set_field5(0);
    info->set_field6(0);
    info->set_field7(p ? p->name : std::string());
    info->set_field8(p ? p->values[PlayerRecordLayout::kValueWeaponId] : 0);
    info->set_field9(p ? p->values[PlayerRecordLayout::kValueSkillId] : 0);
    info->set_field10(0);
    info->set_field11(p ? p->values[PlayerRecordLayout::kValueItemSlot1] : 0);
    info->set_field12(p ? p->values[PlayerRecordLayout::kValueItemSlot2] : 0);
    info->set_field13(p ? p->values[PlayerRecordLayout::kValueItemSlot3] : 0);
    info->set_field14(0);
    info->set_field15(p ? p->values[PlayerRecordLayout::kValueOutfitItemId] : 0);
    info->set_field16(kSeatSpeedFactor);
    info->set_field20(p ? p->values[PlayerRecordLayout::kValueVipLevel] : 0);
    info->set_field21(p ? p->values[PlayerRecordLayout::kValueLevel] : 0);
    info->set_field22(p ? p->sex : 0);
    info->set_field23(p ? p->values[PlayerRecordLayout::kValuePointsA] : 0);
    info->set_field24(p ? p->values[PlayerRecordLayout::kValuePointsB] : 0);
    info->set_field25(s.ready ? 1 : 0);
}

void RoomService::sendRoomPlayers(ServerConnection& c, const Room& room)
{
    game::ProtocolGetRoomPlayerInfoAck_1027 ack;
    ack.set_field1(0);
    ack.set_field2(room.id);
    ack.set_field3(0);
    ack.set_field4(room.owner);
    for (int s = 0; s < kSeats; ++s)
        if (room.seats[s].connection) fillPlayer(ack.add_field5(), room, s, false);
    for (const Seat& s : room.seats) ack.add_field6(s.locked ? 1 : 0);
    _server.sendFrame(c, ID_ProtocolGetRoomPlayerInfoAck_1027, ack, room.id);
}

void RoomService::broadcastRoomPlayers(const Room& room)
{
    for (const Seat& s : room.seats)
        if (ServerConnection* to = seatConnection(s)) sendRoomPlayers(*to, room);
}

void RoomService::onGetRoomPlayers(ServerConnection& c, const game::ProtocolGetRoomPlayerInfo_1026& request)
{
    int code = 0;
    if (Room* room = roomFor(c, request.field1(), false, &code)) sendRoomPlayers(c, *room);
}

void RoomService::onRoomHeart(ServerConnection& c, const game::ProtocolPlayerRoomHeart_2531& request)
{
    Place place = placeOf(c);
    if (place.room && place.room->id == request.field1()) place.room->seats[place.seat].lastHeartMs = nowMs();
}

void RoomService::onReady(ServerConnection& c, const game::ProtocolCreateRoomHeroReady_2522& request)
{
    int code = 0;
    Room* room = roomFor(c, request.field1(), false, &code);
    const Place place = placeOf(c);
    game::ProtocolCreateRoomHeroReadyAck_2523 ack;
    if (room && (request.field2() != place.seat || room->state != kStateWaiting)) {
        cocos2d::log("client %llu: ready for seat %d refused: its seat is %d", clientId(c), request.field2(), place.seat);
        code = kNotAllowed;
    }
    if (code) {
        ack.set_field1(code);
        ack.set_field2(place.seat < 0 ? 0 : place.seat);
        ack.set_field3(place.room ? place.room->seats[place.seat].ready : 0);
        _server.sendFrame(c, ID_ProtocolCreateRoomHeroReadyAck_2523, ack);
        return;
    }
    room->seats[place.seat].ready = request.field3() != 0;
    ack.set_field1(0);
    ack.set_field2(place.seat);
    ack.set_field3(room->seats[place.seat].ready ? 1 : 0);
    sendToRoom(*room, ID_ProtocolCreateRoomHeroReadyAck_2523, ack);
}

void RoomService::onSeatLock(ServerConnection& c, const game::ProtocolArenaSeatLock_1200& request)
{
    int code = 0;
    Room* room = roomFor(c, request.field3(), true, &code);
    const int seat = request.field1();
    const bool lock = request.field2() != 0;
    // Only an empty seat locks; an occupied one answers an unlock that changes nothing.
    if (room && (!validSeat(seat) || (lock && room->seats[seat].connection) || room->state != kStateWaiting))
        code = kNotAllowed;
    game::ProtocolArenaSeatLockAck_1201 ack;
    ack.set_field2(validSeat(seat) ? seat : 0);
    ack.set_field4(request.field3());
    if (code) {
        ack.set_field1(code);
        ack.set_field3(room && validSeat(seat) ? room->seats[seat].locked : 0);
        _server.sendFrame(c, ID_ProtocolArenaSeatLockAck_1201, ack);
        return;
    }
    room->seats[seat].locked = lock;
    ack.set_field1(0);
    ack.set_field3(lock ? 1 : 0);
    sendToRoom(*room, ID_ProtocolArenaSeatLockAck_1201, ack);
}

void RoomService::onSwitchMode(ServerConnection& c, const game::ProtocolPlayerSwitchRoomGameMode_1068& request)
{
    int code = 0;
    Room* room = roomFor(c, request.field1(), true, &code);
    if (room && (room->state != kStateWaiting || (request.field2() != 0 && request.field2() != 1))) code = kNotAllowed;
    game::ProtocolPlayerSwitchRoomGameModeAck_1069 ack;
    ack.set_field2(request.field1());
    if (code) {
        ack.set_field1(code);
        ack.set_field3(room ? room->mode : 0);
        _server.sendFrame(c, ID_ProtocolPlayerSwitchRoomGameModeAck_1069, ack);
        return;
    }
    room->mode = request.field2();
    ack.set_field1(0);
    ack.set_field3(room->mode);
    sendToRoom(*room, ID_ProtocolPlayerSwitchRoomGameModeAck_1069, ack);
}

void RoomService::onSelectMap(ServerConnection& c, const game::ProtocolPlayerPvpSelectMap_2529& request)
{
    int code = 0;
    Room* room = roomFor(c, request.field2(), true, &code);
    if (room) {
        StaticDataMap pvp;
        CStaticDataLoader::LoadStaticData(pvp, _bundleFolder + "/data/csv/pvp.csv");
        auto row = pvp.find(request.field1());
        // The entry must exist and belong to the room's mode (pvp.csv column 1).
        if (room->state != kStateWaiting || row == pvp.end() || row->second.empty() ||
            std::atoi(row->second[0].c_str()) != room->mode)
            code = kNotAllowed;
    }
    game::ProtocolPlayerPvpSelectMapAck_2530 ack;
    if (code) {
        ack.set_field1(code);
        ack.set_field2(room ? room->pvpId : 0);
        _server.sendFrame(c, ID_ProtocolPlayerPvpSelectMapAck_2530, ack);
        return;
    }
    room->pvpId = request.field1();
    ack.set_field1(0);
    ack.set_field2(room->pvpId);
    sendToRoom(*room, ID_ProtocolPlayerPvpSelectMapAck_2530, ack);
}

void RoomService::onKick(ServerConnection& c, const game::ProtocolRoomKickPlayerOutPacket_5008& request)
{
    int code = 0;
    Room* room = roomFor(c, request.field2(), true, &code);
    const int seat = request.field1();
    if (room && (!validSeat(seat) || seat == room->owner || !room->seats[seat].connection ||
                 room->state != kStateWaiting))
        code = kNotAllowed;
    game::ProtocolRoomKickPlayerOutPacketAck_5009 ack;
    ack.set_field2(request.field2());
    ack.set_field3(validSeat(seat) ? seat : 0);
    if (code) {
        ack.set_field1(code);
        _server.sendFrame(c, ID_ProtocolRoomKickPlayerOutPacketAck_5009, ack);
        return;
    }
    ack.set_field1(0);
    // Everyone hears of the kick while the kicked player still sits, so its client sees it.
    sendToRoom(*room, ID_ProtocolRoomKickPlayerOutPacketAck_5009, ack);
    leaveSeat(*room, seat, "kicked");
}

void RoomService::leaveSeat(Room& room, int seat, const char* why)
{
    Seat& s = room.seats[seat];
    if (!s.connection) return;
    cocos2d::log("room %d: seat %d left (%s)", room.id, seat, why);
    const uint64_t leaver = s.connection;
    ServerConnection* leaverConnection = _server.findConnection(leaver);
    _roomOfConnection.erase(leaver);
    const bool wasLocked = s.locked;
    s = Seat();
    s.locked = wasLocked;
    if (room.battle) s.leftBattle = true;
    int newOwner = -1;
    if (room.owner == seat) {
        for (int i = 0; i < kSeats; ++i)
            if (room.seats[i].connection) {
                newOwner = i;
                break;
            }
        if (newOwner >= 0) room.owner = newOwner;
    }
    game::ProtocolUserExitRoomAck_1013 ack;
    ack.set_field1(0);
    ack.set_field2(room.id);
    ack.set_field3(seat);
    if (newOwner >= 0) ack.set_field4(newOwner);
    sendToRoom(room, ID_ProtocolUserExitRoomAck_1013, ack);
    if (leaverConnection && !leaverConnection->closing)
        _server.sendFrame(*leaverConnection, ID_ProtocolUserExitRoomAck_1013, ack, room.id);
    if (room.occupied() == 0) {
        cocos2d::log("room %d closed: empty", room.id);
        _rooms.erase(room.id);
        return;
    }
    // A side emptied by leaving during a battle loses it; a leaver nobody waits for any more
    // may complete the start.
    if (room.battle) {
        bool allLoaded = true;
        for (const Seat& other : room.seats) allLoaded &= !other.connection || other.loaded;
        bool someLoaded = false;
        for (const Seat& other : room.seats) someLoaded |= other.connection && other.loaded;
        if (allLoaded && someLoaded && !room.started) {
            room.started = true;
            game::ProtocolGameStartPacketAck_5001 start;
            start.set_field1(0);
            start.set_field2(room.id);
            sendToRoom(room, ID_ProtocolGameStartPacketAck_5001, start);
        }
        for (int half = 0; half < 2; ++half) {
            bool anyone = false;
            for (int i = half * kHalf; i < half * kHalf + kHalf; ++i) anyone |= room.seats[i].connection != 0;
            if (!anyone) {
                endBattle(room, half);
                return;
            }
        }
    }
}

void RoomService::onExitRoom(ServerConnection& c, const game::ProtocolUserExitRoom_1012& request)
{
    Place place = placeOf(c);
    if (!place.room || place.room->id != request.field2()) {
        // A second exit (after a kick) or one for another room: answered, nothing changes.
        game::ProtocolUserExitRoomAck_1013 ack;
        ack.set_field1(kNotInRoom);
        ack.set_field2(request.field2());
        ack.set_field3(request.field1());
        _server.sendFrame(c, ID_ProtocolUserExitRoomAck_1013, ack);
        return;
    }
    leaveSeat(*place.room, place.seat, "left");
}

void RoomService::onChangeHero(ServerConnection& c, const game::ProtocolCreateRoomChangeHero_2520& request)
{
    if (!c.player) return;
    int code = 0;
    Room* room = roomFor(c, request.field1(), false, &code);
    const Place place = placeOf(c);
    if (room && (request.field2() != place.seat || request.field3() != c.player->heroId ||
                 room->state != kStateWaiting))
        code = kNotAllowed;
    game::ProtocolCreateRoomChangeHeroAck_2521 ack;
    ack.set_field1(code);
    ack.set_field2(place.room ? place.seat : kSeats);
    ack.set_field3(c.player->heroId);
    if (code) {
        cocos2d::log("client %llu: hero %d for seat %d of room %d refused (%d)", clientId(c), request.field3(),
                     request.field2(), request.field1(), code);
        _server.sendFrame(c, ID_ProtocolCreateRoomChangeHeroAck_2521, ack);
        return;
    }
    sendToRoom(*room, ID_ProtocolCreateRoomChangeHeroAck_2521, ack);
}

// --- the start and the matching -------------------------------------------------------------

bool RoomService::fullyReady(const Room& room) const
{
    for (int s = 0; s < kSeats; ++s)
        if (room.seats[s].connection && s != room.owner && !room.seats[s].ready) return false;
    return true;
}

bool RoomService::bothHalvesSeated(const Room& room) const
{
    bool half[2] = {false, false};
    for (int s = 0; s < kSeats; ++s)
        if (room.seats[s].connection) half[halfOf(s)] = true;
    return half[0] && half[1];
}

void RoomService::onPlayGame(ServerConnection& c, const game::ProtocolPlayGame_1037& request)
{
    int code = 0;
    Room* room = roomFor(c, request.field1(), true, &code);
    if (room && (room->state != kStateWaiting || room->layout != 1 || !fullyReady(*room) || !bothHalvesSeated(*room) ||
                 request.field3() != kPlayKindPvp))
        code = kNotAllowed;
    if (code) {
        cocos2d::log("client %llu: start of room %d refused (%d)", clientId(c), request.field1(), code);
        game::ProtocolPlayGameAck_1038 ack;
        ack.set_field1(code);
        ack.set_field2(request.field1());
        ack.set_field3(0);
        ack.set_field4(0);
        ack.set_field5(request.field4());
        _server.sendFrame(c, ID_ProtocolPlayGameAck_1038, ack);
        return;
    }
    startBattle(*room, request.field4(), request.field5());
}

void RoomService::startBattle(Room& room, int playKind, int value)
{
    (void)value;
    room.state = kStateFighting;
    room.battle = _nextBattle++;
    room.started = false;
    room.matching = false;
    for (Seat& s : room.seats) {
        s.deaths = 0;
        s.loaded = false;
        s.leftBattle = false;
        s.udpAddress = 0;
        s.udpPort = 0;
    }
    game::ProtocolPlayGameAck_1038 ack;
    ack.set_field1(0);
    ack.set_field2(room.id);
    ack.set_field3(room.pvpId);
    ack.set_field4(room.owner);
    ack.set_field5(playKind);
    for (int s = 0; s < kSeats; ++s)
        if (room.seats[s].connection) fillPlayer(ack.add_field6(), room, s, true);
    cocos2d::log("room %d: battle %lld starts with %d players", room.id, static_cast<long long>(room.battle),
                 room.occupied());
    sendToRoom(room, ID_ProtocolPlayGameAck_1038, ack);
}

void RoomService::onMatchRequest(ServerConnection& c, const game::ProtocolMatchRoomRequest_1114& request)
{
    int code = 0;
    Room* room = roomFor(c, request.field1(), true, &code);
    if (room && (room->state != kStateWaiting || room->layout != 0 || !fullyReady(*room))) code = kNotAllowed;
    game::ProtocolMatchRoomRequestAck_1115 ack;
    ack.set_field1(code);
    _server.sendFrame(c, ID_ProtocolMatchRoomRequestAck_1115, ack);
    if (code) return;
    room->matching = true;
    tryMatch(*room);
}

void RoomService::onCloseMatch(ServerConnection& c, const game::ProtocolCloseMatchRoomRequest_1116& request)
{
    int code = 0;
    if (Room* room = roomFor(c, request.field1(), true, &code)) room->matching = false;
}

// Two matching four-seat rooms become one battle: the other room's players move into seats
// 4-7 of this one, whose owner hosts it.
void RoomService::tryMatch(Room& room)
{
    for (auto& [id, other] : _rooms) {
        if (&other == &room || !other.matching || other.layout != 0 || other.mode != room.mode ||
            other.state != kStateWaiting)
            continue;
        if (room.occupied() + other.occupied() > kSeats) continue;
        for (int s = 0; s < kHalf; ++s) {
            if (!other.seats[s].connection) continue;
            Seat moved = other.seats[s];
            moved.ready = true;
            room.seats[kHalf + s] = moved;
            _roomOfConnection[moved.connection] = room.id;
        }
        _rooms.erase(id);
        room.layout = 1;
        startBattle(room, kPlayKindPvp, 0);
        return;
    }
}

// --- the battle ----------------------------------------------------------------------------

void RoomService::onGameStart(ServerConnection& c, const game::ProtocolGameStartPacket_5000&)
{
    if (!c.player) return;
    game::ProtocolGameStartPacketAck_5001 ack;
    ack.set_field1(0);
    ack.set_field2(0);
    Place place = placeOf(c);
    if (!place.room || !place.room->battle) {
        _server.sendFrame(c, ID_ProtocolGameStartPacketAck_5001, ack);
        return;
    }
    Room& room = *place.room;
    Seat& seat = room.seats[place.seat];
    if (seat.loaded) return;
    seat.loaded = true;
    for (const Seat& s : room.seats)
        if (s.connection && !s.loaded) return;
    room.started = true;
    ack.set_field2(room.id);
    sendToRoom(room, ID_ProtocolGameStartPacketAck_5001, ack);
}

void RoomService::onPvpStart(ServerConnection& c, const game::ProtocolPVPStartPacket_1064&)
{
    if (!c.player) return;
    game::ProtocolPVPStartPacketAck_1065 ack;
    Place place = placeOf(c);
    ack.set_field1(place.room && place.room->battle ? 0 : kNotInRoom);
    _server.sendFrame(c, ID_ProtocolPVPStartPacketAck_1065, ack);
}

void RoomService::onControlEvent(ServerConnection& c, const game::ProtocolUserCtrlEvent_1039& event)
{
    if (!c.player) {
        cocos2d::log("client %llu: control event before the log-in: ignored", clientId(c));
        return;
    }
    game::ProtocolUserCtrlEventAck_1040 relay;
    relay.set_field1(event.field1());
    relay.set_field2(event.field2());
    relay.set_field3(event.field3());
    for (int32_t v : event.field4()) relay.add_field4(v);
    Place place = placeOf(c);
    if (!place.room || !place.room->battle) {
        // Not in a room battle: the offline battles get their own events back.
        _server.sendFrame(c, ID_ProtocolUserCtrlEventAck_1040, relay, c.frameRoomWord);
        return;
    }
    Room& room = *place.room;
    const ControlEvent e = unpackControlEvent({event.field1(), event.field2(), event.field3()});
    // Moves, fire and the rest speak for the sender's own seat; only the owner's client reports
    // deaths of other seats and hosts the monsters.
    const bool ownSeat = e.seat == place.seat;
    const bool ownerReport = place.seat == room.owner && e.kind >= kBattleEventDestroyed;
    if ((!ownSeat && !ownerReport) || e.roomId != (room.id & 0xFFFF)) {
        cocos2d::log("client %llu: control event for seat %d of room %d dropped: its seat is %d of room %d",
                     clientId(c), e.seat, e.roomId, place.seat, room.id);
        return;
    }
    if (e.kind == kBattleEventDestroyed && e.value == 0 && event.field4_size() > 0 && validSeat(event.field4(0)))
        ++room.seats[event.field4(0)].deaths;
    ++_relayed;
    sendToRoom(room, ID_ProtocolUserCtrlEventAck_1040, relay);
}

void RoomService::onDatagram(const uint8_t* bytes, size_t size, uint32_t fromAddress, uint16_t fromPort)
{
    UdpControlEvent event;
    if (!UdpDatagram::read(bytes, size, &event)) return;
    const ControlEvent e = unpackControlEvent({event.word, event.field2, event.field3});
    auto it = _rooms.find(e.roomId);
    if (it == _rooms.end() || !it->second.battle || !validSeat(e.seat)) {
        cocos2d::log("UDP control event for room %d seat %d dropped: no such battle", e.roomId, e.seat);
        return;
    }
    Room& room = it->second;
    Seat& seat = room.seats[e.seat];
    ServerConnection* c = seatConnection(seat);
    if (!c) return;
    if (seat.udpPort == 0) {
        // The first datagram names the seat's UDP source, when it comes from its player's host.
        if (ipv4Of(c->peer) != fromAddress) {
            cocos2d::log("UDP control event for seat %d of room %d dropped: not from its player's address", e.seat,
                         room.id);
            return;
        }
        seat.udpAddress = fromAddress;
        seat.udpPort = fromPort;
    } else if (seat.udpAddress != fromAddress || seat.udpPort != fromPort) {
        cocos2d::log("UDP control event for seat %d of room %d dropped: not from that seat's client", e.seat, room.id);
        return;
    }
    ++_relayed;
    relayDatagram(room, std::string(reinterpret_cast<const char*>(bytes), size));
}

void RoomService::relayDatagram(const Room& room, const std::string& datagram)
{
    for (const Seat& s : room.seats)
        if (s.connection && s.udpPort) _server.sendDatagram(s.udpAddress, s.udpPort, datagram);
}

bool RoomService::onRoomReport(ServerConnection& c, const game::ProtocolBattleReport_2524& report)
{
    Place place = placeOf(c);
    if (!place.room) return false;
    Room& room = *place.room;
    if (!room.battle) {
        // A second report of a battle already answered: nothing more.
        cocos2d::log("client %llu: report for room %d ignored: its battle is answered", clientId(c), room.id);
        return true;
    }
    if (place.seat != room.owner || report.field2() != room.id) {
        cocos2d::log("client %llu: report for room %d ignored: only the owner's client reports", clientId(c),
                     report.field2());
        return true;
    }
    // The side whose every player died (by the relayed death reports) or left loses; with
    // neither, the side with fewer players standing.
    int standing[2] = {0, 0}, players[2] = {0, 0};
    for (int s = 0; s < kSeats; ++s) {
        const Seat& seat = room.seats[s];
        if (!seat.connection) continue;
        ++players[halfOf(s)];
        if (seat.deaths == 0) ++standing[halfOf(s)];
    }
    int losing = standing[0] <= standing[1] ? 0 : 1;
    if (players[0] == 0) losing = 0;
    else if (players[1] == 0) losing = 1;
    endBattle(room, losing);
    return true;
}

void RoomService::endBattle(Room& room, int losingHalf)
{
    const int win = _server.settings().roomWinExperience;
    const int loss = _server.settings().roomLossExperience;
    game::ProtocolBattleReportAck_2525 ack;
    ack.set_field1(0);
    ack.set_field2(room.id);
    ack.set_field3(room.pvpId);
    ack.set_field4(losingHalf);
    std::vector<std::pair<ServerConnection*, int>> rewarded;
    for (int s = 0; s < kSeats; ++s) {
        Seat& seat = room.seats[s];
        ServerConnection* c = seatConnection(seat);
        if (!c || !c->player) continue;
        const bool lost = halfOf(s) == losingHalf;
        const int gain = lost ? loss : win;
        _database.addRoomResult(room.battle, room.id, seat.playerId, s, !lost, gain);
        _store.addValue(*c, PlayerRecordLayout::kValueExperience, gain);
        game::ProtocolBattleReportInfo* info = ack.add_field5();
        info->set_field1(seat.playerId);
        info->set_field2(0);
        info->set_field3(seat.deaths);
        info->set_field4(lost ? 1 : 0);
        info->set_field5(0);
        info->set_field6(0);
        info->set_field7(gain);
        info->set_field8(0);
        info->set_field9(0);
        info->set_field10(0);
        info->set_field11(s);
        info->set_field12(c->player->values[PlayerRecordLayout::kValueExperience]);
        info->set_field13(c->player->values[PlayerRecordLayout::kValueLevel]);
        info->set_field14(c->player->values[PlayerRecordLayout::kValuePointsA]);
        info->set_field15(c->player->values[PlayerRecordLayout::kValuePointsB]);
        seat.ready = false;
    }
    cocos2d::log("room %d: battle %lld over, side %d lost", room.id, static_cast<long long>(room.battle), losingHalf);
    room.battle = 0;
    room.state = kStateWaiting;
    sendToRoom(room, ID_ProtocolBattleReportAck_2525, ack);
}

// --- time-outs and connections --------------------------------------------------------------

void RoomService::onTick(int64_t now)
{
    const int64_t limit = int64_t(_server.settings().roomSeatTimeoutSeconds) * 1000;
    std::vector<std::pair<int, int>> late;
    for (auto& [id, room] : _rooms) {
        // The room screen beats; the battle screen does not, its control events keep it.
        if (room.battle) continue;
        for (int s = 0; s < kSeats; ++s)
            if (room.seats[s].connection && now - room.seats[s].lastHeartMs > limit) late.emplace_back(id, s);
    }
    for (auto [id, seat] : late) {
        auto it = _rooms.find(id);
        if (it != _rooms.end()) leaveSeat(it->second, seat, "its heartbeat stopped");
    }
}

void RoomService::onDisconnected(ServerConnection& c)
{
    Place place = placeOf(c);
    if (place.room) leaveSeat(*place.room, place.seat, "disconnected");
}

int RoomService::startCell(int pvpId, int seat)
{
    auto it = _startCells.find(pvpId);
    if (it == _startCells.end()) {
        std::vector<int> cells(kSeats, 0);
        StaticDataMap pvp, maps;
        CStaticDataLoader::LoadStaticData(pvp, _bundleFolder + "/data/csv/pvp.csv");
        CStaticDataLoader::LoadStaticData(maps, _bundleFolder + "/data/csv/map.csv");
        auto row = pvp.find(pvpId);
        auto map = row != pvp.end() && row->second.size() > 2 ? maps.find(std::atoi(row->second[2].c_str())) : maps.end();
        std::vector<std::vector<int>> grid; // grid[row][column], row 0 the bottom
        if (map != maps.end() && map->second.size() > 1 && map->second[1].find('/') == std::string::npos) {
            std::ifstream in(_bundleFolder + "/data/map/" + map->second[1]);
            std::string line;
            std::getline(in, line);
            std::vector<std::vector<int>> top;
            while (std::getline(in, line) && top.size() < 256) {
                std::vector<int> cellsOfLine;
                std::stringstream fields(line);
                std::string f;
                while (std::getline(fields, f, ',') && cellsOfLine.size() < 256)
                    if (!f.empty() && f != "\r") cellsOfLine.push_back(std::atoi(f.c_str()));
                if (!cellsOfLine.empty()) top.push_back(cellsOfLine);
            }
            grid.assign(top.rbegin(), top.rend());
        }
        // Free cells by column from each edge, every other row from the first above the
        // bottom, so the tanks do not touch and the two sides' first seats share a row.
        for (int half = 0; half < 2; ++half) {
            int placed = 0;
            const int columns = grid.empty() ? 0 : int(grid[0].size());
            for (int k = 0; k < columns && placed < kHalf; ++k) {
                const int column = half == 0 ? k : columns - 1 - k;
                for (int r = 1; r < int(grid.size()) && placed < kHalf; r += 2) {
                    if (column >= int(grid[r].size()) || grid[r][column] != 0) continue;
                    cells[half * kHalf + placed++] = int((uint32_t(r) << 16) | (uint32_t(column) & 0xFFFF));
                }
            }
        }
        it = _startCells.emplace(pvpId, cells).first;
    }
    return validSeat(seat) ? it->second[size_t(seat)] : 0;
}
