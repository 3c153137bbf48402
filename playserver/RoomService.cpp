// RoomService: rooms and seats (the list, creating, joining, the room's commands, leaving, the
// heartbeat's time-out). The battle's start, the relay and the report live in RoomService*.cpp.
#include "RoomService.h"

#include <utility>

#include "PlayServer.h"
#include "PlayerRecord.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"
#include "common/PlayerRecordLayout.h"
#include "net/NetFrameHeader.h"
#include "tables/CStaticDataLoader.h"

namespace game = com::Qandorix::protocol::game;

namespace {
// Goes out as field 16 of each player entry fillPlayer writes, the same for every seat.
constexpr float kSeatSpeedFactor = 1.0f;
} // namespace

// A seat counts as taken when its connection id is not 0, so 0 can never stand for a seated
// player. leaveSeat closes the room when this count falls to 0.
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

// Steady time, so a change of the wall clock cannot make seats look late. Every heartbeat stamp
// comes from here, and onTick must be given a time on the same clock.
int64_t RoomService::nowMs() const
{
    return _server.clock().steadyMillis();
}

// The seat keeps a plain pointer, followed only while the connection id is set. It owns nothing:
// the seat has to be cleared through leaveSeat before the connection object goes away.
ServerConnection* RoomService::seatConnection(const Seat& seat)
{
    return seat.connection ? seat.link : nullptr;
}

// Two steps: the index gives the room id, then the seats are scanned for the connection id. The
// room is null when either step finds nothing. The pointer leads into _rooms, so it must not be
// used once leaveSeat may have erased the room.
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
    // The room number in a request is only compared with the room the connection really sits in;
    // it never selects a room by itself.
    if (!place.room || place.room->id != requestedRoom) {
        *code = kNotInRoom;
        cocos2d::log("client %llu: room %d request refused: not seated there", clientId(c), requestedRoom);
        return nullptr;
    }
    // The owner is a seat index, not a player id, so ownership follows the seat and leaveSeat has
    // to move it when that seat empties.
    if (ownerOnly && place.room->owner != place.seat) {
        *code = kNotOwner;
        cocos2d::log("client %llu: room %d request refused: only the owner may", clientId(c), requestedRoom);
        return nullptr;
    }
    *code = 0;
    return place.room;
}

// Picks the first open, unlocked seat of the half with fewer players, or -1 when there is none. A
// negative half considers both sides. With two players on the first side and one on the second,
// the second side's first open seat wins; on a tie the first side does, because the comparison is
// strict.
int RoomService::freeSeat(const Room& room, int half) const
{
    // Layout 0 uses only the first half of the seats, so the loop below runs once; any other
    // layout runs it for both halves.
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
        // A half that is full or has only locked seats left keeps first at -1 and is passed over,
        // however few players it has.
        if (first >= 0 && count < bestCount) {
            best = first;
            bestCount = count;
        }
    }
    return best;
}

// Hands out ids in a circle, so the number of a room just closed is not given out again until the
// others have had their turn. The loop tries each id of the range once: for a range of 1 to 3 it
// makes three tries. 0 means that all are in use, and callers refuse the room.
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
    // A message that cannot be serialized goes to nobody, and the caller is not told.
    if (!ProtocolCodec::Serialize(message, &body)) return;
    const std::string frame = NetFrameHeader::frame(msgId, room.id, body);
    for (const Seat& s : room.seats)
        if (ServerConnection* to = seatConnection(s)) _server.sendBytes(*to, frame);
}

