// The friend war (co-op stages) lobby (window 60 of the town overlay): the war lobbies' one design
// with its game type, room list type and background.
#pragma once
#include "lobby/WarLobbyLayer.h"

class FriendWarLayer : public WarLobbyLayer {
public:
    static const Design kDesign;

    CREATE_FUNC(FriendWarLayer);

private:
    FriendWarLayer() : WarLobbyLayer(kDesign) {}
};
