// The boss war lobby (window 63 of the town overlay): the war lobbies' one design
// with its game type, room list type and background.
#pragma once
#include "lobby/WarLobbyLayer.h"

class BossWarLayer : public WarLobbyLayer {
public:
    static const Design kDesign;

    CREATE_FUNC(BossWarLayer);

private:
    BossWarLayer() : WarLobbyLayer(kDesign) {}
};
