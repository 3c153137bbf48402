// Hostile client streams into the play server's own connection handling: frame cutting, the
// request table's body parsing, the account and game handlers. The first byte picks
// the port (account or game) and whether the stream starts logged in as a player that
// exists, so the handlers behind the log-in are reached too, and whether the bytes also go to
// the battle's UDP port as a datagram. The server must neither crash nor
// stop answering.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sodium.h>

#include "FuzzQuietLog.h"
#include "FuzzScratchFolder.h"
#include "Game.pb.h"
#include "Login.pb.h"
#include "PlayServer.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "net/NetFrameHeader.h"

namespace {
namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

std::string frameOf(int id, const google::protobuf::MessageLite& m)
{
    std::string body;
    ProtocolCodec::Serialize(m, &body);
    return NetFrameHeader::frame(id, 0, body);
}

// Runs one stream through a fresh connection; returns what the server answered.
std::string exchange(PlayServer& server, ServiceKind kind, const std::string& bytes)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds) != 0) std::abort();
    if (!server.adoptConnection(fds[0], kind)) std::abort();
    size_t sent = 0;
    std::string answer;
    char buf[65536];
    for (int round = 0; round < 64; ++round) {
        if (sent < bytes.size()) {
            ssize_t n = ::send(fds[1], bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0) sent += static_cast<size_t>(n);
        } else if (sent == bytes.size()) {
            ::shutdown(fds[1], SHUT_WR);
            ++sent;
        }
        server.runOnce(0);
        for (ssize_t n; (n = ::recv(fds[1], buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(n));
        if (server.connectionCount() == 0 && sent > bytes.size()) break;
    }
    ::close(fds[1]);
    server.runOnce(0);
    if (server.connectionCount() != 0) std::abort(); // the closed peer must be noticed
    return answer;
}

// The body of the first frame with the id in a reply stream.
std::string bodyOf(const std::string& stream, int id)
{
    for (size_t at = 0; at + NetFrameHeader::kSize <= stream.size();) {
        NetFrameHeader h = NetFrameHeader::decode(reinterpret_cast<const uint8_t*>(stream.data() + at));
        if (h.msgId == id) return stream.substr(at + NetFrameHeader::kSize, static_cast<size_t>(h.bodyLength));
        at += NetFrameHeader::kSize + static_cast<size_t>(h.bodyLength);
    }
    return std::string();
}

// Sends a request on a fresh connection and waits (bounded) for the reply with the id, which
// for password requests comes back from the hashing threads a few turns later.
std::string request(PlayServer& server, ServiceKind kind, const std::string& bytes, int replyId)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::abort();
    if (!server.adoptConnection(fds[0], kind)) std::abort();
    if (::send(fds[1], bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) std::abort();
    std::string answer;
    char buf[65536];
    for (int round = 0; round < 1000 && bodyOf(answer, replyId).empty(); ++round) {
        server.runOnce(10);
        for (ssize_t n; (n = ::recv(fds[1], buf, sizeof buf, MSG_DONTWAIT)) > 0;) answer.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[1]);
    while (server.connectionCount() != 0) server.runOnce(10);
    return answer;
}

struct Harness {
    PlayServer* server = nullptr;
    std::string loginFrame;

    Harness()
    {
        PlayServerSettings s;
        s.accountPort = 0;
        s.gamePorts = {0};
        s.updatePort = 0;
        s.udpPort = 0;
        s.dataFolder = fuzzScratchFolder() + "playserver";
        s.bundleFolder = QZ_RESOURCE_DIR;
        s.hashOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
        s.hashMemLimit = crypto_pwhash_MEMLIMIT_MIN;
        server = new PlayServer(s);
        std::string error;
        if (!server->start(&error)) std::abort();

        login::ProtocolServerPlayerRegister_50000 reg;
        reg.set_field1("fuzzpilot");
        reg.set_field2("fuzzpass");
        reg.set_field3("");
        request(*server, ServiceKind::Account, frameOf(ID_ProtocolServerPlayerRegister_50000, reg),
                ID_ProtocolServerPlayerRegisterAck_50001);
        login::ProtocolServerPlayerLogin_50002 in;
        in.set_field1("fuzzpilot");
        in.set_field2("fuzzpass");
        login::ProtocolServerPlayerLoginAck_50003 ack;
        ProtocolCodec::Parse(bodyOf(request(*server, ServiceKind::Account, frameOf(ID_ProtocolServerPlayerLogin_50002, in),
                                            ID_ProtocolServerPlayerLoginAck_50003),
                                    ID_ProtocolServerPlayerLoginAck_50003),
                             &ack);
        game::ProtocolUserLogin_1003 gameLogin;
        gameLogin.set_field1(ack.field2());
        gameLogin.set_field5(1);
        loginFrame = frameOf(ID_ProtocolUserLogin_1003, gameLogin);
        game::ProtocolUserRegister_1001 role;
        role.set_field1(ack.field2());
        role.set_field3("fuzzrole");
        role.set_field4(100001);
        role.set_field5(1);
        role.set_field6(0);
        const std::string created = exchange(*server, ServiceKind::Game, loginFrame + frameOf(ID_ProtocolUserRegister_1001, role));
        if (bodyOf(created, ID_ProtocolUserRegisterAck_1002).empty()) std::abort();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietFuzzLog();
    static Harness harness;
    if (size == 0) return 0;
    // The update port is answered by the HTTP library on threads of its own, not by this loop.
    const ServiceKind kind = data[0] % 2 ? ServiceKind::Game : ServiceKind::Account;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (kind == ServiceKind::Game && (data[0] & 4)) bytes = harness.loginFrame + bytes;
    if (data[0] & 8) {
        // The same bytes as a battle datagram on the UDP port.
        int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(harness.server->udpPort()));
        (void)::sendto(fd, data + 1, size - 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        ::close(fd);
        harness.server->runOnce(0);
    }
    exchange(*harness.server, kind, bytes);
    return 0;
}
