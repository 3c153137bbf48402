// The dispatcher's handlers of the login road (Classes/DispatchTable.cpp lists them): the local
// events of the account and game connections, the account server's replies and the game
// server's login and role-creation replies. Each takes a parsed message (or its local event's
// record), fills the state it owns and calls the login screen when it is present.
#pragma once

struct _NetPacketInfo;

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolUserLoginAck_1004;
class ProtocolUserRegisterAck_1002;
} // namespace game
namespace login {
class ProtocolServerPlayerLoginAck_50003;
class ProtocolServerPlayerRegisterAck_50001;
class ProtocolServerOneKeyRegisterAck_50009;
} // namespace login
} // namespace protocol
} // namespace Qandorix
} // namespace com

// Local events.
void onAccountLoginAccepted(const _NetPacketInfo& record);   // 1: the server panel
void onAccountLoginRefused(const _NetPacketInfo& record);    // 4: the refusal, the login form again
void onAccountText(const _NetPacketInfo& record);            // 5: an account-server text
void onGameConnected(const _NetPacketInfo& record);          // 10: the game-server login goes out
void onGameConnectionLost(const _NetPacketInfo& record);     // 100: back to the server selection
void onAccountConnected(const _NetPacketInfo& record);       // 150, 151, 152: the mode's request

// Account server.
void onServerPlayerLoginAck(const com::Qandorix::protocol::login::ProtocolServerPlayerLoginAck_50003& ack);
void onServerPlayerRegisterAck(const com::Qandorix::protocol::login::ProtocolServerPlayerRegisterAck_50001& ack);
void onServerOneKeyRegisterAck(const com::Qandorix::protocol::login::ProtocolServerOneKeyRegisterAck_50009& ack);

// Game server.
void onUserLoginAck(const com::Qandorix::protocol::game::ProtocolUserLoginAck_1004& ack);
void onUserRegisterAck(const com::Qandorix::protocol::game::ProtocolUserRegisterAck_1002& ack);
