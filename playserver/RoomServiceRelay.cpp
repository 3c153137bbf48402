// RoomService: the relay of the battle's control events, 1039 by TCP and the datagrams of the
// UDP port, to every seat of the sender's room battle.
#include "RoomService.h"

#include <arpa/inet.h>

#include "PlayServer.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"
#include "net/NetFrameHeader.h"
#include "net/UdpDatagram.h"
#include "net/WordPacking.h"

namespace game = com::Qandorix::protocol::game;

namespace {
uint32_t ipv4Of(const std::string& text)
{
    in_addr a{};
    return inet_pton(AF_INET, text.c_str(), &a) == 1 ? a.s_addr : 0;
}
} // namespace

void RoomService::onControlEvent(ServerConnection& c, const game::ProtocolUserCtrlEvent_1039& event)
{
    if (!c.player) {
        cocos2d::log("client %llu: control event before the log-in: ignored", clientId(c));
        return;
    }
    // Kept between events, so its repeated field allocates nothing once grown.
    game::ProtocolUserCtrlEventAck_1040& relay = _relayEvent;
    relay.Clear();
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
    // One frame for every seat, built in buffers kept between events.
    if (!ProtocolCodec::Serialize(relay, &_relayBody)) return;
    uint8_t head[NetFrameHeader::kSize];
    NetFrameHeader::make(ID_ProtocolUserCtrlEventAck_1040, room.id, _relayBody.size()).encode(head);
    _relayFrame.assign(reinterpret_cast<const char*>(head), sizeof head);
    _relayFrame += _relayBody;
    for (const Seat& s : room.seats)
        if (ServerConnection* to = seatConnection(s)) _server.sendBytes(*to, _relayFrame);
}

void RoomService::onDatagram(const uint8_t* bytes, size_t size, uint32_t fromAddress, uint16_t fromPort)
{
    UdpControlEvent event;
    if (!UdpDatagram::read(bytes, size, &event)) return;
    const ControlEvent e = unpackControlEvent({event.word, event.field2, event.field3});
    auto it = _rooms.find(e.roomId);
    if (it == _rooms.end() || !it->second.battle || !validSeat(e.seat)) {
        if (++_strayDatagrams == _nextStrayLog) {
            cocos2d::log("UDP control event for room %d seat %d dropped: no such battle (%llu so far)", e.roomId,
                         e.seat, static_cast<unsigned long long>(_strayDatagrams));
            _nextStrayLog *= 10;
        }
        return;
    }
    Room& room = it->second;
    Seat& seat = room.seats[e.seat];
    ServerConnection* c = seatConnection(seat);
    if (!c) return;
    if (seat.udpPort == 0) {
        // The first datagram with the seat's ticket names its UDP source: another program on the
        // player's address (a second profile, a host behind the same NAT) was never told it.
        if (seat.udpTicket == 0 || event.ticket != seat.udpTicket) {
            cocos2d::log("UDP control event for seat %d of room %d dropped: without that seat's ticket", e.seat,
                         room.id);
            return;
        }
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
    relayDatagram(room, bytes, size);
}

void RoomService::relayDatagram(const Room& room, const uint8_t* bytes, size_t size)
{
    for (const Seat& s : room.seats)
        if (s.connection && s.udpPort) _server.sendDatagram(s.udpAddress, s.udpPort, bytes, size);
}
