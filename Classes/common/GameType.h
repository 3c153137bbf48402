// The battle game types, as the battle report and the room messages carry them: the client and
// the play server both read them from here.
#pragma once

enum GameTypeValue : int {
    kGameTypePveStage = 0,
    kGameTypeTraining = 1,
    kGameTypePvpRoom = 2,
    kGameTypeCoopPve = 3,
    kGameTypeUnionPvp = 4,
    kGameTypeBossWar = 5,
    kGameTypeUnionPve = 6,
};
// The stage and the training are played without a server.
inline bool isOfflineGameType(int type)
{
    return type == kGameTypePveStage || type == kGameTypeTraining;
}