// Fills the seat and the index together, since placeOf needs both to agree. The caller makes sure
// that c has a player, sits nowhere else and that the seat is free: a second seating would
// overwrite the index entry and leave the old seat occupied.
void RoomService::seatPlayer(ServerConnection& c, Room& room, int seat)
{
    Seat& s = room.seats[seat];
    // Starts from a fresh seat so that no ready, loaded or left-battle mark of the last occupant
    // passes on. The lock is reset too, which openChallengeRoom relies on.
    s = Seat();
    s.connection = c.id;
    s.link = &c;
    s.playerId = c.player->playerId;
    // Being seated counts as the first beat; otherwise onTick could find the seat late before the
    // client has sent one.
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
            // The capacity comes from the layout alone: locked seats are still counted in it.
            row->set_field4(room.layout == 0 ? kHalf : kSeats);
            row->set_field5(room.occupied());
            row->set_field6(room.state);
            // The list tells only whether a password is needed, not the password itself.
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
    // A missing or empty password makes an open room, which quick entry may also choose.
    const std::string password = request.has_field7() ? request.field7() : std::string();
    const int layout = request.has_field3() ? request.field3() : 1;
    int code = 0;
    if (placeOf(c).room) code = kNotAllowed;
    else if (password.size() > kMaxPasswordBytes) code = kNotAllowed;
    else if (layout != 0 && layout != 1) code = kNotAllowed;
    // An id is drawn only after the other checks have passed, so a refused request does not move
    // the id counter.
    const int id = code ? 0 : newRoomId();
    if (!code && id == 0) code = kNotAllowed;
    if (code) {
        cocos2d::log("client %llu: room creation refused (%d)", clientId(c), code);
        ack.set_field1(code);
        _server.sendFrame(c, ID_ProtocolUserCreateRoomAck_1015, ack);
        return;
    }
    // The id is known to be unused, so this creates a new room with its default values; only what
    // differs is set below.
    Room& room = _rooms[id];
    room.id = id;
    room.password = password;
    room.layout = layout;
    // The owner is seat 0, the seat the creator is given on the next line; the two must match.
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
    // The create answer carries no map: without this the owner would see none while the list
    // and every guest show the room's first map.
    sendRoomMap(c, room);
}

void RoomService::sendRoomMap(ServerConnection& c, const Room& room)
{
    game::ProtocolPlayerPvpSelectMapAck_2530 ack;
    ack.set_field1(0);
    ack.set_field2(room.pvpId);
    _server.sendFrame(c, ID_ProtocolPlayerPvpSelectMapAck_2530, ack, room.id);
}

// Reads the table anew at each call and returns the first matching id in the map's order, or 0
// when no row fits. The column is read with atoi, so text that is not a number counts as mode 0.
int RoomService::firstMapOfMode(int mode) const
{
    StaticDataMap pvp;
    CStaticDataLoader::LoadStaticData(pvp, _bundleFolder + "/data/csv/pvp.csv");
    for (const auto& [id, columns] : pvp)
        if (!columns.empty() && std::atoi(columns[0].c_str()) == mode) return id;
    return 0;
}

// A refusal passes a null room: the room fields are then sent as 0, and the seat locks and the
// mode are left out.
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
    // The order matters: the iterator may be read only after the test for a missing room. The
    // first failed check decides the code, so a full room with a wrong password answers
    // kWrongPassword. The password must match exactly, which means that a non-empty one is refused
    // for an open room too.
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
    // The newcomer gets its own answer before the player list, which then goes to everyone in the
    // room, the newcomer included.
    sendEnterAck(c, 0, &room);
    broadcastRoomPlayers(room);
}

