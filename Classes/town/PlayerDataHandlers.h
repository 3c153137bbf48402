// The dispatcher's handlers of the player record's syncs and the item and hero replies
// (Classes/DispatchTable.cpp lists them). The syncs carry only changed slots and go through the
// one masked slot walk (net/MaskedSlotSync.h); each handler then refreshes the screens that
// show what changed (the town's, the battle's item buttons), when they are present.
#pragma once

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolPlayerBaseAttrSyncPacket_1043;
class ProtocolPlayerMailDataSyncPacket_1044;
class ProtocolPlayerProductDataSyncPacket_1045;
class ProtocolPlayerEquipItemAckPacket_1047;
class ProtocolPlayerTakeOffEquipItemAckPacket_1049;
class ProtocolPlayerSaleItemAckPacket_1051;
class ProtocolPlayerEquipHeroPacketAck_1067;
class ProtocolPlayerHeroDataSyncPacket_1077;
} // namespace game
} // namespace protocol
} // namespace Qandorix
} // namespace com

// Syncs of the record.
void onPlayerBaseAttrSync(const com::Qandorix::protocol::game::ProtocolPlayerBaseAttrSyncPacket_1043& sync); // player values; the panel, the battle's items
void onPlayerMailDataSync(const com::Qandorix::protocol::game::ProtocolPlayerMailDataSyncPacket_1044& sync); // mail slots; the mail badge
void onPlayerProductDataSync(const com::Qandorix::protocol::game::ProtocolPlayerProductDataSyncPacket_1045& sync); // goods slots
void onPlayerHeroDataSync(const com::Qandorix::protocol::game::ProtocolPlayerHeroDataSyncPacket_1077& sync); // owned heroes

// Replies to the backpack and hero requests (the recruit's is the hero house's).
void onPlayerEquipItemAck(const com::Qandorix::protocol::game::ProtocolPlayerEquipItemAckPacket_1047& ack); // the wait ends
void onPlayerTakeOffEquipItemAck(const com::Qandorix::protocol::game::ProtocolPlayerTakeOffEquipItemAckPacket_1049& ack); // refusal texts
void onPlayerSaleItemAck(const com::Qandorix::protocol::game::ProtocolPlayerSaleItemAckPacket_1051& ack); // the panel
void onPlayerEquipHeroAck(const com::Qandorix::protocol::game::ProtocolPlayerEquipHeroPacketAck_1067& ack); // hero in use; portrait
