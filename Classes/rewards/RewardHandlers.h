// The dispatcher's handlers of the reward replies (Classes/DispatchTable.cpp lists them): the
// sign-in, the login prize, the online gift, the castle exchange, the special offers, the
// leaderboards and their gift, and the system notice. Each refusal code is a line of its
// reply's text table.
#pragma once
#include <string>

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolSignInAck_2101;
class ProtocolGetWeekGiftAck_2103;
class ProtocolGetActiveGiftAck_2105;
class ProtocolExchangeProductAck_2107;
class ProtocolBuyEveryDaySpacilProductAck_2111;
class ProtocolGetGameBillBoardPacketAck_5005;
class ProtocolGetBillBoardGiftPacketAck_5007;
class ProtocolPlayerSystemNotice_7004;
} // namespace game
} // namespace protocol
} // namespace Qandorix
} // namespace com

// The text a reply's result code shows: a language key, "" for none, or, for the online gift's
// unknown codes, the wrong text with the code. Codes compare as unsigned numbers.
std::string rewardResultText(int msgId, int result);

void onSignInAck(const com::Qandorix::protocol::game::ProtocolSignInAck_2101& ack);
void onGetWeekGiftAck(const com::Qandorix::protocol::game::ProtocolGetWeekGiftAck_2103& ack);
void onGetActiveGiftAck(const com::Qandorix::protocol::game::ProtocolGetActiveGiftAck_2105& ack);
void onExchangeProductAck(const com::Qandorix::protocol::game::ProtocolExchangeProductAck_2107& ack);
void onBuyEveryDaySpacilProductAck(const com::Qandorix::protocol::game::ProtocolBuyEveryDaySpacilProductAck_2111& ack);
void onGetGameBillBoardAck(const com::Qandorix::protocol::game::ProtocolGetGameBillBoardPacketAck_5005& ack);
void onGetBillBoardGiftAck(const com::Qandorix::protocol::game::ProtocolGetBillBoardGiftPacketAck_5007& ack);
void onPlayerSystemNotice(const com::Qandorix::protocol::game::ProtocolPlayerSystemNotice_7004& notice);
