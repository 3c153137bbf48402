// The dispatcher's handlers of the rooms (Classes/DispatchTable.cpp lists them): the room list,
// entering, creating, quick join and find, the room's players, leaving, kicks, the layout, the
// game mode, seat locks, readiness, hero changes, a seat's outfit, the map and the matching. Each takes a parsed
// message, keeps battleRoomInfo in step and tells the arena list (tag 19) or the room (tag 9)
// when present.
#pragma once

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolUserEnterRoomAck_1011;
class ProtocolUserExitRoomAck_1013;
class ProtocolUserCreateRoomAck_1015;
class ProtocolPlayerEquipItemAckPacket_1047;
class ProtocolPlayerTakeOffEquipItemAckPacket_1049;
class ProtocolGetRoomListAck_1024;
class ProtocolGetRoomPlayerInfoAck_1027;
class ProtocolNotifyRoomDataInfoPacket_1030;
class ProtocolChangeRoomTypeAck_1032;
class ProtocolPlayerSwitchRoomGameModeAck_1069;
class ProtocolMatchRoomRequestAck_1115;
class ProtocolArenaSeatLockAck_1201;
class ProtocolCreateRoomChangeHeroAck_2521;
class ProtocolCreateRoomHeroReadyAck_2523;
class ProtocolPlayerPvpSelectMapAck_2530;
class ProtocolRoomKickPlayerOutPacketAck_5009;
class ProtocolPlayerChallengeFightPacket_5016;
class ProtocolPlayerQuickEnterRoomAck_5018;
class ProtocolPlayerFindEnterRoomAck_5020;
} // namespace game
} // namespace protocol
} // namespace Qandorix
} // namespace com

namespace roommsg = com::Qandorix::protocol::game;

void onUserEnterRoomAck(const roommsg::ProtocolUserEnterRoomAck_1011& ack);
void onUserExitRoomAck(const roommsg::ProtocolUserExitRoomAck_1013& ack);
void onUserCreateRoomAck(const roommsg::ProtocolUserCreateRoomAck_1015& ack);
// A seat's outfit put on or taken off (the answers that name a seat): its figure is re-dressed.
void onSeatOutfitAck(const roommsg::ProtocolPlayerEquipItemAckPacket_1047& ack);
void onSeatOutfitAck(const roommsg::ProtocolPlayerTakeOffEquipItemAckPacket_1049& ack);
void onGetRoomListAck(const roommsg::ProtocolGetRoomListAck_1024& ack);
void onGetRoomPlayerInfoAck(const roommsg::ProtocolGetRoomPlayerInfoAck_1027& ack);
void onNotifyRoomDataInfo(const roommsg::ProtocolNotifyRoomDataInfoPacket_1030& packet);
void onChangeRoomTypeAck(const roommsg::ProtocolChangeRoomTypeAck_1032& ack);
void onSwitchRoomGameModeAck(const roommsg::ProtocolPlayerSwitchRoomGameModeAck_1069& ack);
void onMatchRoomRequestAck(const roommsg::ProtocolMatchRoomRequestAck_1115& ack);
void onArenaSeatLockAck(const roommsg::ProtocolArenaSeatLockAck_1201& ack);
void onCreateRoomChangeHeroAck(const roommsg::ProtocolCreateRoomChangeHeroAck_2521& ack);
void onCreateRoomHeroReadyAck(const roommsg::ProtocolCreateRoomHeroReadyAck_2523& ack);
void onPlayerPvpSelectMapAck(const roommsg::ProtocolPlayerPvpSelectMapAck_2530& ack);
void onRoomKickPlayerOutAck(const roommsg::ProtocolRoomKickPlayerOutPacketAck_5009& ack);
void onPlayerChallengeFight(const roommsg::ProtocolPlayerChallengeFightPacket_5016& packet);
void onPlayerQuickEnterRoomAck(const roommsg::ProtocolPlayerQuickEnterRoomAck_5018& ack);
void onPlayerFindEnterRoomAck(const roommsg::ProtocolPlayerFindEnterRoomAck_5020& ack);
