// The dispatcher's handler of the map upload's answer (Classes/DispatchTable.cpp lists it).
#pragma once

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolCreateMapAck_1042;
} // namespace game
} // namespace protocol
} // namespace Qandorix
} // namespace com

// The waiting boxes go; the result's text shows on the editor when it is open, else on
// whichever screen takes texts.
void onCreateMapAck(const com::Qandorix::protocol::game::ProtocolCreateMapAck_1042& ack);
