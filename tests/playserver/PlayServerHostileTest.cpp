// Clients that break the protocol or the limits: each is logged and dropped, the server stays
// up and a well-behaved client beside it is still answered.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <thread>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "Game.pb.h"
#include "LogCapture.h"
#include "NetTestSupport.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "TempFolder.h"
#include "net/NetFrameHeader.h"

namespace game = com::Qandorix::protocol::game;
using namespace std::chrono_literals;

namespace {
std::string header(int32_t id, int32_t length, uint16_t reserved = 0)
{
    return rawFrame(id, length, reserved, std::string());
}

class PlayServerHostile : public ::testing::Test {
protected:
    void start(PlayServerSettings settings)
    {
        server = std::make_unique<RunningPlayServer>(settings);
        ASSERT_TRUE(server->started()) << server->error();
        bystander = std::make_unique<FrameClient>(gamePort());
        ASSERT_TRUE(bystander->connected());
        expectBystanderAnswered();
    }
    void start() { start(testServerSettings(data.path())); }
    int gamePort() const { return server->port(ServiceKind::Game); }
    // The well-behaved client still gets its heartbeat answered.
    void expectBystanderAnswered()
    {
        ASSERT_TRUE(bystander->send(ID_ProtocolPlayerHeartBeat_100, heartBeatRequest(++seq)));
        ReceivedFrame f;
        ASSERT_TRUE(bystander->nextWithId(ID_ProtocolPlayerHeartBeatAck_101, &f));
        EXPECT_EQ(parseBody<game::ProtocolPlayerHeartBeatAck_101>(f).field3(), seq);
    }

    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
    std::unique_ptr<FrameClient> bystander;
    int seq = 0;
};

TEST_F(PlayServerHostile, BadFramesDisconnectTheirSenderWithALogLineAndNobodyElse)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"id 0", header(0, 2) + "xx", "message id out of range"},
        {"id above 65535", header(70000, 2) + "xx", "message id out of range"},
        {"reserved word set", header(100, 2, 1) + "xx", "reserved header word not 0"},
        {"negative length", header(100, -5), "body length out of bounds"},
        // Refused on its header alone: the server never waits for the 2 GiB it announces.
        {"oversized length", header(100, 0x7fffffff), "body length out of bounds"},
        {"over the frame limit", header(100, 64 * 1024 + 1), "body length out of bounds"},
        {"garbage body", header(ID_ProtocolUserLogin_1003, 3) + "\xff\xff\xff", "message 1003 body does not parse"},
        {"missing required fields", header(ID_ProtocolPlayerHeartBeat_100, 2) + "\x08\x01",
         "message 100 body does not parse"},
        {"account request on a game port", header(50002, 2) + std::string("\x0a\x00", 2), "not served"},
    };
    start();
    for (const Case& c : cases) {
        LogCapture log;
        FrameClient hostile(gamePort());
        ASSERT_TRUE(hostile.sendRaw(c.bytes)) << c.name;
        if (std::string(c.logged) == "not served") {
            // A request this server does not serve is dropped, not its sender.
            ASSERT_TRUE(hostile.send(ID_ProtocolPlayerHeartBeat_100, heartBeatRequest(1)));
            ReceivedFrame f;
            EXPECT_TRUE(hostile.nextWithId(ID_ProtocolPlayerHeartBeatAck_101, &f)) << c.name;
        } else {
            EXPECT_TRUE(hostile.closedByServer()) << c.name;
        }
        EXPECT_TRUE(waitUntil([&] { return log.contains(c.logged); })) << c.name;
        expectBystanderAnswered();
    }
}

TEST_F(PlayServerHostile, RandomBytesNeverTakeTheServerDown)
{
    start();
    uint32_t state = 12345;
    for (int i = 0; i < 40; ++i) {
        std::string junk(1 + i * 37 % 300, '\0');
        for (char& ch : junk) {
            state = state * 1103515245u + 12345u;
            ch = static_cast<char>(state >> 16);
        }
        FrameClient hostile(i % 3 == 0 ? server->port(ServiceKind::Account) : gamePort());
        hostile.sendRaw(junk);
    }
    expectBystanderAnswered();
}

TEST_F(PlayServerHostile, ASlowClientIsDroppedWhenIdleWhileOthersKeepGoing)
{
    start();
    FrameClient slow(gamePort());
    // One answered request proves the server holds the connection before its clock moves
    // (an accept handled after the move would start the idle time late); then it stalls.
    ASSERT_TRUE(slow.send(ID_ProtocolPlayerHeartBeat_100, heartBeatRequest(1)));
    ReceivedFrame answer;
    ASSERT_TRUE(slow.nextWithId(ID_ProtocolPlayerHeartBeatAck_101, &answer));
    ASSERT_TRUE(slow.sendRaw(header(ID_ProtocolPlayerHeartBeat_100, 20).substr(0, 5))) << "half a header";
    expectBystanderAnswered();
    LogCapture log;
    server->advance(std::chrono::seconds(testServerSettings("").idleSeconds - 1));
    expectBystanderAnswered(); // the bystander's request restarts its own idle time
    server->advance(2s);
    EXPECT_TRUE(slow.closedByServer());
    EXPECT_TRUE(waitUntil([&] { return log.contains("idle too long"); }));
    expectBystanderAnswered();
}

