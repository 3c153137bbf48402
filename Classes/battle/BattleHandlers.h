// The dispatcher's handlers of the battle start and the running battle (Classes/DispatchTable.cpp
// lists them): the game-start reply that switches from the room to the battle, the relayed
// control events and position syncs, the room owner's monster decisions and spawns, the start
// handshake, the end-of-battle report's answer and in-battle chat. Each takes a parsed message;
// those that feed the battle layer do nothing while it is absent.
#pragma once

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolPlayGameAck_1038;
class ProtocolUserCtrlEventAck_1040;
class ProtocolPlayerDataStepSyncPacket_1052;
class ProtocolPVPStartPacketAck_1065;
class ProtocolMonsterCtrlEventAck_2501;
class ProtocolMonsterShowEventAck_2511;
class ProtocolBattleReportAck_2525;
class ProtocolGameChatAck_2527;
class ProtocolGameStartPacketAck_5001;
} // namespace game
} // namespace protocol
} // namespace Qandorix
} // namespace com

// The room's battle starts.
void onPlayGameAck(const com::Qandorix::protocol::game::ProtocolPlayGameAck_1038& ack);
// A relayed control event.
void onUserCtrlEventAck(const com::Qandorix::protocol::game::ProtocolUserCtrlEventAck_1040& ack);
// Position corrections.
void onPlayerDataStepSync(const com::Qandorix::protocol::game::ProtocolPlayerDataStepSyncPacket_1052& sync);
// The room's start state.
void onPVPStartPacketAck(const com::Qandorix::protocol::game::ProtocolPVPStartPacketAck_1065& ack);
// Monster decisions.
void onMonsterCtrlEventAck(const com::Qandorix::protocol::game::ProtocolMonsterCtrlEventAck_2501& ack);
// Monster spawns.
void onMonsterShowEventAck(const com::Qandorix::protocol::game::ProtocolMonsterShowEventAck_2511& ack);
// The battle's outcome.
void onBattleReportAck(const com::Qandorix::protocol::game::ProtocolBattleReportAck_2525& ack);
// A chat bubble.
void onGameChatAck(const com::Qandorix::protocol::game::ProtocolGameChatAck_2527& ack);
// The start handshake.
void onGameStartPacketAck(const com::Qandorix::protocol::game::ProtocolGameStartPacketAck_5001& ack);

