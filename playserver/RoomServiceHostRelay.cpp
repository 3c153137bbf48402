// RoomService: what the battle's clients say besides their control events: the monster host's
// decisions (2500 to 2501) and spawns (2510 to 2511), the quick-chat phrases (2526 to 2527), and a
// seated player's new outfit for the others' room screens.
#include "RoomService.h"

#include "PlayServer.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "SocialService.h"
#include "base/Log.h"
#include "net/NetFrameHeader.h"
#include "tables/CStaticDataLoader.h"

namespace game = com::Qandorix::protocol::game;

// --- the monsters ----------------------------------------------------------------------------

RoomService::Room* RoomService::hostedBattleFor(ServerConnection& c, int namedRoom, const char* what)
{
    // Null tells the callers to drop the event without a reply. A connection with no player yet
    // leaves here uncounted and unlogged.
    if (!c.player) return nullptr;
    const Place place = placeOf(c);
    // The client names its room in 16 bits.
    const bool seated = place.room && int16_t(place.room->id) == int16_t(namedRoom);
    // Three things must hold together: the sender sits in the room it names, a battle runs there,
    // and its seat is the owner's. The ids are compared cut to 16 bits, so a room with id 65537 is
    // matched by the name 1.
    if (seated && place.room->battle && place.seat == place.room->owner) return place.room;
    // A leaving owner's last events may still come; one line at 1, 10, 100, ... of them.
    if (++_refusedHostEvents == _nextRefusedHostLog) {
        cocos2d::log("client %llu: monster %s for room %d dropped: %s (%llu so far)", clientId(c), what, namedRoom,
                     !seated ? "not seated there" : !place.room->battle ? "no battle runs" : "its seat hosts no monsters",
                     static_cast<unsigned long long>(_refusedHostEvents));
        // Moving the threshold on after each line keeps a stream of refused events from filling
        // the log. The count belongs to the whole service, not to one client.
        _nextRefusedHostLog *= 10;
    }
    return nullptr;
}

// Copies the event into the ack and hands it to sendToRoom. hostedBattleFor decides whether it
// goes out at all, and field 2 is passed on as it came.
void RoomService::onMonsterCtrl(ServerConnection& c, const game::ProtocolMonsterCtrlEvent_2500& event)
{
    Room* room = hostedBattleFor(c, event.field1(), "control");
    if (!room) return;
    game::ProtocolMonsterCtrlEventAck_2501 relay;
    relay.set_field1(event.field1());
    *relay.mutable_field2() = event.field2();
    sendToRoom(*room, ID_ProtocolMonsterCtrlEventAck_2501, relay);
}

// Takes the same path as onMonsterCtrl with more fields: a field added to the event reaches the
// room only if it is copied here too.
void RoomService::onMonsterShow(ServerConnection& c, const game::ProtocolMonsterShowEvent_2510& event)
{
    Room* room = hostedBattleFor(c, event.field1(), "spawn");
    if (!room) return;
    game::ProtocolMonsterShowEventAck_2511 relay;
    relay.set_field1(event.field1());
    relay.set_field2(event.field2());
    relay.set_field3(event.field3());
    *relay.mutable_field4() = event.field4();
    sendToRoom(*room, ID_ProtocolMonsterShowEventAck_2511, relay);
}

// --- the quick chat --------------------------------------------------------------------------

bool RoomService::isTalkPhrase(int phraseId)
{
    // The phrase table is read when the first phrase is checked. The flag goes up before the read,
    // so the file is read at most once for this service, whatever the read yields. Only the row
    // ids are kept.
    if (!_talkLoaded) {
        _talkLoaded = true;
        StaticDataMap talk;
        CStaticDataLoader::LoadStaticData(talk, _bundleFolder + "/data/csv/talk.csv");
        for (const auto& [id, columns] : talk) _talkPhrases.insert(id);
    }
    return _talkPhrases.count(phraseId) > 0;
}

// The order of the checks matters: the seat's time stamp moves only after the room, the phrase and
// the pace have passed, so a refused request does not delay the sender's next one.
void RoomService::onGameChat(ServerConnection& c, const game::ProtocolGameChat_2526& chat)
{
    if (!c.player) return;
    const Place place = placeOf(c);
    if (!place.room || int16_t(place.room->id) != int16_t(chat.field1())) {
        cocos2d::log("client %llu: quick chat for room %d dropped: not seated there", clientId(c), chat.field1());
        return;
    }
    if (!isTalkPhrase(chat.field2())) {
        cocos2d::log("client %llu: quick chat phrase %d dropped: no such phrase", clientId(c), chat.field2());
        return;
    }
    Seat& seat = place.room->seats[place.seat];
    const int64_t now = nowMs();
    // A negative stamp counts as no phrase yet, so the first one passes at once. The gap runs from
    // the last phrase sent on, not from the last attempt.
    if (seat.lastQuickChatMs >= 0 && now - seat.lastQuickChatMs < SocialService::kChatGapMillis) {
        cocos2d::log("client %llu: quick chat too fast, phrase dropped", clientId(c));
        return;
    }
    seat.lastQuickChatMs = now;
    game::ProtocolGameChatAck_2527 relay;
    relay.set_field1(place.room->id);
    relay.set_field2(chat.field2());
    // The seat is the sender's own, whatever the request says.
    relay.set_field3(place.seat);
    sendToRoom(*place.room, ID_ProtocolGameChatAck_2527, relay);
}

// --- a seat's outfit -------------------------------------------------------------------------

int RoomService::seatOf(const ServerConnection& c)
{
    return placeOf(c).seat;
}

// Leaves the sender out, because showOutfitInRoom in ShopService has already sent it the same
// message. The message is serialised and framed once, and that one string goes to each other seat
// that has a connection.
void RoomService::sendToOthersInRoom(const ServerConnection& c, int msgId, const google::protobuf::MessageLite& message)
{
    const Place place = placeOf(c);
    if (!place.room) return;
    std::string body;
    if (!ProtocolCodec::Serialize(message, &body)) return;
    const std::string frame = NetFrameHeader::frame(msgId, place.room->id, body);
    for (int s = 0; s < kSeats; ++s)
        if (ServerConnection* to = s != place.seat ? seatConnection(place.room->seats[s]) : nullptr)
            _server.sendBytes(*to, frame);
}
