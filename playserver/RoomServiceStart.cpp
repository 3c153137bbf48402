// RoomService: the battle's start (1037 to 1038 for every seat), the four-seat rooms' matching,
// the loading handshake (5000 to 5001 once every seat has loaded) and the seats' start cells.
#include "RoomService.h"

#include <climits>
#include <fstream>
#include <sstream>

#include "PasswordHasher.h"
#include "PlayServer.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"
#include "tables/CStaticDataLoader.h"

namespace game = com::Qandorix::protocol::game;

namespace {
constexpr int kPlayKindPvp = 0;
} // namespace

// --- the start and the matching -------------------------------------------------------------

bool RoomService::fullyReady(const Room& room) const
{
    // The owner is exempt, as its own request for the start stands for its ready. Empty seats hold
    // nothing up, so an owner alone in the room counts as fully ready.
    for (int s = 0; s < kSeats; ++s)
        if (room.seats[s].connection && s != room.owner && !room.seats[s].ready) return false;
    return true;
}

bool RoomService::bothHalvesSeated(const Room& room) const
{
    // One connected seat in each half is enough; the halves need not be equal, so 1 against 3 may
    // start.
    bool half[2] = {false, false};
    for (int s = 0; s < kSeats; ++s)
        if (room.seats[s].connection) half[halfOf(s)] = true;
    return half[0] && half[1];
}

