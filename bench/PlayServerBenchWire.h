// The client side of the play server benches: blocking frames over loopback and a new player's
// way into the game (register, log in, make a role). Any fault aborts: a bench has no way on.
#pragma once
#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sodium.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Game.pb.h"
#include "Login.pb.h"
#include "PlayServer.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "net/NetFrameHeader.h"

namespace benchwire {

// As many open files as the system lets this process have: a bench's clients are many.
inline void raiseOpenFileLimit()
{
    rlimit l{};
    if (::getrlimit(RLIMIT_NOFILE, &l) == 0) {
        l.rlim_cur = l.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &l);
    }
}

// A bench's server: every port the system's pick, its data in the folder, the cheapest password
// hashing, room for the clients (all from one address).
inline PlayServerSettings benchServerSettings(const std::string& folder, int clients)
{
    PlayServerSettings settings;
    settings.accountPort = 0;
    settings.gamePorts = {0};
    settings.updatePort = 0;
    settings.udpPort = 0;
    settings.dataFolder = folder;
    settings.bundleFolder = QZ_RESOURCE_DIR;
    settings.hashOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    settings.hashMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    settings.maxConnections = clients + 64;
    // Every client comes from 127.0.0.1.
    settings.maxConnectionsPerAddress = clients + 64;
    return settings;
}

inline std::string frameOf(int id, const google::protobuf::MessageLite& m, int room = 0)
{
    std::string body;
    ProtocolCodec::Serialize(m, &body);
    return NetFrameHeader::frame(id, room, body);
}

inline int connectTo(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Blocking: the next frame with the id (others skipped); its body.
inline std::string awaitFrame(int fd, int id)
{
    for (;;) {
        char head[NetFrameHeader::kSize];
        if (::recv(fd, head, sizeof head, MSG_WAITALL) != sizeof head) std::abort();
        NetFrameHeader h = NetFrameHeader::decode(reinterpret_cast<uint8_t*>(head));
        std::string body(static_cast<size_t>(h.bodyLength), '\0');
        if (h.bodyLength > 0 && ::recv(fd, &body[0], body.size(), MSG_WAITALL) != h.bodyLength) std::abort();
        if (h.msgId == id) return body;
    }
}

inline void sendAll(int fd, const std::string& bytes)
{
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) std::abort();
}

// Register, log in, create a role: a game connection in the game, ready for the load. The new
// role's player id goes to playerId when asked for.
inline int joinGame(int accountPort, int gamePort, const std::string& name, int64_t* playerId = nullptr)
{
    namespace game = com::Qandorix::protocol::game;
    namespace login = com::Qandorix::protocol::login;
    login::ProtocolServerPlayerRegister_50000 reg;
    reg.set_field1(name);
    reg.set_field2("benchpass");
    reg.set_field3("");
    int a = connectTo(accountPort);
    sendAll(a, frameOf(ID_ProtocolServerPlayerRegister_50000, reg));
    awaitFrame(a, ID_ProtocolServerPlayerRegisterAck_50001);
    ::close(a);
    login::ProtocolServerPlayerLogin_50002 in;
    in.set_field1(name);
    in.set_field2("benchpass");
    a = connectTo(accountPort);
    sendAll(a, frameOf(ID_ProtocolServerPlayerLogin_50002, in));
    login::ProtocolServerPlayerLoginAck_50003 ack;
    ProtocolCodec::Parse(awaitFrame(a, ID_ProtocolServerPlayerLoginAck_50003), &ack);
    ::close(a);
    int g = connectTo(gamePort);
    game::ProtocolUserLogin_1003 gl;
    gl.set_field1(ack.field2());
    gl.set_field5(1);
    sendAll(g, frameOf(ID_ProtocolUserLogin_1003, gl));
    awaitFrame(g, ID_ProtocolUserLoginAck_1004);
    game::ProtocolUserRegister_1001 role;
    role.set_field1(ack.field2());
    role.set_field3(name);
    role.set_field4(100001);
    role.set_field5(1);
    role.set_field6(0);
    sendAll(g, frameOf(ID_ProtocolUserRegister_1001, role));
    const std::string made = awaitFrame(g, ID_ProtocolUserRegisterAck_1002);
    if (playerId) {
        game::ProtocolUserRegisterAck_1002 ack2;
        ProtocolCodec::Parse(made, &ack2);
        *playerId = ack2.field3();
    }
    return g;
}

} // namespace benchwire
