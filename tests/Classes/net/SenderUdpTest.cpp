/*
 * Checks which of the client's messages leave by UDP, to whom, and how a datagram relates to the
 * frame queued for TCP. The fixture wires the process-wide network state to two scripted UDP
 * endpoints on the loopback address, one acting as the game server and one as a room peer. A test
 * then calls a MessageCommand sender, takes the TCP frame straight from sendQueue, since nothing
 * pumps it here, and compares its body with the bytes the endpoints recorded. Because that state
 * outlives a test, TearDown has to put it back.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <string>

#include "Game.pb.h"
#include "NetTestSupport.h"
#include "ProtocolCodec.h"
#include "ScriptedUdpPeer.h"
#include "SenderTestKit.h"
#include "net/GameGlobals.h"
#include "net/LocalNetEvent.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/PlayerInfo.h"
#include "net/SafeQueue.h"
#include "net/SocketManager.h"
#include "tables/BattleRoomInfo.h"

namespace game = com::Qandorix::protocol::game;

namespace {
// A game connection whose server resolved to 127.0.0.1, the client's UDP socket on a free
// port, the game server's UDP side and another player's client in seat 5.
class SenderUdpTest : public GameStateTest {
protected:
    // The tests point the client at their own servers; the next test gets the setting back.
    const int keptUdpServerPort = udpServerPort.load();
    SocketManager* mgr = SocketManager::GetInstance();
    SocketPair tcp;
    std::unique_ptr<SocketConnection> gameConnection;
    ScriptedUdpPeer server;
    ScriptedUdpPeer peer;

    void SetUp() override
    {
        GameStateTest::SetUp();
        // Reset comes before the connection is built below: a connection made with an earlier
        // generation would be refused.
        mgr->Reset();
        recvQueue.clear();
        sendQueue.clear();
        resetSenderInputs();
        netRunning = 1;
        playerInfo.playerId = 66;
        battleRoomInfo.roomId = 8;
        battleRoomInfo.seats[5].playerId = 1005;
        // Addresses are stored in network byte order, hence htonl here and for resolvedAddress.
        battleRoomInfo.seats[5].peerUdpIp = htonl(INADDR_LOOPBACK);
        battleRoomInfo.seats[5].peerUdpPort = peer.port();
        udpEnabled = 1;
        // Port 0 lets the system pick a free port, so test runs side by side do not collide.
        udpLocalPort = 0;
        udpServerPort = server.port();
        gameConnection = std::make_unique<SocketConnection>(ConnectionRole::Game, "127.0.0.1", 1, mgr->Generation());
        // The descriptor moves from the pair to the connection, leaving a single owner to close
        // it.
        gameConnection->socket = tcp.releaseLocal();
        gameConnection->resolvedAddress = htonl(INADDR_LOOPBACK);
        ASSERT_TRUE(mgr->PublishSocket(*gameConnection));
        ASSERT_EQ(mgr->AddConnection(gameConnection.get()), 0);
        ASSERT_TRUE(mgr->AnnounceConnection(*gameConnection, kLocalNetEventGameConnected));
        // Starts the test with an empty receive ring, whatever the announcement put there.
        recvQueue.clear();
        ASSERT_EQ(openUdpSocket(), 0);
    }
    void TearDown() override
    {
        // The connection is closed while it is still registered; the Reset after it takes down the
        // UDP socket.
        mgr->CloseConnection(*gameConnection);
        mgr->Reset();
        recvQueue.clear();
        sendQueue.clear();
        udpEnabled = 0;
        udpLocalPort = 5333;
        udpServerPort = keptUdpServerPort;
        netRunning = 1;
        resetSenderInputs();
        GameStateTest::TearDown();
    }
    MessageCommand& mc() { return *Singleton<MessageCommand>::getInstance(); }
    // The one frame queued for the game connection: its body.
    std::string queuedBody()
    {
        // An empty ring after this one get shows that exactly one frame was queued.
        std::unique_ptr<_NetPacketInfo> rec(sendQueue.get());
        EXPECT_TRUE(rec);
        EXPECT_EQ(sendQueue.count(), 0);
        // The record holds the whole frame, so the 12 header bytes are cut off to leave the body.
        return rec ? rec->body.substr(12) : std::string();
    }
};
} // namespace

TEST_F(SenderUdpTest, TheHeartbeatEchoGoesToTheServerOnlyWhileUdpSendingIsOn)
{
    udpEnabled = 0;
    ASSERT_EQ(mc().SendHeartBeat(), 0);
    EXPECT_FALSE(queuedBody().empty()) << "the heartbeat still goes by TCP";
    udpEnabled = 1;
    heartbeatSeq = 2;
    ASSERT_EQ(mc().SendHeartBeat(), 0);
    // Called for its own checks and to empty sendQueue; the body itself does not matter here.
    queuedBody();

    // Datagrams from one socket arrive in order: had the first echo gone, it would be first.
    ASSERT_TRUE(server.waitForDatagrams(1));
    game::ProtocolEchoPacket_4000 echo;
    // 66 is the player id from SetUp. Serializing the expected message with the same codec allows
    // a comparison byte for byte, after the leading kind byte 1.
    echo.set_field1(66);
    std::string body;
    ASSERT_TRUE(ProtocolCodec::Serialize(echo, &body));
    auto got = server.datagrams();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes, std::string(1, '\x01') + body);
    EXPECT_TRUE(peer.datagrams().empty());
}

TEST_F(SenderUdpTest, ControlEventsGoByUdpAndTcpAndDeathsAlsoToTheRoomPeers)
{
    struct Case {
        const char* name;
        std::function<int(MessageCommand&)> send;
        bool toPeers;
    };
    const Case cases[] = {
        {"block", [](MessageCommand& m) { return m.SendUserCtrlEventBlock(5, 9, 3); }, false},
        {"player death", [](MessageCommand& m) { return m.SendUserCtrlEventPlayerDeath(4, 3, 9); }, true},
        {"monster death", [](MessageCommand& m) { return m.SendUserCtrlEventMonsterDeath(1201, 3, 9); }, true},
        {"item", [](MessageCommand& m) { return m.SendUserCtrlEventItem(5, 7, 3, 1); }, false},
        {"hit", [](MessageCommand& m) { return m.SendUserCtrlEventHit(1, 300, 40, 1201, 3, -1, -1); }, false},
    };
    // The endpoints keep every datagram they get, so these totals run on across the cases: after
    // "player death" the server is at 2 and the peer at 1.
    size_t atServer = 0;
    size_t atPeer = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.send(mc()), 0);
        std::string body = queuedBody();
        ASSERT_TRUE(server.waitForDatagrams(++atServer));
        EXPECT_EQ(server.datagrams().back().bytes, std::string(1, '\x02') + body) << "the TCP body, kind byte 2";
        if (c.toPeers) {
            ASSERT_TRUE(peer.waitForDatagrams(++atPeer));
            EXPECT_EQ(peer.datagrams().back().bytes, std::string(1, '\x02') + body);
        }
    }
    // A final event to the peer proves nothing else reached it before.
    ASSERT_EQ(mc().SendUserCtrlEventPlayerDeath(1, 3, 0), 0);
    // The two deaths in the table leave atPeer at 2, so this waits for a third datagram and then
    // wants exactly three.
    ASSERT_TRUE(peer.waitForDatagrams(atPeer + 1));
    EXPECT_EQ(peer.datagrams().size(), atPeer + 1);
}

TEST_F(SenderUdpTest, InARoomBattleTheDatagramCarriesTheSeatsTicketAndTheTcpFrameDoesNot)
{
    // The ticket is expected in field5 of the datagram, while field1 and field3 must match the TCP
    // message.
    battleDatagramTicket = 424242;
    ASSERT_EQ(mc().SendUserCtrlEventPlayerDeath(4, 3, 9), 0);
    game::ProtocolUserCtrlEvent_1039 tcp, udp;
    ASSERT_TRUE(ProtocolCodec::Parse(queuedBody(), &tcp));
    EXPECT_FALSE(tcp.has_field5()) << "the connection says who sent it";
    for (ScriptedUdpPeer* to : {&server, &peer}) {
        ASSERT_TRUE(to->waitForDatagrams(1));
        const std::string bytes = to->datagrams().back().bytes;
        // The first byte is the datagram's kind and not part of the message, so parsing starts at
        // the second.
        ASSERT_TRUE(ProtocolCodec::Parse(bytes.substr(1), &udp));
        EXPECT_EQ(udp.field5(), 424242);
        EXPECT_EQ(udp.field1(), tcp.field1());
        EXPECT_EQ(udp.field3(), tcp.field3());
    }
}

TEST_F(SenderUdpTest, WithoutTheUdpSocketAControlEventStillGoesByTcp)
{
    mgr->Reset(); // closes the UDP socket, and the game connection's registration with it
    ASSERT_EQ(udpSocket.load(), -1);
    SocketPair another;
    // A fresh pair is needed because the first one's local end was already given away in SetUp.
    // TearDown closes this new connection.
    gameConnection = attachConnection(another, ConnectionRole::Game);
    ctrlEventSeq = 7;
    ASSERT_EQ(mc().SendUserCtrlEventBlock(1, 2, 0), 0);
    // 458752 is 7 * 65536: the sequence number set above sits in the upper half of field 3. The
    // send then moves the counter on to 8.
    EXPECT_EQ(dumpWireFields(queuedBody()), "1:-805302270 2:524290 3:458752");
    EXPECT_EQ(ctrlEventSeq, 8);
}
