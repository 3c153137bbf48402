// The new-player guide's progress: the client saves the step to come back to, and the log-in
// reply's player values carry it back.
#pragma once
#include "Game.pb.h"

class PlayerStore;
struct ServerConnection;

class GuideService {
public:
    explicit GuideService(PlayerStore& store);

    void onSaveUserGuide(ServerConnection& connection,
                         const com::Qandorix::protocol::game::ProtocolPlayerSaveUserGuide_1076& request);

private:
    PlayerStore& _store;
};