TEST_F(PlayServerHostile, AClientThatStopsReadingIsDroppedPastTheOutputLimit)
{
    PlayServerSettings s = testServerSettings(data.path());
    s.maxPendingOutputBytes = 16 * 1024;
    s.requestBurst = 1e9;
    start(s);
    LogCapture log;
    FrameClient deaf(gamePort());
    int small = 4096;
    setsockopt(deaf.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    std::string many;
    std::string body;
    ProtocolCodec::Serialize(heartBeatRequest(1), &body);
    for (int i = 0; i < 10000; ++i) many += NetFrameHeader::frame(ID_ProtocolPlayerHeartBeat_100, 0, body);
    // Enough heartbeats that the answers outgrow the kernel's buffers as well; the sends fail
    // once the server has dropped the client.
    for (int i = 0; i < 40 && deaf.sendRaw(many) && !log.contains("does not read its replies"); ++i) {
    }
    EXPECT_TRUE(waitUntil([&] { return log.contains("does not read its replies"); }));
    expectBystanderAnswered();
}

TEST_F(PlayServerHostile, RequestFloodsAndConnectionFloodsAreRefused)
{
    PlayServerSettings s = testServerSettings(data.path());
    s.requestBurst = 10;
    s.maxConnections = 12;
    start(s);
    {
        LogCapture log;
        FrameClient flood(gamePort());
        std::string body;
        ProtocolCodec::Serialize(heartBeatRequest(1), &body);
        std::string burst;
        for (int i = 0; i < 11; ++i) burst += NetFrameHeader::frame(ID_ProtocolPlayerHeartBeat_100, 0, body);
        flood.sendRaw(burst);
        EXPECT_TRUE(flood.closedByServer());
        EXPECT_TRUE(log.contains("too many requests"));
    }
    LogCapture log;
    std::vector<std::unique_ptr<FrameClient>> crowd;
    for (int i = 0; i < 20; ++i) crowd.push_back(std::make_unique<FrameClient>(gamePort()));
    int refused = 0;
    for (auto& c : crowd) refused += c->closedByServer(200ms) ? 1 : 0;
    EXPECT_EQ(refused, 20 - 11) << "the bystander holds one of the 12 places";
    EXPECT_TRUE(log.contains("connection refused"));
    expectBystanderAnswered();
}

TEST_F(PlayServerHostile, EachPortHasItsOwnBudgetAndOneAddressOnlyItsShare)
{
    PlayServerSettings s = testServerSettings(data.path());
    s.maxConnections = 8;
    s.maxConnectionsPerAddress = 3;
    start(s);
    LogCapture log;
    const uint16_t accountPort = static_cast<uint16_t>(server->port(ServiceKind::Account));
    auto connectFrom = [&](const char* source) { return connectFromAddress(source, accountPort); };
    std::vector<int> held;
    for (const char* source : {"127.0.0.2", "127.0.0.3", "127.0.0.4"})
        for (int i = 0; i < 4; ++i) held.push_back(connectFrom(source));
    auto refused = [&] {
        int n = 0;
        for (int fd : held) n += peerClosedNow(fd) ? 1 : 0;
        return n;
    };
    // Three addresses of three each fill 8 of the port's places: the fourth of each address and
    // the ninth of the port are refused.
    EXPECT_TRUE(waitUntil([&] { return refused() == 4; })) << refused();
    EXPECT_TRUE(log.contains("127.0.0.2 holds 3 connections already"));
    EXPECT_TRUE(log.contains("account server: connection refused: 8 clients already"));

    // The game port has a budget of its own: its players still come in and are answered.
    FrameClient player(gamePort());
    ASSERT_TRUE(player.connected());
    ASSERT_TRUE(player.send(ID_ProtocolPlayerHeartBeat_100, heartBeatRequest(9)));
    ReceivedFrame f;
    EXPECT_TRUE(player.nextWithId(ID_ProtocolPlayerHeartBeatAck_101, &f));
    expectBystanderAnswered();

    // Places an address frees come back to it.
    for (int fd : held) ::close(fd);
    EXPECT_TRUE(waitUntil([&] {
        const int again = connectFrom("127.0.0.2");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const bool kept = !peerClosedNow(again);
        ::close(again);
        return kept;
    }));
}
} // namespace