void RoomService::onQuickEnterRoom(ServerConnection& c, const game::ProtocolPlayerQuickEnterRoom_5017& request)
{
    if (!c.player) return;
    game::ProtocolPlayerQuickEnterRoomAck_5018 ack;
    Room* chosen = nullptr;
    // A player who already sits in a room skips the search and gets the same kNoRoom answer as
    // when no room fits.
    if (!placeOf(c).room) {
        for (auto& [id, room] : _rooms) {
            // A requested mode of 2 accepts rooms of either mode; any other value must equal the
            // room's mode.
            const bool modeFits = request.field2() == 2 || request.field2() == room.mode;
            // The request's password is not looked at, so rooms that have one are passed over. The
            // first room that fits is taken, not the fullest.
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

// Seats two players on opposite sides of a new room and returns its id, or 0 when either has no
// player, both are the same connection, one is already seated or no id is free. Nothing is sent to
// the clients here; telling them is up to the caller.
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
    // Lock first, seat afterwards: seatPlayer resets the two seats it fills, so just the empty
    // ones stay locked. freeSeat then finds nothing and neither way of joining lets a third player
    // in.
    for (Seat& s : room.seats) s.locked = true;
    seatPlayer(challenger, room, 0);
    seatPlayer(guest, room, kHalf);
    cocos2d::log("room %d opened for a challenge of clients %llu and %llu", id, clientId(challenger), clientId(guest));
    return id;
}

// The result includes c itself, and is empty when c does not sit in the named room. The pointers
// are good only while those players stay connected, so the list is not for keeping.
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
    // The start cell depends on the map and the seat, and is filled in only for a battle; the room
    // screen gets 0.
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
    // Field 5 holds only the occupied seats, each entry naming its seat in its field 3. Field 6
    // has one lock for every seat, so there the position is the seat number. Two players give two
    // entries in field 5 but kSeats entries in field 6.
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
    // A refused request gets no answer, just the log line from roomFor.
    if (Room* room = roomFor(c, request.field1(), false, &code)) sendRoomPlayers(c, *room);
}

void RoomService::onRoomHeart(ServerConnection& c, const game::ProtocolPlayerRoomHeart_2531& request)
{
    Place place = placeOf(c);
    // A beat that names another room, such as one the player has just left, does not refresh the
    // present seat.
    if (place.room && place.room->id == request.field1()) place.room->seats[place.seat].lastHeartMs = nowMs();
}

void RoomService::onReady(ServerConnection& c, const game::ProtocolCreateRoomHeroReady_2522& request)
{
    int code = 0;
    Room* room = roomFor(c, request.field1(), false, &code);
    // roomFor gives only the room; the seat is needed as well, both to check the request and to
    // fill a refusal.
    const Place place = placeOf(c);
    game::ProtocolCreateRoomHeroReadyAck_2523 ack;
    if (room && (request.field2() != place.seat || room->state != kStateWaiting)) {
        cocos2d::log("client %llu: ready for seat %d refused: its seat is %d", clientId(c), request.field2(), place.seat);
        code = kNotAllowed;
    }
    if (code) {
        ack.set_field1(code);
        ack.set_field2(place.seat < 0 ? 0 : place.seat);
        // A refusal goes to the sender alone and carries the state still in force, so the client
        // can set its display right. The seat is tested first because place.seat is negative for a
        // player who sits nowhere.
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
    // freeSeat passes over locked seats, so this closes the seat to joining players at once.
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
    // The switch must go out before the map below: clients drop their map when they hear of it, so
    // in the other order they would lose the new one.
    sendToRoom(*room, ID_ProtocolPlayerSwitchRoomGameModeAck_1069, ack);
    // A map belongs to one mode: the room moves to the new mode's first map, and every seat,
    // which dropped its map with the switch, is told.
    room->pvpId = firstMapOfMode(room->mode);
    game::ProtocolPlayerPvpSelectMapAck_2530 map;
    map.set_field1(0);
    map.set_field2(room->pvpId);
    sendToRoom(*room, ID_ProtocolPlayerPvpSelectMapAck_2530, map);
}

void RoomService::onSelectMap(ServerConnection& c, const game::ProtocolPlayerPvpSelectMap_2529& request)
{
    int code = 0;
    Room* room = roomFor(c, request.field2(), true, &code);
    if (room) {
        // The table is read only once the sender is known to be the owner; any other request is
        // refused without touching the file.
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
    // The owner cannot kick its own seat. This also means that the room still has a player after
    // the kick, so leaveSeat does not close it here.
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

// Every way out of a seat ends here: exit, kick, time-out and disconnect. It clears the seat,
// passes on ownership, tells the clients, then closes an empty room or settles the battle. The
// room may be erased on return, so callers must not use the reference afterwards.
void RoomService::leaveSeat(Room& room, int seat, const char* why)
{
    Seat& s = room.seats[seat];
    if (!s.connection) return;
    cocos2d::log("room %d: seat %d left (%s)", room.id, seat, why);
    // Taken before the seat is reset, which wipes the id. The connection is then looked up by that
    // id and is null if the server no longer has it.
    const uint64_t leaver = s.connection;
    ServerConnection* leaverConnection = _server.findConnection(leaver);
    _roomOfConnection.erase(leaver);
    // A lock belongs to the seat, not to the player, and so survives the reset.
    const bool wasLocked = s.locked;
    s = Seat();
    s.locked = wasLocked;
    // Set after the reset, which would otherwise clear it; the mark stays on the now empty seat.
    if (room.battle) s.leftBattle = true;
    int newOwner = -1;
    if (room.owner == seat) {
        // The lowest occupied seat inherits the room: when the owner leaves seat 0 and seats 1 and
        // 2 are taken, seat 1 becomes owner. When someone else leaves, newOwner stays -1 and field
        // 4 is not set.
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
    // The seat is already empty, so sendToRoom did not reach the leaver; it gets its own copy
    // unless its connection is closing.
    if (leaverConnection && !leaverConnection->closing)
        _server.sendFrame(*leaverConnection, ID_ProtocolUserExitRoomAck_1013, ack, room.id);
    if (room.occupied() == 0) {
        cocos2d::log("room %d closed: empty", room.id);
        // The reference is dead from here on, hence the immediate return.
        _rooms.erase(room.id);
        return;
    }
    // A side emptied by leaving during a battle loses it; a leaver nobody waits for any more
    // may complete the start.
    if (room.battle) {
        bool allLoaded = true;
        // Empty seats count as loaded. With two players loaded and a third still loading, the
        // third one's leaving makes this true and the start is sent.
        for (const Seat& other : room.seats) allLoaded &= !other.connection || other.loaded;
        bool someLoaded = false;
        for (const Seat& other : room.seats) someLoaded |= other.connection && other.loaded;
        // The started flag keeps the start from being sent twice.
        if (allLoaded && someLoaded && !room.started) {
            room.started = true;
            game::ProtocolGameStartPacketAck_5001 start;
            start.set_field1(0);
            start.set_field2(room.id);
            sendToRoom(room, ID_ProtocolGameStartPacketAck_5001, start);
        }
        // The half passed on is the losing one: when the last player of the second side leaves,
        // the first side still has someone and endBattle gets 1. This comes after the start check,
        // so one leave can send the start and then end the battle.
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
    // The seat given up is the one the server has on record; the seat number in the request is
    // only echoed in a refusal.
    leaveSeat(*place.room, place.seat, "left");
}

void RoomService::onChangeHero(ServerConnection& c, const game::ProtocolCreateRoomChangeHero_2520& request)
{
    if (!c.player) return;
    int code = 0;
    Room* room = roomFor(c, request.field1(), false, &code);
    const Place place = placeOf(c);
    // Nothing is stored here: the hero named must already be the one in the player's record, and
    // the message only lets the room know of it.
    if (room && (request.field2() != place.seat || request.field3() != c.player->heroId ||
                 room->state != kStateWaiting))
        code = kNotAllowed;
    game::ProtocolCreateRoomChangeHeroAck_2521 ack;
    ack.set_field1(code);
    // kSeats is one past the last seat index, so it cannot be mistaken for a real seat when the
    // player has none.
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

// --- time-outs and connections --------------------------------------------------------------

void RoomService::onTick(int64_t now)
{
    // Widened before multiplying so that a large setting cannot overflow an int. A limit of 30
    // seconds gives 30000: a seat last heard at 100000 is kept at 130000 and given up at 130001.
    const int64_t limit = int64_t(_server.settings().roomSeatTimeoutSeconds) * 1000;
    // Late seats are gathered first and emptied afterwards, because leaveSeat can erase a room and
    // that would break the loop over _rooms.
    std::vector<std::pair<int, int>> late;
    for (auto& [id, room] : _rooms) {
        // The room screen beats; the battle screen does not, its control events keep it.
        if (room.battle) continue;
        for (int s = 0; s < kSeats; ++s)
            if (room.seats[s].connection && now - room.seats[s].lastHeartMs > limit) late.emplace_back(id, s);
    }
    for (auto [id, seat] : late) {
        // Looked up again by id, since no reference is held across leaveSeat calls. If both
        // players of a room are late, the first one's leaving may hand ownership to the second,
        // whose own leaving then closes the room.
        auto it = _rooms.find(id);
        if (it != _rooms.end()) leaveSeat(it->second, seat, "its heartbeat stopped");
    }
}

// Must run while the connection object still exists: the seat holds a plain pointer to it, and the
// next message to the room would follow it. Does nothing for a connection without a seat.
void RoomService::onDisconnected(ServerConnection& c)
{
    Place place = placeOf(c);
    if (place.room) leaveSeat(*place.room, place.seat, "disconnected");
}
