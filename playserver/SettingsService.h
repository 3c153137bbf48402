// The settings window's options (volumes, joystick), packed by the client into one config word
// that the server keeps as it is and hands back in the log-in reply's player values.
#pragma once
#include "Game.pb.h"

class PlayerStore;
struct ServerConnection;

class SettingsService {
public:
    explicit SettingsService(PlayerStore& store);

    void onSaveConfig(ServerConnection& connection,
                      const com::Qandorix::protocol::game::ProtocolPlayerSaveConfig_1210& request);

private:
    PlayerStore& _store;
};
