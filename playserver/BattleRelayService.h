// The battle's control events. No rooms yet: an event goes back to its sender's own session,
// as a room of one.
#pragma once
#include "Game.pb.h"

class PlayServer;
struct ServerConnection;

class BattleRelayService {
public:
    explicit BattleRelayService(PlayServer& server);

    void onControlEvent(ServerConnection& connection,
                        const com::Qandorix::protocol::game::ProtocolUserCtrlEvent_1039& event);

private:
    PlayServer& _server;
};
