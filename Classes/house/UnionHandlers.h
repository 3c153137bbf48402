// The dispatcher's handlers of the union replies (Classes/DispatchTable.cpp lists them). No
// screen shows the union yet: they keep the union list and the player's union record current,
// show the result texts, and take a joined union war into its room.
#pragma once
#include <vector>

#include "tables/UnionDataInfo.h"

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolPlayerCreateUnionAck_1081;
class ProtocolPlayerSearchUnionAck_1083;
class ProtocolPlayerJoinUnionAck_1085;
class ProtocolPlayerUnionJoinRequestDealAck_1095;
class ProtocolPlayerUnionWarRequestAck_1097;
class ProtocolPlayerUnionWarJoinAck_1101;
class ProtocolUnionPlayerInfoListAck_1105;
class ProtocolUnionInfoListAck_1107;
class ProtocolUnionWorkInfoListAck_1109;
class ProtocolUnionWarListAck_1111;
} // namespace game
} // namespace protocol
} // namespace Qandorix
} // namespace com

// The unions a search found and the list pages read since; kept until the next search.
extern std::vector<_union_data_info> unionList;

void onPlayerCreateUnionAck(const com::Qandorix::protocol::game::ProtocolPlayerCreateUnionAck_1081& ack);
void onPlayerSearchUnionAck(const com::Qandorix::protocol::game::ProtocolPlayerSearchUnionAck_1083& ack); // replaces the list
void onPlayerJoinUnionAck(const com::Qandorix::protocol::game::ProtocolPlayerJoinUnionAck_1085& ack);
void onPlayerQuitUnionAck(); // the body is never read
void onPlayerUnionJoinRequestDealAck(const com::Qandorix::protocol::game::ProtocolPlayerUnionJoinRequestDealAck_1095& ack);
void onPlayerUnionWarRequestAck(const com::Qandorix::protocol::game::ProtocolPlayerUnionWarRequestAck_1097& ack);
void onPlayerUnionWarJoinAck(const com::Qandorix::protocol::game::ProtocolPlayerUnionWarJoinAck_1101& ack); // the war room
void onUnionPlayerInfoListAck(const com::Qandorix::protocol::game::ProtocolUnionPlayerInfoListAck_1105& ack); // header sync
void onUnionInfoListAck(const com::Qandorix::protocol::game::ProtocolUnionInfoListAck_1107& ack); // a list page
void onUnionWorkInfoListAck(const com::Qandorix::protocol::game::ProtocolUnionWorkInfoListAck_1109& ack); // requests
void onUnionWarListAck(const com::Qandorix::protocol::game::ProtocolUnionWarListAck_1111& ack); // current wars
