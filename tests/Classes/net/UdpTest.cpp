/*
 * Runs the client's UDP side against scripted peers on 127.0.0.1. SetUp gives the manager a game
 * connection with a resolved address, which is where UDP learns its server, and opens the UDP
 * socket on a port the system picks. Outgoing tests call SendUdp and look at what the peers got.
 * Incoming tests send control events to clientPort, then pump Poll and ApplyUdpEvents by hand
 * until an event with a known sequence number lands in queued. Seat addresses and sequence numbers
 * live in the global battleRoomInfo, so the cases of one test build on each other.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "Game.pb.h"
#include "GameStateTest.h"
#include "LogCapture.h"
#include "NetTestSupport.h"
#include "ProtocolCodec.h"
#include "ScriptedUdpPeer.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/SafeQueue.h"
#include "net/SocketManager.h"
#include "net/UdpDatagram.h"
#include "tables/BattleRoomInfo.h"

using namespace std::chrono_literals;
namespace game = com::Qandorix::protocol::game;

namespace {
constexpr int kRoom = 4321;

// Packs kind and seat into 4 bits each and x and y into 12 bits each: kind 2, seat 4, x 100, y 50
// gives 0x24064032. Nothing is masked, so an x or y above 4095 or a seat above 15 would spill into
// its neighbour.
uint32_t packWord(uint32_t kind, uint32_t seat, uint32_t x, uint32_t y)
{
    return kind << 28 | seat << 24 | x << 12 | y;
}

// The room goes into the high half of field 2 and the sequence number into the high half of field
// 3. The low halves are fixed marks that the field test looks for: 0x0203 whole, 0x0405 split into
// 4 and 5. Keep both numbers below 32768, or they reach the sign bit.
std::string controlEvent(uint32_t word, int seq, int room = kRoom, std::vector<int32_t> values = {})
{
    game::ProtocolUserCtrlEventAck_1040 ack;
    ack.set_field1(static_cast<int32_t>(word));
    ack.set_field2(room << 16 | 0x0203);
    ack.set_field3(seq << 16 | 0x0405);
    for (int32_t v : values) ack.add_field4(v);
    std::string body;
    ProtocolCodec::Serialize(ack, &body);
    return UdpDatagram::make(UdpDatagram::kControlEvent, body);
}

// The client's UDP side with a game connection whose server resolved to 127.0.0.1; the test
// pumps the manager itself.
class UdpTest : public GameStateTest {
protected:
    // The tests point the client at their own servers; the next test gets the setting back.
    const int keptUdpServerPort = udpServerPort.load();
    SocketManager* mgr = SocketManager::GetInstance();
    SocketPair tcp;
    std::unique_ptr<SocketConnection> game;
    ScriptedUdpPeer server; // the game server's UDP side
    uint16_t clientPort = 0;
    std::vector<UdpBattleEvent> queued;

    void SetUp() override
    {
        GameStateTest::SetUp();
        mgr->Reset();
        recvQueue.clear();
        battleRoomInfo.setRoomId(kRoom);
        udpEnabled = 1;
        udpLocalPort = 0;
        udpServerPort = server.port();
        currentSceneId = 1;
        game = std::make_unique<SocketConnection>(ConnectionRole::Game, "127.0.0.1", 1, mgr->Generation());
        game->socket = tcp.releaseLocal();
        // Network byte order, as in the seats' peerUdpIp; the ports are set in host order, as
        // port() returns them.
        game->resolvedAddress = htonl(INADDR_LOOPBACK);
        ASSERT_TRUE(mgr->PublishSocket(*game));
        ASSERT_EQ(mgr->AddConnection(game.get()), 0);
        ASSERT_TRUE(mgr->AnnounceConnection(*game, 10));
        // Cleared a second time so that nothing queued while the connection was set up reaches a
        // test.
        recvQueue.clear();
        ASSERT_EQ(openUdpSocket(), 0);
        // The local port was 0, so the port really bound has to be read back from the socket
        // before a peer can send to it.
        sockaddr_in a{};
        socklen_t len = sizeof(a);
        getsockname(udpSocket, reinterpret_cast<sockaddr*>(&a), &len);
        clientPort = ntohs(a.sin_port);
    }
    void TearDown() override
    {
        // The manager was given a bare pointer to the connection, so it has to let go here, before
        // the fixture's unique_ptr destroys the object.
        mgr->CloseConnection(*game);
        mgr->Reset();
        udpLocalPort = 5333;
        udpServerPort = keptUdpServerPort;
        netRunning = 1;
        GameStateTest::TearDown();
    }
    // A player of 0 stands for the default id 1000 + seat, so a seat filled here always counts as
    // taken.
    void seatPeer(int seat, const ScriptedUdpPeer& peer, int64_t player = 0)
    {
        battleRoomInfo.seats[seat].playerId = player ? player : 1000 + seat;
        battleRoomInfo.seats[seat].peerUdpIp = htonl(INADDR_LOOPBACK);
        battleRoomInfo.seats[seat].peerUdpPort = peer.port();
    }
    // Pumps and applies until the event with this sequence number came through (or time ran out).
    bool applyUntilSeq(int seq, float uiScale = 1.0f)
    {
        // Looks at the last queued event only. An old event with the same number would end the
        // wait at once, so tests that loop clear queued first.
        return waitUntil([&] { return !queued.empty() && queued.back().seq == seq; }, 2s, [&] {
            mgr->Poll();
            mgr->ApplyUdpEvents([&](const UdpBattleEvent& e) { queued.push_back(e); }, uiScale);
        });
    }
};
} // namespace

TEST_F(UdpTest, SendModesReachTheServerAndTheSeatsWithAnAddress)
{
    ScriptedUdpPeer own, other, noPort, broadcast;
    seatPeer(0, own);
    seatPeer(5, other);
    seatPeer(2, noPort);
    battleRoomInfo.seats[2].peerUdpPort = 0; // a player but no port: nothing
    seatPeer(6, broadcast);
    battleRoomInfo.seats[6].peerUdpIp = INADDR_BROADCAST;
    battleRoomInfo.seats[7].peerUdpIp = htonl(INADDR_LOOPBACK); // an address but no player
    battleRoomInfo.seats[7].peerUdpPort = noPort.port();

    udpEnabled = 0;
    mgr->SendUdp(udpSocket, "\x02off1", 1);
    mgr->SendUdp(udpSocket, "\x02off2", 2);
    udpEnabled = 1;
    mgr->SendUdp(udpSocket, "\x01one", 1);
    mgr->SendUdp(udpSocket, "\x02two", 2);
    // Not the client's socket number, so this must go nowhere, although mode 2 would otherwise
    // reach the server and the seats.
    mgr->SendUdp(udpSocket + 100, "\x02wrong socket", 2);

    ASSERT_TRUE(server.waitForDatagrams(2));
    ASSERT_TRUE(own.waitForDatagrams(1));
    ASSERT_TRUE(other.waitForDatagrams(1));
    mgr->SendUdp(udpSocket, "\x01last", 1); // arrives after anything sent before it
    ASSERT_TRUE(server.waitForDatagrams(3));

    auto got = server.datagrams();
    // The three are "one", "two" and "last". The two sent while disabled and the one with the
    // wrong socket would have raised the count.
    ASSERT_EQ(got.size(), 3u) << "nothing while UDP sending is off";
    EXPECT_EQ(got[0].bytes, "\x01one");
    EXPECT_EQ(got[0].fromPort, clientPort);
    EXPECT_EQ(got[1].bytes, "\x02two");
    EXPECT_EQ(own.datagrams().size(), 1u) << "mode 1 goes to the server only; the own seat gets mode 2";
    EXPECT_EQ(other.datagrams()[0].bytes, "\x02two");
    // This peer's port was also given to seat 7, so an empty list covers both the seat without a
    // port and the seat without a player.
    EXPECT_TRUE(noPort.datagrams().empty());
    EXPECT_TRUE(broadcast.datagrams().empty());
}

TEST_F(UdpTest, NothingIsSentBeforeTheGameConnectionResolvedAnAddress)
{
    mgr->CloseConnection(*game);
    mgr->Reset(); // forgets the server address (and closes the UDP socket)
    ASSERT_EQ(openUdpSocket(), 0);
    LogCapture log;
    // The broadcast address must not count as a server address; the log line below still says
    // there is none.
    mgr->SetServerAddress("255.255.255.255", server.port());
    // The literal is split because 'e' and 'c' are hex digits: "\x01echo" would be read as one
    // long escape.
    mgr->SendUdp(udpSocket, std::string("\x01") + "echo", 1);
    mgr->SendUdp(udpSocket, "\x02move", 2);
    EXPECT_TRUE(log.contains("no game server address yet"));
    EXPECT_FALSE(server.waitForDatagrams(1, 100ms));
}

TEST_F(UdpTest, ReceiveFilterAcceptsOnlyTheServerOrTheSeatsOwnPeerWithANewerSequence)
{
    ScriptedUdpPeer seat3, stranger;
    seatPeer(3, seat3);
    struct Case {
        const char* what;
        ScriptedUdpPeer* from; // nullptr: the server
        uint32_t seat;
        int seq;
        int room;
        bool accepted;
    };
    // The order matters, since accepted cases move the seat's sequence: seat 2 goes to 5 and then
    // to 6. The refused peers send newer numbers, such as 100 for seat 2, so their age cannot be
    // the reason for the refusal.
    const Case cases[] = {
        {"server for seat 2", nullptr, 2, 5, kRoom, true},
        {"server, same sequence again", nullptr, 2, 5, kRoom, false},
        {"server, older sequence", nullptr, 2, 4, kRoom, false},
        {"server, next sequence", nullptr, 2, 6, kRoom, true},
        {"seat 3's peer for seat 3", &seat3, 3, 1, kRoom, true},
        {"seat 3's peer for seat 2", &seat3, 2, 100, kRoom, false},
        {"seat 3's peer for another room", &seat3, 3, 2, kRoom + 1, false},
        {"unknown source", &stranger, 3, 50, kRoom, false},
        {"seat 9", nullptr, 9, 60, kRoom, false},
    };
    // Starts far above the numbers of the cases and runs on seat 7, so the sentinels are always
    // newer and leave the sequences of seats 2 and 3 alone.
    int sentinel = 1000;
    for (const auto& c : cases) {
        queued.clear();
        std::string datagram = controlEvent(packWord(1, c.seat, 10, 20), c.seq, c.room);
        ASSERT_TRUE(c.from ? c.from->sendTo(clientPort, datagram) : server.sendTo(clientPort, datagram));
        // A sentinel from the server behind it: once it is through, the case was judged.
        ASSERT_TRUE(server.sendTo(clientPort, controlEvent(packWord(1, 7, 0, 0), ++sentinel)));
        ASSERT_TRUE(applyUntilSeq(sentinel)) << c.what;
        // An accepted case leaves two events, its own and the sentinel; a refused one leaves the
        // sentinel alone.
        bool seen = queued.size() == 2 && queued[0].seq == c.seq && queued[0].seat == static_cast<int>(c.seat);
        EXPECT_EQ(seen, c.accepted) << c.what;
    }
    EXPECT_EQ(battleRoomInfo.seats[2].lastCtrlSeq.load(), 6);
    EXPECT_EQ(battleRoomInfo.seats[3].lastCtrlSeq.load(), 1) << "a refused source never moves the sequence";
}

TEST_F(UdpTest, AcceptedEventsCarryTheirFieldsAndScaledPositions)
{
    battleRoomInfo.seats[4].lastMoveKind = 3;
    struct Case {
        uint32_t kind;
        int x, y;
    };
    // At scale 1.171875, x 100 becomes 117.19 and y 50 becomes 58.59, and the fraction is cut off:
    // 117 and 58. Kind 14 sets the word's top bit, so it also shows that the kind is not read as a
    // negative number.
    const Case cases[] = {{2, 117, 58}, {14, 100, 50}}; // kinds 13..15 name cells: not scaled
    int seq = 10;
    for (const auto& c : cases) {
        queued.clear();
        ASSERT_TRUE(server.sendTo(clientPort, controlEvent(packWord(c.kind, 4, 100, 50), ++seq, kRoom, {7, -8})));
        ASSERT_TRUE(applyUntilSeq(seq, 1.171875f));
        const UdpBattleEvent& e = queued.back();
        EXPECT_EQ(e.kind, static_cast<int>(c.kind));
        EXPECT_EQ(e.x, c.x);
        EXPECT_EQ(e.y, c.y);
        EXPECT_EQ(e.seat, 4);
        EXPECT_EQ(e.lastMove, 3);
        EXPECT_EQ(e.field2High, kRoom);
        EXPECT_EQ(e.field2Low, 0x0203);
        EXPECT_EQ(e.field3Mid, 0x04);
        EXPECT_EQ(e.field3Low, 0x05);
        EXPECT_EQ(e.values, (std::vector<int32_t>{7, -8}));
    }
}

TEST_F(UdpTest, OutsideTheBattleAndForEchoesNothingIsQueued)
{
    currentSceneId = 9; // in the room screen
    ASSERT_TRUE(server.sendTo(clientPort, controlEvent(packWord(2, 1, 1, 1), 1)));
    // The datagram waits in the socket until the pump below reads it, so a capture started after
    // sending still gets the line.
    LogCapture log;
    ASSERT_TRUE(waitUntil([&] { return log.contains("dropped outside the battle"); }, 2s, [&] {
        mgr->Poll();
        mgr->ApplyUdpEvents([&](const UdpBattleEvent& e) { queued.push_back(e); }, 1.0f);
    }));
    EXPECT_TRUE(queued.empty());
    // The sequence stays at 0: an event dropped for the wrong scene must not use up its number.
    EXPECT_EQ(battleRoomInfo.seats[1].lastCtrlSeq.load(), 0);

    currentSceneId = 1;
    game::ProtocolEchoPacket_4000 echo;
    echo.set_field1(77);
    std::string body;
    ProtocolCodec::Serialize(echo, &body);
    ASSERT_TRUE(server.sendTo(clientPort, UdpDatagram::make(UdpDatagram::kEcho, body)));
    ASSERT_TRUE(server.sendTo(clientPort, std::string(600, '\x02'))); // too long: dropped whole
    ASSERT_TRUE(server.sendTo(clientPort, controlEvent(packWord(1, 7, 0, 0), 3)));
    ASSERT_TRUE(applyUntilSeq(3));
    // The echo and the 600-byte datagram went ahead of this event, so a count of one shows that
    // neither was queued.
    EXPECT_EQ(queued.size(), 1u);
    EXPECT_TRUE(log.contains("longer than 512"));
}
