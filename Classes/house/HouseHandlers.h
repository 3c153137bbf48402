// The dispatcher's handlers of the hero house's and the mail box's replies
// (Classes/DispatchTable.cpp lists them): result texts, the new hero in the record, and the open
// window shown again.
#pragma once

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolHeroRecruitAck_2005;
class ProtocolOpenMailPacketAck_3101;
class ProtocolDeleteMailPacket_3102;
class ProtocolDeleteMailPacketAck_3103;
} // namespace game
} // namespace protocol
} // namespace Qandorix
} // namespace com

void onHeroRecruitAck(const com::Qandorix::protocol::game::ProtocolHeroRecruitAck_2005& ack); // a new hero
void onOpenMailAck(const com::Qandorix::protocol::game::ProtocolOpenMailPacketAck_3101& ack);
// A 3102 from the server, read with its own class: field 1 is taken as the result.
void onDeleteMailEcho(const com::Qandorix::protocol::game::ProtocolDeleteMailPacket_3102& echo);
void onDeleteMailAck(const com::Qandorix::protocol::game::ProtocolDeleteMailPacketAck_3103& ack);
