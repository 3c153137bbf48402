// The dispatcher's shop, gift-code and backpack cases (Classes/DispatchTable.cpp lists them):
// the buy and gift-code results with their texts, and the open shop, skill shop and backpack
// windows told of what changed, whichever host holds them.
#pragma once

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolBuyProductAck_2001;
class ProtocolPlayerGameCodeAck_7003;
class ProtocolPlayerSaleItemAckPacket_1051;
class ProtocolPlayerEquipHeroPacketAck_1067;
} // namespace game
} // namespace protocol
} // namespace Qandorix
} // namespace com

// The language key of a refused buy's result, or null (no text).
const char* buyResultKey(int result);
// The language key of a gift code's result, or null (no text; 0 is the reward).
const char* gameCodeResultKey(int result);

void onBuyProductAck(const com::Qandorix::protocol::game::ProtocolBuyProductAck_2001& ack);
void onGameCodeAck(const com::Qandorix::protocol::game::ProtocolPlayerGameCodeAck_7003& ack);
// The open backpack shows the record again (goods sync, equip and take-off replies).
void refreshOpenBackpack();
// After a sale: the open backpack refreshed, with the gain sign.
void onBackpackSaleAck(const com::Qandorix::protocol::game::ProtocolPlayerSaleItemAckPacket_1051& ack);
// After the hero changed: the open backpack's figure and bars.
void onBackpackHeroAck(const com::Qandorix::protocol::game::ProtocolPlayerEquipHeroPacketAck_1067& ack);
