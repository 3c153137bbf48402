/*
 * Copies a logged-in player's control event field by field into its acknowledgement and sends that
 * back on the same connection.
 */
#include "BattleRelayService.h"

#include "PlayServer.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"

namespace game = com::Qandorix::protocol::game;

BattleRelayService::BattleRelayService(PlayServer& server)
    : _server(server)
{
}

void BattleRelayService::onControlEvent(ServerConnection& connection, const game::ProtocolUserCtrlEvent_1039& event)
{
    if (!connection.player) {
        cocos2d::log("client %llu: control event before the log-in: ignored", clientId(connection));
        return;
    }
    game::ProtocolUserCtrlEventAck_1040 relay;
    relay.set_field1(event.field1());
    relay.set_field2(event.field2());
    relay.set_field3(event.field3());
    // The repeated values keep their order, and the frame carries the connection's own room word.
    for (int32_t v : event.field4()) relay.add_field4(v);
    _server.sendFrame(connection, ID_ProtocolUserCtrlEventAck_1040, relay, connection.frameRoomWord);
}