// Starts a room whose two sides already sit together (layout 1); layout 0 rooms go through
// onMatchRequest instead. A refusal goes to the requester alone, while a start is announced to the
// room by startBattle.
void RoomService::onPlayGame(ServerConnection& c, const game::ProtocolPlayGame_1037& request)
{
    int code = 0;
    // The code must be nonzero whenever roomFor returns null, since a zero code leads straight to
    // the dereference of room below.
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

// Shared by onPlayGame and tryMatch, which have done the checks: nothing is refused here. The
// room's state is set before the ack is built and sent.
void RoomService::startBattle(Room& room, int playKind, int value)
{
    (void)value;
    room.state = kStateFighting;
    // Each battle takes the next number, and a nonzero id is what the other handlers read as a
    // running battle.
    room.battle = _nextBattle++;
    room.started = false;
    room.matching = false;
    // Nothing of the last battle may carry over: old deaths would decide the next result, an old
    // loaded flag would end the loading wait early, and an old UDP source would turn away the new
    // one. With port and ticket at 0, onDatagram accepts nothing for the seat until onGameStart
    // hands out a ticket.
    for (Seat& s : room.seats) {
        s.deaths = 0;
        s.loaded = false;
        s.leftBattle = false;
        s.udpAddress = 0;
        s.udpPort = 0;
        s.udpTicket = 0;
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

// Puts a ready four-seat room (layout 0) up for matching. The owner's own readiness is not asked
// for, as in onPlayGame.
void RoomService::onMatchRequest(ServerConnection& c, const game::ProtocolMatchRoomRequest_1114& request)
{
    int code = 0;
    Room* room = roomFor(c, request.field1(), true, &code);
    if (room && (room->state != kStateWaiting || room->layout != 0 || !fullyReady(*room))) code = kNotAllowed;
    game::ProtocolMatchRoomRequestAck_1115 ack;
    ack.set_field1(code);
    // The reply goes out before tryMatch, so the requester has its 1115 before the 1038 that an
    // immediate match brings.
    _server.sendFrame(c, ID_ProtocolMatchRoomRequestAck_1115, ack);
    if (code) return;
    // If tryMatch finds no partner the flag stays up, and a later request from another room can
    // find this one. It comes down in startBattle or onCloseMatch.
    room->matching = true;
    tryMatch(*room);
}

void RoomService::onCloseMatch(ServerConnection& c, const game::ProtocolCloseMatchRoomRequest_1116& request)
{
    // A refusal is silent: the code is filled in by roomFor but not sent.
    int code = 0;
    if (Room* room = roomFor(c, request.field1(), true, &code)) room->matching = false;
}

// Two matching four-seat rooms become one battle: the other room's players move into seats
// 4-7 of this one, whose owner hosts it.
void RoomService::tryMatch(Room& room)
{
    // Takes the first room that fits, in the map's own order: also matching, still waiting, with
    // the same layout and mode.
    for (auto& [id, other] : _rooms) {
        if (&other == &room || !other.matching || other.layout != 0 || other.mode != room.mode ||
            other.state != kStateWaiting)
            continue;
        if (room.occupied() + other.occupied() > kSeats) continue;
        for (int s = 0; s < kHalf; ++s) {
            if (!other.seats[s].connection) continue;
            // The seat is copied whole, because its room is erased below. Seat 0 of the other room
            // becomes seat 4 here, seat 3 becomes seat 7. The owner there may never have pressed
            // ready, so ready is set for all.
            Seat moved = other.seats[s];
            moved.ready = true;
            room.seats[kHalf + s] = moved;
            // Without this the moved player's connection would still point at the erased room.
            _roomOfConnection[moved.connection] = room.id;
        }
        _rooms.erase(id);
        room.layout = 1;
        startBattle(room, kPlayKindPvp, 0);
        // The return has to follow the erase: the loop's iterator and the reference to the other
        // room are no longer valid.
        return;
    }
}

// --- loading the battle -----------------------------------------------------------------------

void RoomService::onGameStart(ServerConnection& c, const game::ProtocolGameStartPacket_5000&)
{
    // Each seat reports once when loaded, and the last one to do so releases the whole room.
    // Outside a room battle the answer comes back at once, with field 2 at 0.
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
    // A repeated report gets no answer; otherwise, after the start, it would deal out new tickets
    // to every seat.
    if (seat.loaded) return;
    seat.loaded = true;
    // The seats still loading keep everyone waiting; empty ones do not.
    for (const Seat& s : room.seats)
        if (s.connection && !s.loaded) return;
    room.started = true;
    // Field 2, which the client does not otherwise read, carries each seat's own datagram ticket.
    for (Seat& s : room.seats) {
        ServerConnection* to = seatConnection(s);
        if (!to) continue;
        // The 1 added keeps a ticket from being 0, which onDatagram reads as none given. Each seat
        // gets its own, so one player's ticket does not open another's seat.
        s.udpTicket = static_cast<int32_t>(1 + PasswordHasher::randomBelow(INT32_MAX));
        ack.set_field2(s.udpTicket);
        _server.sendFrame(*to, ID_ProtocolGameStartPacketAck_5001, ack, room.id);
    }
}

// Changes nothing in the room: it only answers 0 if the sender's room has a running battle, else
// kNotInRoom.
void RoomService::onPvpStart(ServerConnection& c, const game::ProtocolPVPStartPacket_1064&)
{
    if (!c.player) return;
    game::ProtocolPVPStartPacketAck_1065 ack;
    Place place = placeOf(c);
    ack.set_field1(place.room && place.room->battle ? 0 : kNotInRoom);
    _server.sendFrame(c, ID_ProtocolPVPStartPacketAck_1065, ack);
}

// Returns a seat's start cell as row in the high 16 bits and column in the low 16. The cells for a
// pvpId are worked out on the first call and kept, also when no map could be read, in which case
// they stay 0.
int RoomService::startCell(int pvpId, int seat)
{
    auto it = _startCells.find(pvpId);
    if (it == _startCells.end()) {
        std::vector<int> cells(kSeats, 0);
        StaticDataMap pvp, maps;
        CStaticDataLoader::LoadStaticData(pvp, _bundleFolder + "/data/csv/pvp.csv");
        CStaticDataLoader::LoadStaticData(maps, _bundleFolder + "/data/csv/map.csv");
        auto row = pvp.find(pvpId);
        // Column 2 of the pvp row holds the id of the map row, whose column 1 names the grid file.
        // A missing row or a short one leaves the grid empty.
        auto map = row != pvp.end() && row->second.size() > 2 ? maps.find(std::atoi(row->second[2].c_str())) : maps.end();
        std::vector<std::vector<int>> grid; // grid[row][column], row 0 the bottom
        // A name with a slash is not opened, so the grid comes from an entry directly in data/map.
        if (map != maps.end() && map->second.size() > 1 && map->second[1].find('/') == std::string::npos) {
            std::ifstream in(_bundleFolder + "/data/map/" + map->second[1]);
            std::string line;
            // The first line is dropped and does not become a row of the grid.
            std::getline(in, line);
            std::vector<std::vector<int>> top;
            // The limits of 256 lines and 256 cells a line bound the work and keep both numbers
            // well inside their 16 bits.
            while (std::getline(in, line) && top.size() < 256) {
                std::vector<int> cellsOfLine;
                std::stringstream fields(line);
                std::string f;
                while (std::getline(fields, f, ',') && cellsOfLine.size() < 256)
                    if (!f.empty() && f != "\r") cellsOfLine.push_back(std::atoi(f.c_str()));
                if (!cellsOfLine.empty()) top.push_back(cellsOfLine);
            }
            // The file lists the top row first, so the rows are turned round to make row 0 the
            // bottom.
            grid.assign(top.rbegin(), top.rend());
        }
        // Free cells by column from each edge, every other row from the first above the
        // bottom, so the tanks do not touch and the two sides' first seats share a row.
        for (int half = 0; half < 2; ++half) {
            int placed = 0;
            const int columns = grid.empty() ? 0 : int(grid[0].size());
            for (int k = 0; k < columns && placed < kHalf; ++k) {
                // Half 0 counts columns from the left edge and half 1 from the right: with 12
                // columns, k = 0 gives column 0 and column 11.
                const int column = half == 0 ? k : columns - 1 - k;
                for (int r = 1; r < int(grid.size()) && placed < kHalf; r += 2) {
                    // Rows may differ in length, and the column count comes from the bottom row,
                    // so a shorter row is checked here. Only a cell of 0 is free.
                    if (column >= int(grid[r].size()) || grid[r][column] != 0) continue;
                    // Row 1, column 11 is packed as 65536 + 11 = 65547. On an open map with enough
                    // rows, the four seats of a half take rows 1, 3, 5 and 7 of its edge column;
                    // with too few free cells the remaining seats keep 0.
                    cells[half * kHalf + placed++] = int((uint32_t(r) << 16) | (uint32_t(column) & 0xFFFF));
                }
            }
        }
        it = _startCells.emplace(pvpId, cells).first;
    }
    return validSeat(seat) ? it->second[size_t(seat)] : 0;
}
