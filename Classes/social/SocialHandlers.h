// The dispatcher's handlers of the friends, chat and challenge replies (Classes/DispatchTable.cpp
// lists them): the friend slots through the masked slot walk, the recent chat lines, the
// answers to a gift, a delete and an add, and the challenge invitation the town picks up.
#pragma once

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolPlayerFriendDataSyncPacket_1054;
class ProtocolPlayerFriendGiftPacketAck_1056;
class ProtocolPlayerChatMessageAck_1071;
class ProtocolAddNewFriendRequestAck_1113;
class ProtocolDeleteFriendRequestAck_1119;
class ProtocolPlayerChallengePacketAck_5014;
} // namespace game
} // namespace protocol
} // namespace Qandorix
} // namespace com

// Chat names and lines longer than these are cut (on a character boundary) before they are kept.
constexpr unsigned kChatNameMaxBytes = 48;
constexpr unsigned kChatTextMaxBytes = 256;

void onPlayerFriendDataSync(const com::Qandorix::protocol::game::ProtocolPlayerFriendDataSyncPacket_1054& sync);
void onPlayerFriendGiftAck(const com::Qandorix::protocol::game::ProtocolPlayerFriendGiftPacketAck_1056& ack);
void onPlayerChatMessageAck(const com::Qandorix::protocol::game::ProtocolPlayerChatMessageAck_1071& line);
void onAddNewFriendAck(const com::Qandorix::protocol::game::ProtocolAddNewFriendRequestAck_1113& ack);
void onDeleteFriendAck(const com::Qandorix::protocol::game::ProtocolDeleteFriendRequestAck_1119& ack);
void onPlayerChallengeAck(const com::Qandorix::protocol::game::ProtocolPlayerChallengePacketAck_5014& invitation);
